#pragma once
// The command line as the banner echoes it.

#include <string>
#include <string_view>

namespace veltrax {

// The whole command line (program path and arguments) with the text of its
// first quoted part removed, every double quote dropped and blanks and control
// characters trimmed at both ends. A quote without a closing one removes the
// rest of the line.
std::string ArgumentEcho(std::string_view commandLine);

} // namespace veltrax
