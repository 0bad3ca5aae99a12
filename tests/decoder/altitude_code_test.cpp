#include "decoder/altitude_code.h"

#include <gtest/gtest.h>

namespace veltrax {
namespace {

TEST(AltitudeCode, Reverse3BitsMirrorsBits2And0) {
    // {argument, expected}
    const struct {
        uint16_t d;
        uint16_t expected;
    } rows[] = {
        {0, 0},      {1, 4}, {2, 2}, {3, 6}, {4, 1},
        {5, 5},      {6, 3}, {7, 7}, {8, 0}, // higher bits dropped
        {0xFFFF, 7},                         // all higher bits dropped
        {0x0C, 1},                           // 8 + 4: only bit 2 is kept, moved to bit 0
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Reverse3Bits(r.d), r.expected) << r.d;
        EXPECT_EQ(Reverse3Bits(Reverse3Bits(r.d)), r.d & 7u) << r.d;
    }
}

TEST(AltitudeCode, GrayToBinaryReadsTheLowByte) {
    // {Gray code, plain value}
    const struct {
        uint16_t x;
        uint16_t expected;
    } rows[] = {
        {0, 0},        {1, 1}, {2, 3}, {3, 2},      {4, 7},
        {5, 6},        {6, 4}, {7, 5}, {0x80, 255}, // only bit 7 set: the last value
        {0xFF, 0xAA},                               // 1111 1111 -> 1010 1010
        {256, 0},                                   // bit 8 takes no part
        {0x1FF, 0xAA},                              // nor do bits above it
    };
    for (const auto& r : rows)
        EXPECT_EQ(GrayToBinary(r.x), r.expected) << r.x;
}

TEST(AltitudeCode, GillhamToFeetSteps) {
    // {a, b, c, d in Gillham order, feet}
    const struct {
        uint16_t a, b, c, d;
        int32_t expectedFt;
    } rows[] = {
        {0, 3, 2, 0, 0},     // code A0 B6 C2 D0
        {0, 0, 1, 0, -1200}, // code A0 B0 C4 D0: the lowest altitude
        {0, 0, 3, 0, -1100}, // even G: c 1, 3, 2, 6, 4 rises
        {0, 0, 2, 0, -1000}, {0, 0, 6, 0, -900},   {0, 0, 4, 0, -800},
        {0, 1, 4, 0, -700}, // G 1 (odd): c 4, 6, 2, 3, 1 rises
        {0, 1, 6, 0, -600},  {0, 1, 2, 0, -500},   {0, 1, 3, 0, -400},
        {0, 1, 1, 0, -300},  {0, 0, 1, 2, 126700}, // x 128, G 255: 255 x 500 - 800
        {0, 3, 2, 4, 0},                           // D1 (bit 8 of x) plays no part
        {0, 3, 0, 0, -9999},                       // no C pulse
        {7, 7, 5, 7, -9999}, {1, 2, 7, 3, -9999},
    };
    for (const auto& r : rows)
        EXPECT_EQ(GillhamToFeet(r.a, r.b, r.c, r.d), r.expectedFt) << r.a << r.b << r.c << r.d;
}

TEST(AltitudeCode, TableHoldsTheWorkedCodes) {
    // {flight level, digits A B C D with normal weights}
    const struct {
        int fl;
        AltitudeCode expected;
    } rows[] = {
        {0, {0, 6, 2, 0}},  {1, {0, 6, 3, 0}},   {2, {0, 6, 1, 0}},   {5, {0, 2, 2, 0}},
        {10, {0, 3, 2, 0}}, {100, {6, 5, 2, 0}}, {350, {5, 1, 2, 4}}, {600, {0, 7, 2, 4}},
    };
    const AltitudeCodeTable table = BuildAltitudeCodeTable();
    for (const auto& r : rows)
        EXPECT_EQ(table[r.fl], r.expected) << r.fl;
}

// The usual constructive encoder: 500-ft steps from -1,200 ft in Gray code,
// 100-ft steps in C walking 1 3 2 6 4 (Gillham order), backwards in odd steps.
AltitudeCode encodeGillham(int feet) {
    const int n = (feet + 1200) / 100;
    const unsigned g500 = unsigned(n / 5), within = unsigned(n % 5);
    const unsigned gray = g500 ^ (g500 >> 1);
    constexpr uint16_t cWalk[5] = {1, 3, 2, 6, 4};
    const uint16_t c = cWalk[(g500 & 1u) ? 4 - within : within];
    const auto bit = [gray](int i) { return uint16_t((gray >> i) & 1u); };
    // Gray bits 7..0: D2 D4 A1 A2 A4 B1 B2 B4; a digit weighs X4 4, X2 2, X1 1.
    return {uint16_t(bit(3) * 4 + bit(4) * 2 + bit(5)), uint16_t(bit(0) * 4 + bit(1) * 2 + bit(2)),
            Reverse3Bits(c), uint16_t(bit(6) * 4 + bit(7) * 2)};
}

TEST(AltitudeCode, TableIsTheGillhamCodeOfEveryFlightLevel) {
    const AltitudeCodeTable table = BuildAltitudeCodeTable();
    for (int fl = 0; fl <= 600; ++fl) {
        const AltitudeCode& e = table[fl];
        EXPECT_EQ(e, encodeGillham(fl * 100)) << fl;
        EXPECT_TRUE(e[3] == 0 || e[3] == 4) << fl; // neither D1 nor D2 is used
        const auto feet = [](const AltitudeCode& x) {
            return GillhamToFeet(Reverse3Bits(x[0]), Reverse3Bits(x[1]), Reverse3Bits(x[2]),
                                 Reverse3Bits(x[3]));
        };
        EXPECT_EQ(feet(e), fl * 100) << fl;
        // D1 weighs 1 in a code digit and drops out of the altitude.
        const AltitudeCode withD1{e[0], e[1], e[2], uint16_t(e[3] ^ 1u)};
        EXPECT_EQ(feet(withD1), fl * 100) << fl;
    }
}

} // namespace
} // namespace veltrax
