/*
 * Turns numbers into text and back under a separator the caller picks, with rounding, padding and
 * version text beside it. The C library formats and parses with its own current separator, so both
 * number routines ask systemDecimalSeparator() during the call and swap characters between that
 * one and the caller's. Nothing is kept between calls.
 */
#include "base/number_text.h"

#include "veltrax_version.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace veltrax {
namespace {

std::string replaceChar(std::string_view text, char from, char to) {
    std::string out(text);
    if (from == to) return out;
    for (char& c : out)
        if (c == from) c = to;
    return out;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

char systemDecimalSeparator() {
    const std::lconv* lc = std::localeconv();
    return (lc != nullptr && lc->decimal_point != nullptr && lc->decimal_point[0] != '\0')
               ? lc->decimal_point[0]
               : '.';
}

std::string LocalToDot(std::string_view text, char localSeparator) {
    return replaceChar(text, localSeparator, '.');
}

std::string DotToLocal(std::string_view text, char localSeparator) {
    return replaceChar(text, '.', localSeparator);
}

std::string shortestNumberText(double value, char separator) {
    char buf[64];
    // From 1e15 up and below 0.0001 this turns to exponent form: 1e15 gives "1e+15".
    std::snprintf(buf, sizeof buf, "%.15g", value);
    // snprintf writes the C library's current separator; normalise to the one asked for.
    std::string out(buf);
    const char current = systemDecimalSeparator();
    for (char& c : out)
        if (c == current) c = separator;
    return out;
}

double textToDouble(std::string_view text, char separator) {
    std::string s(text);
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    std::string core = s.substr(b, e - b);
    // Only the given separator is a decimal point; strtod reads the C library's.
    bool valid = !core.empty();
    // With ',' asked for and a C library that reads '.', strtod would accept "1.5"; it is refused
    // here, while "1,5" becomes "1.5" below.
    for (char c : core)
        if (c == '.' && separator != '.') valid = false;
    std::string forStrtod = replaceChar(core, separator, systemDecimalSeparator());
    char* end = nullptr;
    double v = valid ? std::strtod(forStrtod.c_str(), &end) : 0.0;
    // valid comes first because end stays null when strtod was skipped. An unmoved end means no
    // number ("abc"), a leftover character trailing text ("12x"), and an overflow such as "1e999"
    // comes back infinite.
    if (!valid || end == forStrtod.c_str() || *end != '\0' || std::isnan(v) || std::isinf(v))
        throw std::invalid_argument("'" + std::string(text) +
                                    "' is not a valid floating point value");
    return v;
}

// For -2.5 the floor is -3 and the rest 0.5; -3 is odd, so the result is -2. The value must fit in
// a long, since the cast is undefined otherwise.
long roundHalfEven(double value) {
    const double below = std::floor(value);
    const double rest = value - below;
    const auto whole = static_cast<long>(below);
    if (rest < 0.5) return whole;
    if (rest > 0.5) return whole + 1;
    return whole % 2 == 0 ? whole : whole + 1;
}

std::string PadZeros(std::string_view s, int width) {
    // Signed, so that a negative width adds no zeros.
    const auto length = static_cast<int>(s.size());
    std::string out(length < width ? static_cast<size_t>(width - length) : 0, '0');
    out += s;
    return out;
}

std::string DotString(int n) {
    return std::string(n > 0 ? static_cast<size_t>(n) : 0, '.');
}

std::string GetVersionString() {
    return "V " + std::to_string(VELTRAX_VERSION_MAJOR) + "." +
           std::to_string(VELTRAX_VERSION_MINOR) + "." + std::to_string(VELTRAX_VERSION_PATCH) +
           "." + std::to_string(VELTRAX_VERSION_TWEAK);
}

} // namespace veltrax
