#include "decoder/altitude_code.h"

namespace veltrax {

namespace {

constexpr int32_t InvalidAltitudeFt = -9999;
constexpr int32_t StepFt = 500;       // one Gray count of D2..B4
constexpr int32_t GrayZeroFt = -1000; // G = 0 with C = 2 (middle of its 500-ft step)
constexpr int TableLevels = 601;      // flight levels 0..600
constexpr uint16_t DigitValues = 8;   // a code digit is octal

// 100-ft offset of the C group (Gillham order C1 C2 C4) within an even 500-ft
// step; an odd step runs the other way. 0, 5 and 7 are no valid C group.
struct CStep {
    bool valid;
    int32_t evenOffsetFt;
};
constexpr CStep CSteps[8] = {
    {false, 0},  {true, -200}, {true, 0},   {true, -100},
    {true, 200}, {false, 0},   {true, 100}, {false, 0},
};

} // namespace

uint16_t Reverse3Bits(uint16_t d) {
    return static_cast<uint16_t>(((d & 1u) << 2) | (d & 2u) | ((d >> 2) & 1u));
}

uint16_t GrayToBinary(uint16_t x) {
    // Each plain bit is its Gray bit xor the plain bit above it, from bit 7 down.
    unsigned g = x & 0xFFu;
    g ^= g >> 1;
    g ^= g >> 2;
    g ^= g >> 4;
    return static_cast<uint16_t>(g);
}

int32_t GillhamToFeet(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    const CStep step = CSteps[c & 7u];
    if (!step.valid) return InvalidAltitudeFt;
    // Nine bits D1 D2 D4 A1 A2 A4 B1 B2 B4; D1 (bit 8) drops out of the Gray value.
    const uint16_t x = static_cast<uint16_t>(d * 64u + a * 8u + b);
    const int32_t g = GrayToBinary(x);
    const int32_t base = g * StepFt + GrayZeroFt;
    return (g & 1) ? base - step.evenOffsetFt : base + step.evenOffsetFt;
}

AltitudeCodeTable BuildAltitudeCodeTable() {
    AltitudeCodeTable table{};
    for (int k = 0; k < TableLevels; ++k) {
        const int32_t wantFt = 100 * k;
        bool found = false;
        // a runs fastest, then b, c, d: the first hit is the one kept.
        for (uint16_t d = 0; d < DigitValues && !found; ++d)
            for (uint16_t c = 0; c < DigitValues && !found; ++c)
                for (uint16_t b = 0; b < DigitValues && !found; ++b)
                    for (uint16_t a = 0; a < DigitValues && !found; ++a)
                        if (GillhamToFeet(a, b, c, d) == wantFt) {
                            table[k] = {Reverse3Bits(a), Reverse3Bits(b), Reverse3Bits(c),
                                        Reverse3Bits(d)};
                            found = true;
                        }
    }
    return table;
}

} // namespace veltrax
