#pragma once
// The command line as the banner echoes it.

#include <string>
#include <string_view>
#include <vector>

namespace veltrax {

// The whole command line (program path and arguments) with the text of its
// first quoted part removed, every double quote dropped and blanks and control
// characters trimmed at both ends. A quote without a closing one removes the
// rest of the line.
std::string argumentEcho(std::string_view commandLine);

// True when an argument after the program path is "-" or "/" followed by
// exactly name, compared without regard to case: -TCP and /tcp give "tcp";
// --tcp, -tcp1 and a bare tcp do not.
bool switchGiven(const std::vector<std::string>& arguments, std::string_view name);

} // namespace veltrax
