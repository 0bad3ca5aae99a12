// Keypad entry of a frequency in kHz: the sequences a user types and what the
// read-out and the receiver get.

#include "mainwindow/core/keypad.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrax {
namespace {

std::string shown(const KeypadState& s) {
    return std::string(s.digits.begin(), s.digits.end());
}

TEST(Keypad, Sequences) {
    struct Row {
        const char* keys;    // typed, E = Enter, X = Esc
        const char* readout; // the seven digits afterwards
        uint32_t tunedHz;    // last frequency tuned, 0 for none
        bool openAfter;      // an entry still open (digits white)
    };
    const Row rows[] = {
        {"123E", "  00123", 123000, false},
        {"740000E", " 740000", 740000000, false},
        {"1030000", "1030000", 1030000000, false}, // the seventh key applies it
        {"1090125", "1090500", 1090500000, false}, // 5th and 6th digits dropped
        {"2000000", " 200000", 0, true},           // seventh digit refused above 1 GHz
        {"2000000E", " 200000", 200000000, false},
        {"5E", "1030000", 0, false}, // too short: abandoned
        {"12X", "1030000", 0, false},
        {"X", "1030000", 0, false},
        {"99", "     99", 0, true},
        {"1a2", "     12", 0, true}, // other keys do nothing
    };
    for (const Row& r : rows) {
        KeypadState s;
        uint32_t tuned = 0;
        uint32_t frequency = 1030000000;
        for (const char* k = r.keys; *k != '\0'; ++k) {
            const char key = *k == 'E' ? 13 : *k == 'X' ? 27 : *k;
            const KeypadAction a = FormKeyPress(s, key, true, frequency);
            if (a.tune) frequency = tuned = *a.tune;
        }
        EXPECT_EQ(shown(s), r.readout) << r.keys;
        EXPECT_EQ(tuned, r.tunedHz) << r.keys;
        EXPECT_EQ(s.white, r.openAfter) << r.keys;
        EXPECT_EQ(s.KeyDigits != 0, r.openAfter) << r.keys;
    }
}

TEST(Keypad, WhatEachKeyAsksOfTheWindow) {
    KeypadState s;
    // Before START every key passes through untouched.
    for (char key : {'1', char(13), char(27)}) {
        const KeypadAction a = FormKeyPress(s, key, false, 1030000000);
        EXPECT_FALSE(a.consumed);
        EXPECT_FALSE(a.tune);
    }
    EXPECT_EQ(shown(s), "1030000");

    EXPECT_TRUE(FormKeyPress(s, '1', true, 1030000000).consumed);
    EXPECT_FALSE(FormKeyPress(s, 'a', true, 1030000000).consumed);
    EXPECT_TRUE(FormKeyPress(s, '2', true, 1030000000).consumed);
    EXPECT_TRUE(FormKeyPress(s, '3', true, 1030000000).consumed);
    const KeypadAction enter = FormKeyPress(s, 13, true, 1030000000);
    EXPECT_TRUE(enter.consumed && enter.focusToList);

    const KeypadAction esc = FormKeyPress(s, 27, true, 123000);
    EXPECT_TRUE(esc.consumed && esc.focusToList);
    EXPECT_EQ(shown(s), "  00123");

    // The seventh digit applies the entry without moving the focus; a refused
    // one is not consumed.
    for (char k : std::string("109012"))
        FormKeyPress(s, k, true, 0);
    const KeypadAction seventh = FormKeyPress(s, '5', true, 0);
    EXPECT_TRUE(seventh.consumed && seventh.tune && !seventh.focusToList);
    for (char k : std::string("200000"))
        FormKeyPress(s, k, true, 0);
    EXPECT_FALSE(FormKeyPress(s, '7', true, 0).consumed);
}

TEST(Keypad, ReadDisplayFrequencyFillsBlanksRightOfTheHundredMegahertz) {
    ReadoutDigits d{' ', ' ', ' ', ' ', '1', ' ', '3'};
    EXPECT_EQ(ReadDisplayFrequency(d), 103000u);
    EXPECT_EQ(std::string(d.begin(), d.end()), "  00103");
    ReadoutDigits top{'1', '9', '9', '9', '9', '9', '9'};
    EXPECT_EQ(ReadDisplayFrequency(top), 1999999000u);
}

} // namespace
} // namespace veltrax
