#pragma once
// JPEG files through IJG libjpeg: the explorer's screenshots ("JPG" on the
// right mouse button) and their read-back in the tests.
//
// Written as JFIF, 24-bit RGB in, libjpeg's default parameters, then the
// floating-point forward DCT and quality 90 with baseline tables forced:
// one sequential scan, SOF0 (no progressive SOF2).
//
// Any thread; blocks on the file system.

#include <cstdint>
#include <string>
#include <vector>

namespace veltrax {

constexpr int ScreenshotJpegQuality = 90;

// rgb: height rows of width pixels, 3 bytes each (R, G, B), rows stride bytes
// apart. Creates or overwrites path; throws std::runtime_error naming the file
// when it cannot be created or written, or libjpeg refuses the image.
void writeJpegFile(const std::string& path, const uint8_t* rgb, int width, int height, int stride);

// The pixels of a JPEG file as RGB, rows of width x 3 bytes without gaps;
// throws std::runtime_error naming the file on failure.
std::vector<uint8_t> readJpegFile(const std::string& path, int& width, int& height);

} // namespace veltrax
