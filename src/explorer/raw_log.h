#pragma once
// Raw log files: one page as exactly 2,048,000 bytes of little-endian 16-bit
// magnitudes, no header, named "<page number>.biw".

#include <cstdint>
#include <string>

namespace veltrax {

constexpr int RawLogFileBytes = 2048000;

// Creates or overwrites path with the page; throws std::runtime_error naming
// the file and the system's error when it cannot be written whole.
void WriteRawLogFile(const std::string& path, const uint16_t* page);

} // namespace veltrax
