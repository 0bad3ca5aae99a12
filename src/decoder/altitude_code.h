#pragma once
// Mode C (Gillham) altitude code: feet from the four code digits, and the table
// of the codes of 0 to 60,000 ft in 100-ft steps.

#include "decoder/decoder_types.h"

#include <cstdint>

namespace veltrax {

// Bit 2 and bit 0 of d swapped, bit 1 kept; higher bits dropped.
uint16_t Reverse3Bits(uint16_t d);

// The plain value 0..255 of the eight-bit reflected Gray code in the low byte of x.
uint16_t GrayToBinary(uint16_t x);

// Altitude in feet from the digits A, B, C, D, each in Gillham order (X1 weighs
// 4, X2 2, X4 1); -9999 when the C group is invalid (0, 5 or 7).
int32_t GillhamToFeet(uint16_t a, uint16_t b, uint16_t c, uint16_t d);

// Entry k: the digits A, B, C, D (normal weights) of k x 100 ft, found by trying
// combinations with a running fastest, then b, c, d.
AltitudeCodeTable BuildAltitudeCodeTable();

} // namespace veltrax
