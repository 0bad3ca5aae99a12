#pragma once
// The page every part of the program passes around, and the ring of the last
// 20 pages: filled live or from a raw log by the explorer, read back by the
// decoder in "File data" mode. 20 x 2,048,000 bytes.
//
//   page: 1,024,000 magnitudes |I-128| + |Q-128| (0..256), sample n at n x 0.5 us

#include <array>
#include <cstdint>

namespace veltrax {

constexpr int PageSamples = 1024000;
constexpr int SamplesPerMicrosecond = 2;

constexpr int RingPages = 20;

using Page = std::array<uint16_t, PageSamples>;

struct WordRing {
    std::array<Page, RingPages> pages{}; // zero-filled until something is put in
};

} // namespace veltrax
