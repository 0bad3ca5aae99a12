#include "decoder/templates.h"

#include "decoder/uvd_reader.h"

#include <span>

namespace veltrax {

namespace {

// Positions are samples after the candidate (one sample is 0.5 us); the
// furthest one read is 102 (51 us, K3's last quiet position).
using Positions = std::span<const uint8_t>;

constexpr Kind kindOf(const char (&s)[4]) {
    return {s[0], s[1], s[2]};
}

// The group seen from its candidate: m[n] is the level n samples after it.
struct Group {
    const uint16_t* m;
    int low;

    bool pulse(int n) const { return m[n] > low; }
    bool quiet(int n) const { return m[n] < low; }
    bool allPulse(Positions at) const {
        for (const uint8_t n : at)
            if (!pulse(n)) return false;
        return true;
    }
    bool allQuiet(Positions at) const {
        for (const uint8_t n : at)
            if (!quiet(n)) return false;
        return true;
    }
};

// ---- Templates 1 and 2: Mode 3/A (P3 at 8 us) and Mode C (P3 at 21 us) ----

constexpr uint8_t Mode3AQuiet[] = {7, 8, 10, 12, 14};
constexpr uint8_t ModeCQuiet[] = {7,  8,  10, 12, 14, 16, 18, 20, 22, 24,
                                  26, 28, 30, 32, 34, 36, 38, 40, 44};

struct InterrogationTemplate {
    int p3At;
    Positions quiet;
    int fourthAt;       // fourth pulse at p3 + 2 us, long one also at p3 + 2.5 us
    char plainLetter;   // no fourth pulse
    char allCallLetter; // short fourth pulse
    ModeButton plainButton;
};

constexpr InterrogationTemplate Mode3A{16, Mode3AQuiet, 20, 'A', 'a', sbmodea};
constexpr InterrogationTemplate ModeC{42, ModeCQuiet, 46, 'C', 'c', sbmodec};

// P2 stands at 4 (2 us); its level is graded against thr, within +-5 as "=".
// Exactly thr - 5 or thr + 5 leaves the kind unmarked.
static inline void markP2(int p2, int thr, Kind& kind) {
    if (p2 > thr - 5 && p2 < thr + 5)
        kind = kindOf(" = ");
    else if (p2 < thr - 5)
        kind = kindOf(" - ");
    else if (p2 > thr + 5)
        kind = kindOf(" + ");
}

// The letter goes over the first character and keeps the P2 mark after it.
// A level equal to low is no pulse for the plain letter but a pulse for the
// others, and the plain letter is decided first.
static inline void letterFourthPulse(const Group& g, const InterrogationTemplate& t,
                                     const DecoderInputs& in, Classification& c) {
    const int a = g.m[t.fourthAt], b = g.m[t.fourthAt + 1];
    if (a <= g.low && b <= g.low) {
        c.kind[0] = t.plainLetter;
        if (in.down(t.plainButton)) c.show = true;
    } else if (a >= g.low) {
        c.kind[0] = t.allCallLetter;
        if (in.down(sballcall)) c.show = true;
        if (b >= g.low) {
            c.kind[0] = 's';
            if (in.down(sbrollcall)) c.show = true;
        }
    }
}

static inline void tryInterrogation(const Group& g, int thr, const InterrogationTemplate& t,
                                    const DecoderInputs& in, Classification& c) {
    if (!g.pulse(t.p3At) || !g.allQuiet(t.quiet)) return;
    markP2(g.m[4], thr, c.kind);
    letterFourthPulse(g, t, in, c);
}

// ---- Template 3: Mode S ----

constexpr uint8_t ModeSPulseStands[] = {8, 10, 12, 14, 16, 18}; // 4 us .. 9 us
constexpr uint8_t ModeSLongStands[] = {40, 42, 44, 46, 48};     // 20 us .. 24 us

// Levels against thr - 10: the pulse from P2 on is long, not a pulse pair.
static inline void tryModeS(const Group& g, int thr, Classification& c) {
    const int standFloor = thr - 10;
    const int p2 = g.m[4];
    if (p2 < standFloor || p2 > thr + 10) return;
    for (const uint8_t n : ModeSPulseStands)
        if (g.m[n] < standFloor) return;
    bool stillStands = true;
    for (const uint8_t n : ModeSLongStands)
        stillStands = stillStands && g.m[n] >= standFloor;
    c.kind = stillStands ? kindOf("S> ") : kindOf("S< ");
    c.show = true;
}

// ---- Templates 4 to 11: one further pulse after the candidate ----

constexpr uint8_t Mode1Quiet[] = {2, 4, 8, 10, 12, 14};
constexpr uint8_t Mode2Quiet[] = {2, 4, 6, 8, 12, 14};
constexpr uint8_t DmeXQuiet[] = {4, 6, 8, 10, 12, 14, 16, 18, 20, 28, 30, 32, 34};
constexpr uint8_t DmeYQuiet[] = {4,  6,  8,  10, 12, 14, 16, 18, 20, 28, 30, 32, 34, 36, 40,
                                 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68, 70};
constexpr uint8_t Code3K1Quiet[] = {5, 7, 9, 11, 13, 15, 18};
constexpr uint8_t Code3K2Quiet[] = {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25};
constexpr uint8_t Code3K3Quiet[] = {5,  7,  9,  11, 13, 15, 17, 19, 21,
                                    27, 29, 31, 33, 35, 37, 39, 41, 43};
constexpr uint8_t Code3K4Quiet[] = {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35};

struct PairTemplate {
    ModeButton button;
    int pulseAt;
    bool pulseAtLowPasses; // DME: the second pulse may equal low
    Positions quiet;
    Kind kind;
    int markAt; // 0: none; a pulse here names the group markKind instead
    Kind markKind;
};

constexpr PairTemplate PairTemplates[] = {
    {sbmode1, 6, false, Mode1Quiet, kindOf("1  "), 0, {}},
    {sbmode2, 10, false, Mode2Quiet, kindOf("2  "), 0, {}},
    {sbdmex, 24, true, DmeXQuiet, kindOf("X  "), 0, {}}, // 12 us
    {sbdmey, 72, true, DmeYQuiet, kindOf("Y  "), 0, {}}, // 36 us
    {sb10, 19, false, Code3K1Quiet, kindOf("1K "), 35, kindOf("1A ")},
    {sb14, 28, false, Code3K2Quiet, kindOf("2K "), 70, kindOf("2C ")},
    {sb23, 46, false, Code3K3Quiet, kindOf("3K "), 0, {}},
    {sb19, 38, false, Code3K4Quiet, kindOf("4K "), 0, {}},
};

static inline bool tryPair(const Group& g, const PairTemplate& t, Classification& c) {
    const int second = g.m[t.pulseAt];
    if (t.pulseAtLowPasses ? second < g.low : second <= g.low) return false;
    if (!g.allQuiet(t.quiet)) return false;
    c.kind = t.markAt != 0 && g.pulse(t.markAt) ? t.markKind : t.kind;
    c.show = true;
    return true;
}

// ---- Templates 12 to 15: UVD replies ----

constexpr uint8_t K1Pulses[] = {28, 45, 61, 85};
constexpr uint8_t K1Quiet[] = {4,  6,  8,  10, 14, 16, 18, 20, 22, 24, 32, 34, 36, 38,
                               40, 49, 53, 57, 65, 69, 73, 75, 77, 79, 81, 83, 87, 89};
constexpr uint8_t K2Pulses[] = {22, 50, 66, 82};
constexpr uint8_t K2Quiet[] = {4,  6,  8,  10, 14, 16, 18, 26, 28, 30, 32, 34, 36,
                               38, 40, 42, 44, 46, 54, 58, 62, 70, 74, 78, 86};
constexpr uint8_t K3Pulses[] = {36, 56, 80, 88};
constexpr uint8_t K3Quiet[] = {4,  8,  10, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 40, 42,  44,
                               46, 48, 50, 52, 60, 64, 68, 72, 76, 84, 86, 90, 92, 96, 100, 102};
constexpr uint8_t K4Pulses[] = {44};
constexpr uint8_t K4Quiet[] = {2,  4,  8,  10, 14, 16, 18, 20, 22, 24, 26,
                               28, 30, 32, 34, 36, 38, 40, 42, 46, 48, 50};

// The first three pulses give amp1..amp3 (0 where the reply has fewer); the
// quiet lists run in rising order, so their last entry is the furthest read.
struct ReplyTemplate {
    ModeButton button;
    Positions pulses;
    Positions quiet;
    Kind kind;
    int codeStart; // samples after the candidate where the ten-digit code begins
};

constexpr ReplyTemplate ReplyTemplates[] = {
    {sb3k1, K1Pulses, K1Quiet, kindOf("K1 "), 93},
    {sb3k2, K2Pulses, K2Quiet, kindOf("K2 "), 90},
    {sb3k3, K3Pulses, K3Quiet, kindOf("K3 "), 102},
    {sb3k4, K4Pulses, K4Quiet, kindOf("K4 "), 52},
};

static inline int ampAt(const Group& g, const ReplyTemplate& t, size_t i) {
    return i < t.pulses.size() ? g.m[t.pulses[i]] : 0;
}

static inline bool tryReply(const uint16_t* mag, int k, const Group& g, const ReplyTemplate& t,
                            Classification& c, UvdState& uvd, UvdHits& hits) {
    if (!g.pulse(t.pulses[0])) return false;
    // Only K3's 102 can pass the page end (candidate 1,023,898 -> 1,024,000),
    // and a position outside the page fails its test.
    if (k + t.quiet.back() >= PageSamples) return false;
    if (!g.allPulse(t.pulses.subspan(1)) || !g.allQuiet(t.quiet)) return false;
    uvd.amp1 = ampAt(g, t, 0);
    uvd.amp2 = ampAt(g, t, 1);
    uvd.amp3 = ampAt(g, t, 2);
    c.kind = t.kind;
    DecodeUvdCode(mag, k + t.codeStart, g.low, uvd, hits);
    c.show = true;
    return true;
}

} // namespace

void ClassifyCandidate(const uint16_t* mag, int k, int thr, int low, const DecoderInputs& in,
                       Classification& c, UvdState& uvd, UvdHits& hits) {
    const Group g{mag + k, low};
    const bool callButtons = in.down(sballcall) || in.down(sbrollcall);
    if (callButtons || in.down(sbmodea)) tryInterrogation(g, thr, Mode3A, in, c);
    if (c.show) return;
    if (callButtons || in.down(sbmodec)) tryInterrogation(g, thr, ModeC, in, c);
    if (c.show) return;
    if (in.down(sbmodes)) tryModeS(g, thr, c);
    if (c.show) return;
    for (const PairTemplate& t : PairTemplates)
        if (in.down(t.button) && tryPair(g, t, c)) return;
    for (const ReplyTemplate& t : ReplyTemplates)
        if (in.down(t.button) && tryReply(mag, k, g, t, c, uvd, hits)) return;
}

} // namespace veltrax
