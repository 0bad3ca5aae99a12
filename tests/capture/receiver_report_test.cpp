// The report lines of START and the tuning routines, and the gain table rules.

#include "capture/receiver_report.h"

#include <gtest/gtest.h>

namespace veltrax {
namespace {

using namespace report;

TEST(ReportLines, Texts) {
    struct Row {
        std::string actual;
        const char* expected;
    };
    const Row rows[] = {
        // {line built, exact text}
        {started(), "Started..."},
        {cannotFind("rtlsdr.dll"), "Cannot find rtlsdr.dll."},
        {noDevice(), "No RTLSDR device found."},
        {deviceCount(2), "2 RTLSDR device(s) found."},
        {deviceStringsFailed(0, -3), "Index:0; Cannot read device info:-3"},
        {deviceStrings(1, "Veltrax", "Simulated RTL2832U", "00000001"),
         "Index:1;  Mfr:\"Veltrax\"; Prod:\"Simulated RTL2832U\"; Ser\":00000001\""},
        {deviceName("Generic RTL2832U"), "Device:\"Generic RTL2832U\""},
        {openFailed(1, -6), "Device:1; Cannot open:-6"},
        {deviceOpened(94371234567ull), "Device opened: \"94371234567\""},
        {tunerTypeFailed(0), "Cannot read tuner type:0"},
        {tunerType(tunerName(5)), "Tuner type: \"Rafael R820T\""},
        {tunerType(tunerName(9)), "Tuner type: \"\""},
        {crystals(28800000, 28800000)[0], "RTL Xtal Freq:   \"28800000 Hz\""},
        {crystals(28800000, 16000000)[1], "TUNER Xtal Freq: \"16000000 Hz\""},
        {crystalsFailed(-1), "Cannot read XTAL freqs:-1"},
        {usbStrings("a", "b", "c"), "Mfr:\"a\"; Prod:\"b\"; Ser\":c\""},
        {usbStringsFailed(-2), "Cannot read device info:-2"},
        {gainsFailed(-1), "Cannot read tuner gains:-1"},
        {gains({0, 9, 14, -10}), "Gains: 0,9,14,-10"},
        {gainFallback("22.9"), "Cannot find gain. Gain adjusted to: 22.9 dB"},
        {sampleRate(2000000), "Sample rate: 2000000 S/s"},
        {sampleRateFailed(0), "Cannot read sample rate:0"},
        {freqCorrection(0), "Freq correction: 0 ppm"},
        {bufferCleared(), "Buffer cleared"},
        {bufferFailed(-5), "Cannot clear buffer-5"},
        {startedDone(), "Started ..."},
        {freqSet(1030000000u), "Freq set: \"1030000000 Hz\""},
        {freqSet(4000000000u), "Freq set: \"4000000000 Hz\""},
        {cannotSetFreq(-1), "Cannot set freq:-1"},
        {gainLine(240), "Gain: 24 dB"},
        {gainLine(229), "Gain: 22.9 dB"},
        {gainLine(-10), "Gain: -1 dB"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.actual, r.expected);
}

TEST(ReportLines, TunerNames) {
    const char* names[] = {"", "Elonics E4000", "FC0012", "FC0013", "FC2580", "Rafael R820T", ""};
    // The loop takes in both edges of the known types 1 to 5: 0 and 6 must give an empty name, not
    // an error.
    for (int t = 0; t <= 6; ++t)
        EXPECT_EQ(tunerName(t), names[t]) << t;
    EXPECT_EQ(tunerName(-1), "");
}

// A zero is kept only in first place, where it can be a real 0.0 dB step. Of {0, 9, 0, 14, 0} the
// zeros at indexes 2 and 4 go, which leaves three items.
TEST(GainTable, ListsTheFirstEntryAndEveryNonZeroOne) {
    const int table[] = {0, 9, 0, 14, 0};
    EXPECT_EQ(listedGains(table, 5), (std::vector<int>{0, 9, 14}));
    EXPECT_EQ(listedGains(table, 1), (std::vector<int>{0}));
    EXPECT_TRUE(listedGains(table, 0).empty());
    // A negative count has to be treated like an empty table, because the count can be an error
    // code: gainsFailed(-1) reports one.
    EXPECT_TRUE(listedGains(table, -3).empty());
}

// Unlike gainLine(), the item text keeps the decimal even when it is zero, so -10 tenths read
// "-1.0 dB" here and "-1 dB" in the report.
TEST(GainTable, ItemTextHasOneDecimalAndADot) {
    EXPECT_EQ(gainItemText(0), "0.0 dB");
    EXPECT_EQ(gainItemText(-10), "-1.0 dB");
    EXPECT_EQ(gainItemText(229), "22.9 dB");
    EXPECT_EQ(gainItemText(496), "49.6 dB");
}

TEST(GainTable, ChoiceOfTheStoredGain) {
    const std::vector<int> r820t = {0,   9,   14,  27,  37,  77,  87,  125, 144, 157,
                                    166, 197, 207, 229, 254, 280, 297, 328, 338, 364,
                                    372, 386, 402, 421, 434, 439, 445, 480, 496};
    struct Row {
        std::vector<int> listed;
        double gainDb;
        // Zero-based index into the listed steps, so the 14th item is 13.
        int item;
        bool fallback;
    };
    // The stored dB value is turned into tenths, with halves going to the even number, and then
    // looked up. 0.85 dB is 8.5 tenths and becomes 8, which is no step; rounding up to 9 would
    // also name item 1, so only the fallback flag tells the two apart. Without a match, the item
    // is the count div 2, less one for the zero-based index.
    const Row rows[] = {
        // {listed steps, stored dB, item selected, fallback}
        {r820t, 49.6, 28, false},
        {r820t, 0.0, 0, false},
        {r820t, 22.9, 13, false},
        {r820t, 24.0, 13, true}, // 29 div 2 = 14th item, 22.9 dB
        {{-10, 40, 70}, -1.0, 0, false},
        {{-10, 40, 70}, 5.0, 0, true},    // 3 div 2 = first item
        {{50}, 24.0, 0, true},            // a single listed item: 1 div 2 names none, take it
        {{0, 9, 14, 27}, 0.94, 1, false}, // rounded to tenths: 9.4 -> 9
        {{0, 9, 14, 27}, 0.85, 1, true},  // no step: 4 div 2 = second item
        {{0, 2, 3}, 0.25, 1, false},      // 2.5 tenths round to the even 2
    };
    for (const Row& r : rows) {
        const GainChoice c = chooseGainItem(r.listed, r.gainDb);
        EXPECT_EQ(c.item, r.item) << r.gainDb;
        EXPECT_EQ(c.fallback, r.fallback) << r.gainDb;
    }
}

} // namespace
} // namespace veltrax
