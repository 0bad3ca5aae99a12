#pragma once
// The seven digits of the frequency read-out: GHz down to kHz, the hundreds,
// tens and units of the frequency in Hz are never shown.

#include <array>
#include <cstdint>

namespace veltrax {

using ReadoutDigits = std::array<char, 7>; // each a digit or a blank

// 1,030,000,000 -> "1030000"; 740,000,000 -> " 740000"; 99 MHz -> "  99000";
// only the first two leading zeros are blanked (5 MHz -> "  05000").
ReadoutDigits frequencyDigits(uint32_t hz);

} // namespace veltrax
