#include "mainwindow/core/keypad.h"

namespace veltrax {
namespace {

constexpr char Enter = 13;
constexpr char Esc = 27;

int digitValue(char c) {
    return c == ' ' ? 0 : c - '0';
}

KeypadAction abandon(KeypadState& s, uint32_t frequency) {
    s.KeyDigits = 0;
    s.digits = frequencyDigits(frequency);
    s.white = false;
    return {true, std::nullopt, true};
}

KeypadAction apply(KeypadState& s, bool focusToList) {
    const uint32_t hz = ReadDisplayFrequency(s.digits);
    s.KeyDigits = 0;
    s.white = false;
    return {true, hz, focusToList};
}

KeypadAction digit(KeypadState& s, char key) {
    ReadoutDigits& d = s.digits;
    if (s.KeyDigits == 0) {
        s.white = true;
        d = {' ', ' ', ' ', ' ', ' ', ' ', key};
        s.KeyDigits = 1;
        return {true, std::nullopt, false};
    }
    if (s.KeyDigits < 6) {
        // The n digits typed so far move one place left; the new one enters at Label7.
        for (int i = 6 - s.KeyDigits; i < 6; ++i)
            d[i] = d[i + 1];
        d[6] = key;
        ++s.KeyDigits;
        return {true, std::nullopt, false};
    }
    // The seventh digit: above 1 GHz the first digit typed cannot exceed 1.
    if (d[1] > '1') return {};
    // d1 d2 d3 d4, the point, d7 0 0: the fifth and sixth digits are dropped.
    d = {d[1], d[2], d[3], d[4], key, '0', '0'};
    return apply(s, false);
}

} // namespace

uint32_t ReadDisplayFrequency(ReadoutDigits& d) {
    uint64_t f = 0;
    if (d[0] != ' ') f = digitValue(d[0]) * 1000000000ull;
    if (d[1] != ' ') f += digitValue(d[1]) * 100000000ull;
    for (int i = 2; i < 7; ++i)
        if (d[i] == ' ') d[i] = '0';
    f += digitValue(d[2]) * 10000000ull + digitValue(d[3]) * 1000000ull +
         digitValue(d[4]) * 100000ull + digitValue(d[5]) * 10000ull + digitValue(d[6]) * 1000ull;
    return static_cast<uint32_t>(f);
}

KeypadAction FormKeyPress(KeypadState& s, char key, bool running, uint32_t frequency) {
    if (!running) return {};
    if (key == Enter) {
        if (s.KeyDigits >= 3) return apply(s, true);
        return abandon(s, frequency);
    }
    if (key == Esc) return abandon(s, frequency);
    if (key >= '0' && key <= '9') return digit(s, key);
    return {};
}

} // namespace veltrax
