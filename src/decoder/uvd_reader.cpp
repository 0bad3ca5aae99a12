#include "decoder/uvd_reader.h"

namespace veltrax {

namespace {

// Ten digits of 64 samples (32 us), each four bit slots of 16 samples (8 us);
// the second half of a slot starts 8 samples (4 us) in. The last sample read
// is start + 9 x 64 + 3 x 16 + 8 = start + 632.
constexpr int CodeDigits = 10;
constexpr int HalfDigits = 5;
constexpr int DigitSamples = 64;
constexpr int BitSamples = 16;
constexpr int SecondHalfSamples = 8;
constexpr int CodeReachSamples = CodeDigits * DigitSamples; // 640
constexpr uint8_t HitsMax = 255; // a counter stops here rather than wrap to 0

constexpr char HexDigits[] = "0123456789ABCDEF";

using Half = SmallText<HalfDigits>;

// The four five-digit strings of one reading.
struct Reading {
    Half a1, a2, b1, b2;
};

static inline Reading readCode(const uint16_t* code, int low) {
    Reading r;
    for (int g = 0; g < CodeDigits; ++g) {
        const uint16_t* digit = code + g * DigitSamples;
        unsigned a = 0, b = 0;
        for (int n = 0; n < 4; ++n) {
            a |= unsigned(digit[n * BitSamples] > low) << n;
            b |= unsigned(digit[n * BitSamples + SecondHalfSamples] < low) << n;
        }
        (g < HalfDigits ? r.a1 : r.a2).push_back(HexDigits[a]);
        (g < HalfDigits ? r.b1 : r.b2).push_back(HexDigits[b]);
    }
    return r;
}

// Which of the four strings agree.
struct Pairs {
    bool a1a2, a1b1, a1b2, a2b1, a2b2, b1b2;
};

static inline Pairs comparePairs(const Reading& r) {
    return {r.a1 == r.a2.view(), r.a1 == r.b1.view(), r.a1 == r.b2.view(),
            r.a2 == r.b1.view(), r.a2 == r.b2.view(), r.b1 == r.b2.view()};
}

// A2 = B2 and B1 = B2 count only as part of a triple.
static inline int agreementMarks(const Pairs& p) {
    if (p.a1a2 && p.a1b1 && p.a1b2) return 4;
    if ((p.a1a2 && p.a2b2) || (p.a2b1 && p.b1b2) || (p.a1b2 && p.b1b2) || (p.a1a2 && p.a1b1))
        return 3;
    if (p.a1a2 || p.a1b2 || p.a1b1 || p.a2b1) return 2;
    return 0;
}

// The code the halves agree on, A2 before A1; nullptr when none agree.
static inline const Half* chosenCode(const Reading& r, const Pairs& p) {
    if ((p.a1a2 && p.a2b2) || (p.a2b1 && p.b1b2)) return &r.a2; // all four equal included
    if (p.a1b2 && p.b1b2) return &r.a1;
    if (p.a1a2 || p.a2b1) return &r.a2;
    if (p.a1b2 || p.a1b1) return &r.a1;
    return nullptr;
}

static inline bool firstFourDecimal(const SmallText<5>& code) {
    for (size_t i = 0; i < 4; ++i)
        if (code[i] < '0' || code[i] > '9') return false;
    return true;
}

static inline void countUp(uint8_t& counter) {
    if (counter < HitsMax) ++counter;
}

} // namespace

void DecodeUvdCode(const uint16_t* mag, int start, int low, UvdState& uvd, UvdHits& hits) {
    if (PageSamples - start < CodeReachSamples) return;
    const Reading r = readCode(mag + start, low);

    uvd.abtext.assign("A:");
    uvd.abtext.append(r.a1.view());
    uvd.abtext.push_back(' ');
    uvd.abtext.append(r.a2.view());
    uvd.abtext.append(" - B:");
    uvd.abtext.append(r.b1.view());
    uvd.abtext.push_back(' ');
    uvd.abtext.append(r.b2.view());

    const Pairs p = comparePairs(r);
    uvd.marks = agreementMarks(p);
    if (const Half* code = chosenCode(r, p)) uvd.uvdcode.assign(code->view());

    if (uvd.uvdcode.size() < HalfDigits) return;
    if (!firstFourDecimal(uvd.uvdcode)) {
        uvd.marks = 0;
        return;
    }
    constexpr std::string_view Stars[5] = {"", "", " **", " ***", " ****"};
    uvd.abtext.append(Stars[uvd.marks]);
    countUp(hits[0]);
    if (uvd.marks != 0) countUp(hits[uvd.marks - 1]);
}

} // namespace veltrax
