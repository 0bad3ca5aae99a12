#include "decoder/uvd_reader.h"

#include <cstdint>

namespace veltrax {

namespace {

constexpr int CodeChars = 5;

// Fuel in percent by the fifth code character (0..F).
constexpr int FuelPercent[16] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100};

// Eight characters each; the caller passes 3 or 4 marks.
constexpr std::string_view Stars3 = " ***  - ";
constexpr std::string_view Stars4 = " **** - ";

static inline std::string_view starsText(int marks) {
    return marks >= 4 ? Stars4 : Stars3;
}

// The code holds "0".."9" and "A".."F"; the reader's digit test keeps the
// first four decimal. Anything else counts as 0.
static inline int codeValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Decimal of v >= 0, right-aligned with fill up to width characters.
static inline void appendDecimal(SmallText<64>& t, int v, int width, char fill) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (int i = n; i < width; ++i)
        t.push_back(fill);
    while (n > 0)
        t.push_back(digits[--n]);
}

// Flight level in hundreds of feet: round(altitude x 3.28084 + 50) div 100,
// halves to even. Done in units of 1e-5 ft, where 3.28084 is exact, so that
// an altitude whose feet end in exactly .5 rounds as written and not as a
// binary fraction falls; 39,990 m gives 131,250.79 -> 131,251 -> FL 1312.
static inline int flightLevel(int altitudeM) {
    const int64_t scaled = int64_t(altitudeM) * 328084 + 5000000;
    int64_t rounded = scaled / 100000;
    const int64_t rest = scaled % 100000;
    if (rest > 50000 || (rest == 50000 && (rounded & 1))) ++rounded;
    return rounded < 0 ? 0 : int(rounded / 100);
}

static inline void k1Text(std::string_view code, int marks, UvdReply& reply) {
    reply.text.assign(starsText(marks));
    reply.text.append("::");
    for (int i = CodeChars - 1; i >= 0; --i)
        reply.text.push_back(code[i]);
}

// Code d1 d2 d3 d4 d5: metres d1 x 10 + d2 x 100 + d3 x 1,000 + (d4 & 3) x
// 10,000; d4 bit 2 is the flag, bit 3 the emergency; d5 the fuel index.
static inline void k2Text(std::string_view code, int marks, UvdReply& reply) {
    const int d4 = codeValue(code[3]);
    reply.altitudeM = codeValue(code[0]) * 10 + codeValue(code[1]) * 100 +
                      codeValue(code[2]) * 1000 + (d4 & 3) * 10000;
    reply.fl = flightLevel(reply.altitudeM);
    reply.flag = (d4 >> 2) & 1;
    reply.emergency = (d4 >> 3) & 1;
    reply.fuel = FuelPercent[codeValue(code[4])];

    SmallText<64>& t = reply.text;
    t.assign(starsText(marks));
    t.append("FL");
    appendDecimal(t, reply.altitudeM, 5, ' ');
    t.append("m [FL");
    appendDecimal(t, reply.fl, 3, '0');
    t.append("] - ");
    t.push_back(reply.flag ? '*' : ' ');
    t.push_back(reply.emergency ? 'E' : ' ');
    t.append(" - Fuel:");
    appendDecimal(t, reply.fuel, 0, ' ');
    t.push_back('%');
}

} // namespace

bool UvdReplyText(const Kind& kind, std::string_view uvdcode, int marks, UvdReply& reply) {
    if (uvdcode.size() < size_t(CodeChars) || kind[0] != 'K' || kind[2] != ' ') return false;
    if (kind[1] == '1') {
        k1Text(uvdcode, marks, reply);
        return true;
    }
    if (kind[1] == '2') {
        k2Text(uvdcode, marks, reply);
        return true;
    }
    return false;
}

} // namespace veltrax
