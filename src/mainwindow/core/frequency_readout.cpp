/*
 * Formats the frequency as ten digits and keeps the first seven, cutting without rounding:
 * 1,234,567,890 Hz gives "1234567".
 */
#include "mainwindow/core/frequency_readout.h"

#include <cstdio>

namespace veltrax {

ReadoutDigits frequencyDigits(uint32_t hz) {
    char text[16];
    std::snprintf(text, sizeof text, "%10.10u", hz); // ten digits, zero-padded
    if (text[0] == '0') text[0] = ' ';
    if (text[0] == ' ' && text[1] == '0') text[1] = ' ';
    ReadoutDigits d;
    for (int i = 0; i < 7; ++i)
        d[i] = text[i];
    return d;
}

} // namespace veltrax
