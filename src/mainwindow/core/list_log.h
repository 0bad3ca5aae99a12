#pragma once
// The list log: the list's lines appended to a text file, each ended by CR LF.
// The file is opened for one append and closed again at once.

#include <string>
#include <vector>

namespace veltrax {

// Creates the file empty (or empties it); throws "Cannot create file ..." with
// the system's reason.
void createListLog(const std::string& path);

// Appends the lines, each followed by CR LF, and with extraLineEnd one CR LF
// more. All of it or nothing (appendWhole): the file never ends in a cut
// line. Throws
// "Cannot open file ..." or "Cannot write file ..." with the system's reason.
void appendListLog(const std::string& path, const std::vector<std::string>& lines,
                   bool extraLineEnd);

} // namespace veltrax
