#pragma once
// The explorer's ring of the last 20 pages: filled live or from a raw log, read
// back by the decoder in "File data" mode. 20 x 2,048,000 bytes.

#include "decoder/decoder_types.h"

#include <array>
#include <cstdint>

namespace veltrax {

constexpr int RingPages = 20;

using Page = std::array<uint16_t, PageSamples>;

struct WordRing {
    std::array<Page, RingPages> pages{}; // zero-filled until something is put in
};

} // namespace veltrax
