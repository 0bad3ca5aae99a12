/*
 * Checks how ClassifyCandidate names a group of pulses on a sample page, and what it leaves in the
 * decode state and counters when the group carries a code. Shapes holds the expected templates as
 * offsets from the candidate; some tests walk it whole, others pick rows by name through shape().
 * A test writes a group into the fixture's page, calls classify() with a button mask and compares
 * the kind text and, in most tests, the show flag. One page serves a whole test, so clear() has to
 * run between cases, or pulses of one case would stand in the next.
 */
#include "decoder/templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltrax {
namespace {

// thr 30 gives low 15 (thr div 2 between 15 and 44).
constexpr int Thr = 30;
constexpr int Low = 15;
// Above Low, so it counts as a pulse in each template at the default thresholds.
constexpr uint16_t PulseLevel = 60;
// Far enough from both page ends for the largest offset, 102, and for a code of 640 samples after
// it.
constexpr int MidPage = 1000;
constexpr int LastCandidate = PageSamples - 102; // 1,023,898, reached by the peak rule

using Offsets = std::vector<int>;

// Both ends are included when they have the same parity: steps(5, 9) gives 5, 7, 9. With from
// above to the result is empty.
Offsets steps(int from, int to) {
    Offsets v;
    for (int n = from; n <= to; n += 2)
        v.push_back(n);
    return v;
}

Offsets join(std::initializer_list<Offsets> parts) {
    Offsets v;
    for (const Offsets& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// A ModeButton value is a bit position, not a mask. An empty list gives 0, which means no button
// is pressed.
uint32_t buttons(std::initializer_list<ModeButton> bs) {
    uint32_t mask = 0;
    for (const ModeButton b : bs)
        mask |= 1u << b;
    return mask;
}

// Kind texts are three characters wide and padded with blanks, so expected values must keep their
// trailing blanks.
std::string kindOf(const Classification& c) {
    return std::string(kindText(c.kind));
}

// The groups of the templates as pulses and quiet positions after the
// candidate, written down from the table of templates.
struct Shape {
    const char* name;
    uint32_t button;    // pressed to name the group
    // Mode 3/A and Mode C also run under sballcall and sbrollcall, so clearing their own button
    // alone would not switch them off.
    uint32_t enabledBy; // every button that runs the template
    // The candidate's own pulse at offset 0 is not listed; writeGroup adds it.
    Offsets pulses;
    // A level here must stay strictly below low; low itself already rejects the group.
    Offsets quiet;
    // Order matters where the list has three entries: [0] is P2 and [1] is the first of the two
    // neighbouring samples that FourthPulsePicksTheLetter writes.
    Offsets readForKind;   // read only to choose between kinds
    bool pulseAtLowPasses; // the DME second pulse
    const char* kind;      // with P2 at 0 and no further pulse
};

// An offset from 1 to 102 that is in none of a row's three lists is claimed to be unread, and
// ReadOnlyTheirListedPositions tests that claim. Adding a position the template does not read, or
// leaving out one it does, therefore makes a test fail.
const Shape Shapes[] = {
    {"Mode 3/A",
     buttons({sbmodea}),
     buttons({sbmodea, sballcall, sbrollcall}),
     {16},
     {7, 8, 10, 12, 14},
     {4, 20, 21},
     false,
     "A- "},
    {"Mode C",
     buttons({sbmodec}),
     buttons({sbmodec, sballcall, sbrollcall}),
     {42},
     join({{7, 8}, steps(10, 40), {44}}),
     {4, 46, 47},
     false,
     "C- "},
    {"Mode 1",
     buttons({sbmode1}),
     buttons({sbmode1}),
     {6},
     {2, 4, 8, 10, 12, 14},
     {},
     false,
     "1  "},
    {"Mode 2",
     buttons({sbmode2}),
     buttons({sbmode2}),
     {10},
     {2, 4, 6, 8, 12, 14},
     {},
     false,
     "2  "},
    {"DME X",
     buttons({sbdmex}),
     buttons({sbdmex}),
     {24},
     join({steps(4, 20), steps(28, 34)}),
     {},
     true,
     "X  "},
    {"DME Y",
     buttons({sbdmey}),
     buttons({sbdmey}),
     {72},
     join({steps(4, 20), steps(28, 36), steps(40, 70)}),
     {},
     true,
     "Y  "},
    {"3K1", buttons({sb10}), buttons({sb10}), {19}, {5, 7, 9, 11, 13, 15, 18}, {35}, false, "1K "},
    {"3K2", buttons({sb14}), buttons({sb14}), {28}, steps(5, 25), {70}, false, "2K "},
    {"3K3",
     buttons({sb23}),
     buttons({sb23}),
     {46},
     join({steps(5, 21), steps(27, 43)}),
     {},
     false,
     "3K "},
    {"3K4", buttons({sb19}), buttons({sb19}), {38}, steps(5, 35), {}, false, "4K "},
    {"K1",
     buttons({sb3k1}),
     buttons({sb3k1}),
     {28, 45, 61, 85},
     join({{4, 6, 8, 10},
           steps(14, 24),
           steps(32, 40),
           {49, 53, 57, 65, 69, 73, 75, 77, 79, 81, 83, 87, 89}}),
     {},
     false,
     "K1 "},
    {"K2",
     buttons({sb3k2}),
     buttons({sb3k2}),
     {22, 50, 66, 82},
     join({{4, 6, 8, 10, 14, 16, 18}, steps(26, 46), {54, 58, 62, 70, 74, 78, 86}}),
     {},
     false,
     "K2 "},
    {"K3",
     buttons({sb3k3}),
     buttons({sb3k3}),
     {36, 56, 80, 88},
     join({{4, 8, 10},
           steps(14, 32),
           steps(40, 52),
           {60, 64, 68, 72, 76, 84, 86, 90, 92, 96, 100, 102}}),
     {},
     false,
     "K3 "},
    {"K4",
     buttons({sb3k4}),
     buttons({sb3k4}),
     {44},
     join({{2, 4, 8, 10}, steps(14, 42), {46, 48, 50}}),
     {},
     false,
     "K4 "},
};

// Throws on an unknown name, so a misspelt row fails its test instead of running with another
// template.
const Shape& shape(std::string_view name) {
    for (const Shape& s : Shapes)
        if (name == s.name) return s;
    throw std::invalid_argument(std::string(name));
}

// One page per test; each case puts back to 0 what it wrote.
class Templates : public ::testing::Test {
  protected:
    std::vector<uint16_t> page_ = std::vector<uint16_t>(PageSamples, 0);
    // Page indexes to reset. Undoing just these avoids refilling the whole page after each small
    // case.
    std::vector<int> written_;

    // There is no bounds check: k + n must lie inside the page and level must fit 16 bits. Writing
    // the same place twice is harmless, as clear() merely zeroes it twice.
    void set(int k, int n, int level) {
        page_[k + n] = static_cast<uint16_t>(level);
        written_.push_back(k + n);
    }
    void clear() {
        for (const int i : written_)
            page_[i] = 0;
        written_.clear();
    }
    void writeGroup(int k, const Offsets& pulses, int level = PulseLevel) {
        set(k, 0, level);
        for (const int n : pulses)
            set(k, n, level);
    }
    // Ten hex digits read the same by both readings of the code reader.
    void writeCode(int start, std::string_view digits) {
        // A digit takes 64 samples, four slots of 16 with the lowest bit first. A 1 puts the pulse
        // in the first half of its slot, a 0 in the second half, 8 samples later. For '2' the
        // pulses stand at 8, 16, 40 and 56. The last sample written is 64 x 9 + 16 x 3 + 8 = 632.
        for (int g = 0; g < 10; ++g) {
            // Converts decimal characters only, and ten of them must be present; the letters A to
            // F would give wrong bits.
            const int v = digits[g] - '0';
            for (int n = 0; n < 4; ++n) {
                const bool one = (v >> n) & 1;
                set(start, 64 * g + 16 * n, one ? 100 : 0);
                set(start, 64 * g + 16 * n + 8, one ? 0 : 100);
            }
        }
    }
    // low is passed beside thr and not derived from it, so a caller that changes thr must supply
    // the matching low itself.
    Classification classify(int k, uint32_t modeButtons, int thr, int low, UvdState& uvd,
                            UvdHits& hits) {
        DecoderInputs in;
        in.thr = thr;
        in.modeButtons = modeButtons;
        Classification c;
        ClassifyCandidate(page_.data(), k, thr, low, in, c, uvd, hits);
        return c;
    }
    // For tests that look at kind and show alone; the decode state and counters start fresh and
    // are dropped.
    Classification classify(int k, uint32_t modeButtons, int thr = Thr, int low = Low) {
        UvdState uvd;
        UvdHits hits{};
        return classify(k, modeButtons, thr, low, uvd, hits);
    }
};

TEST_F(Templates, NameTheirGroupOnlyWhenEnabled) {
    // Sets bits 0 to ModeButtonCount - 1.
    const uint32_t everyButton = (1u << ModeButtonCount) - 1;
    // The second place puts offset 102 on the last sample of the page. The replies have no room
    // for their code there, yet must still be named and shown.
    for (const int k : {MidPage, PageSamples - 103}) {
        for (const Shape& s : Shapes) {
            writeGroup(k, s.pulses);
            const Classification named = classify(k, s.button);
            EXPECT_EQ(kindOf(named), s.kind) << s.name << " at " << k;
            EXPECT_TRUE(named.show) << s.name << " at " << k;
            // The pulses are still on the page, so a name here would mean that a template ran
            // without its button.
            const Classification none = classify(k, 0);
            EXPECT_EQ(kindOf(none), ".  ") << s.name;
            EXPECT_FALSE(none.show) << s.name;
            // Other templates may claim the group (a K1 reply is also a 3K2 code).
            EXPECT_NE(kindOf(classify(k, everyButton & ~s.enabledBy)), s.kind) << s.name;
            clear();
        }
    }
}

// Complements the test above: there the unlisted positions are 0, here they are 200. Keeping the
// same kind under both levels shows that they serve neither as required pulses nor as quiet
// positions.
TEST_F(Templates, ReadOnlyTheirListedPositions) {
    for (const int k : {MidPage, PageSamples - 103}) {
        for (const Shape& s : Shapes) {
            writeGroup(k, s.pulses);
            for (int n = 1; n <= 102; ++n) {
                const auto listed = [n](const Offsets& v) {
                    return std::find(v.begin(), v.end(), n) != v.end();
                };
                // The positions in readForKind stay at 0, since a level there would change the
                // kind and hide what is being tested.
                if (!listed(s.pulses) && !listed(s.quiet) && !listed(s.readForKind)) set(k, n, 200);
            }
            EXPECT_EQ(kindOf(classify(k, s.button)), s.kind) << s.name << " at " << k;
            clear();
        }
    }
}

// With low at 15, a quiet position passes at 14 and fails at 15, and an ordinary pulse fails at 15
// and passes at 16. The DME second pulse passes at 15 and fails at 14.
TEST_F(Templates, LevelEqualToLowFailsExceptTheDmeSecondPulse) {
    for (const Shape& s : Shapes) {
        writeGroup(MidPage, s.pulses);
        // {offset, level, still named}
        struct Case {
            int n;
            int level;
            bool named;
        };
        std::vector<Case> cases;
        for (const int n : s.quiet)
            cases.push_back({n, Low, false}), cases.push_back({n, Low - 1, true});
        for (const int n : s.pulses) {
            cases.push_back({n, Low, s.pulseAtLowPasses});
            // The second case lies on the other side of the border: 16 and named for an ordinary
            // pulse, 14 and not named for the DME one.
            cases.push_back({n, s.pulseAtLowPasses ? Low - 1 : Low + 1, !s.pulseAtLowPasses});
        }
        for (const Case& c : cases) {
            // Written past set(), so the old level, 60 for a pulse or 0 for a quiet position, must
            // be put back by hand. Otherwise the next case would differ from the template in two
            // places.
            const int before = page_[MidPage + c.n];
            page_[MidPage + c.n] = static_cast<uint16_t>(c.level);
            const Classification got = classify(MidPage, s.button);
            EXPECT_EQ(kindOf(got), c.named ? s.kind : ".  ")
                << s.name << " at " << c.n << " = " << c.level;
            EXPECT_EQ(got.show, c.named) << s.name << " at " << c.n << " = " << c.level;
            page_[MidPage + c.n] = static_cast<uint16_t>(before);
        }
        clear();
    }
}

// Strictly between the borders gives "=", below them "-", above them "+", and a level exactly on a
// border leaves the mark blank. So 46 and 54 are "A= ", 44 is "A- ", 56 is "A+ " and 45 is "A  ".
TEST_F(Templates, P2MarkIsGradedAgainstThr) {
    // thr 50 gives low 32 ((thr div 3) x 2); P2 borders at 45 and 55.
    // {template, level at 4, kind}
    const struct {
        const char* name;
        int p2;
        const char* kind;
    } rows[] = {
        {"Mode 3/A", 47, "A= "}, {"Mode 3/A", 46, "A= "}, {"Mode 3/A", 54, "A= "},
        {"Mode 3/A", 44, "A- "}, {"Mode 3/A", 56, "A+ "}, {"Mode 3/A", 45, "A  "},
        {"Mode 3/A", 55, "A  "}, {"Mode C", 0, "C- "},    {"Mode C", 45, "C  "},
        {"Mode C", 50, "C= "},   {"Mode C", 200, "C+ "},
    };
    for (const auto& r : rows) {
        const Shape& s = shape(r.name);
        writeGroup(MidPage, s.pulses, 100);
        set(MidPage, 4, r.p2);
        EXPECT_EQ(kindOf(classify(MidPage, s.button, 50, 32)), r.kind) << r.name << " " << r.p2;
        clear();
    }
}

// The two samples decide together. With low at 15, levels 16/14 give the small letter, 16/15 give
// "s", 15/15 keep the capital and 14/16 leave a blank. The buttons then decide show: the capital
// needs its own button, the small letter shows under sballcall but not sbrollcall, and "s" shows
// under either of these but not under sbmodea.
TEST_F(Templates, FourthPulsePicksTheLetter) {
    const uint32_t allThree = buttons({sbmodea, sbmodec, sballcall, sbrollcall});
    // {template, level at P3 + 2 us, at P3 + 2.5 us, buttons down, kind, show}
    const struct {
        const char* name;
        int a, b;
        uint32_t down;
        const char* kind;
        bool show;
    } rows[] = {
        {"Mode 3/A", Low, Low, buttons({sbmodea}), "A- ", true}, // equal to low: no pulse
        {"Mode 3/A", 0, 0, buttons({sballcall}), "A- ", false},  // its button is up
        {"Mode 3/A", Low + 1, 0, buttons({sballcall}), "a- ", true},
        {"Mode 3/A", Low + 1, Low - 1, buttons({sbrollcall}), "a- ", false},
        {"Mode 3/A", Low + 1, Low, buttons({sballcall}), "s- ", true}, // equal to low: a pulse
        {"Mode 3/A", Low, Low + 1, buttons({sbrollcall}), "s- ", true},
        {"Mode 3/A", 40, 40, buttons({sbmodea}), "s- ", false},
        {"Mode 3/A", Low - 1, Low + 1, allThree, " - ", false}, // no letter
        {"Mode C", 0, 0, buttons({sbmodec}), "C- ", true},
        {"Mode C", 0, 0, buttons({sbrollcall}), "C- ", false},
        {"Mode C", Low + 1, 0, buttons({sballcall}), "c- ", true},
        {"Mode C", 40, 40, buttons({sbrollcall}), "s- ", true},
        {"Mode C", Low - 1, Low + 1, allThree, " - ", false},
    };
    for (const auto& r : rows) {
        const Shape& s = shape(r.name);
        // 20 for Mode 3/A and 46 for Mode C, 4 samples after the pulse at 16 or 42.
        const int fourth = s.readForKind[1];
        writeGroup(MidPage, s.pulses);
        set(MidPage, fourth, r.a);
        set(MidPage, fourth + 1, r.b);
        const Classification c = classify(MidPage, r.down);
        EXPECT_EQ(kindOf(c), r.kind) << r.name << " " << r.a << "/" << r.b;
        EXPECT_EQ(c.show, r.show) << r.name << " " << r.a << "/" << r.b;
        clear();
    }
}

// P2 must lie within thr - 10 to thr + 10, and the samples at 8 to 18 must reach thr - 10; with
// thr 30 that means 20 to 40, and at least 20. The samples at 40 to 48 then choose the kind: "S> "
// if they all reach thr - 10, "S< " if one falls short.
TEST_F(Templates, ModeSWindowAgainstThr) {
    // Not an offset; marks a row without a dip.
    constexpr int none = -1;
    // {thr, level at 4, levels 8..18, levels 40..48, one offset set to dip, dip level, kind}
    const struct {
        int thr;
        int p2, stand, longStand;
        int dipAt, dip;
        const char* kind;
    } rows[] = {
        {30, 30, 30, 30, none, 0, "S> "},
        {30, 20, 20, 20, none, 0, "S> "}, // all at thr - 10
        {30, 40, 20, 20, none, 0, "S> "}, // P2 at thr + 10
        {30, 19, 30, 30, none, 0, ".  "},
        {30, 41, 30, 30, none, 0, ".  "},
        {30, 30, 30, 30, 8, 19, ".  "},
        {30, 30, 30, 30, 18, 19, ".  "},
        {30, 30, 30, 30, 40, 19, "S< "},
        {30, 30, 30, 30, 44, 19, "S< "},
        {30, 30, 30, 30, 48, 19, "S< "},
        {30, 30, 30, 0, none, 0, "S< "},
        {30, 30, 30, 30, 6, 0, "S> "}, // not read
        {30, 30, 30, 30, 20, 0, "S> "},
        {30, 30, 30, 30, 38, 0, "S> "},
        {30, 30, 30, 30, 50, 0, "S> "},
        {10, 0, 0, 0, none, 0, "S> "}, // thr 10: a group of zeros passes
        {10, 20, 0, 0, none, 0, "S> "},
        {10, 21, 0, 0, none, 0, ".  "},
    };
    for (const auto& r : rows) {
        set(MidPage, 0, r.thr);
        set(MidPage, 4, r.p2);
        // The odd offsets between these stay 0, below the 20 needed at thr 30, so a pass also
        // shows that they are not read.
        for (const int n : steps(8, 18))
            set(MidPage, n, r.stand);
        for (const int n : steps(40, 48))
            set(MidPage, n, r.longStand);
        // Must follow the two loops, which would otherwise overwrite the dip.
        if (r.dipAt != none) set(MidPage, r.dipAt, r.dip);
        // Mode S reads no low.
        const Classification c = classify(MidPage, buttons({sbmodes}), r.thr, Low);
        EXPECT_EQ(kindOf(c), r.kind) << r.thr << " " << r.p2 << " dip at " << r.dipAt;
        EXPECT_EQ(c.show, r.kind[0] == 'S');
        clear();
    }
}

// The further pulse has to be strictly above low: at 16 a 3K1 group becomes "1A ", at 15 it stays
// "1K ".
TEST_F(Templates, UvdCodesPickTheirSecondKind) {
    // {template, offset of the further pulse, its level, kind}
    const struct {
        const char* name;
        int at;
        int level;
        const char* kind;
    } rows[] = {
        {"3K1", 35, Low + 1, "1A "},
        {"3K1", 35, Low, "1K "},
        {"3K2", 70, Low + 1, "2C "},
        {"3K2", 70, Low, "2K "},
    };
    for (const auto& r : rows) {
        const Shape& s = shape(r.name);
        writeGroup(MidPage, s.pulses);
        set(MidPage, r.at, r.level);
        EXPECT_EQ(kindOf(classify(MidPage, s.button)), r.kind) << r.name << " " << r.level;
        clear();
    }
}

// The amplitudes are the levels of the first three pulses after the candidate, whose own level of
// 60 is not among them. K4 has a single such pulse, so its amp2 and amp3 must come back as 0.
TEST_F(Templates, UvdRepliesTakeAmplitudesAndReadTheirCode) {
    // {template, code start after the candidate, amp1, amp2, amp3}; the reply's
    // pulses stand at 70, 80, 90, 100 in their listed order.
    const struct {
        const char* name;
        int codeStart;
        int amp1, amp2, amp3;
    } rows[] = {
        {"K1", 93, 70, 80, 90},
        {"K2", 90, 70, 80, 90},
        {"K3", 102, 70, 80, 90},
        {"K4", 52, 70, 0, 0},
    };
    for (const auto& r : rows) {
        const Shape& s = shape(r.name);
        set(MidPage, 0, PulseLevel);
        for (size_t i = 0; i < s.pulses.size(); ++i)
            set(MidPage, s.pulses[i], 70 + 10 * int(i));
        // An even first digit keeps K3's quiet 102, the code's first sample, low.
        writeCode(MidPage + r.codeStart, "2468024680");
        UvdState uvd;
        // A value no pulse has, so an amplitude left over from before would be noticed.
        uvd.amp1 = uvd.amp2 = uvd.amp3 = 99;
        UvdHits hits{};
        const Classification c = classify(MidPage, s.button, Thr, Low, uvd, hits);
        EXPECT_EQ(kindOf(c), s.kind);
        EXPECT_TRUE(c.show) << r.name;
        EXPECT_EQ(uvd.amp1, r.amp1) << r.name;
        EXPECT_EQ(uvd.amp2, r.amp2) << r.name;
        EXPECT_EQ(uvd.amp3, r.amp3) << r.name;
        EXPECT_EQ(uvd.abtext.view(), "A:24680 24680 - B:24680 24680 ****") << r.name;
        EXPECT_EQ(uvd.uvdcode.view(), "24680") << r.name;
        // The first count is for decoded codes, the last for codes with four stars. The
        // parentheses keep the macro from splitting its argument at the commas in the braces.
        EXPECT_EQ(hits, (UvdHits{1, 0, 0, 1})) << r.name;
        clear();
    }
}

// The template and its code have separate limits. A K1 at PageSamples - 93 - 639 is named although
// its code, starting at PageSamples - 639, is one sample too long for the page. K3 at
// LastCandidate is not named, although its pulses, the last at 88, are all on the page.
TEST_F(Templates, UvdRepliesNearThePageEnd) {
    // {template, candidate, code written at its start, kind, show, marks, uvdcode}
    const struct {
        const char* name;
        int k;
        bool code;
        const char* kind;
        bool show;
        int marks;
        const char* uvdcode;
    } rows[] = {
        {"K1", PageSamples - 93 - 640, true, "K1 ", true, 4, "24680"},  // code just fits
        {"K1", PageSamples - 93 - 639, false, "K1 ", true, 3, "55555"}, // too near: not read
        {"K3", LastCandidate - 1, false, "K3 ", true, 3, "55555"},      // 102 is the last sample
        {"K3", LastCandidate, false, ".  ", false, 3, "55555"},         // 102 is past the end
    };
    for (const auto& r : rows) {
        const Shape& s = shape(r.name);
        writeGroup(r.k, s.pulses);
        // 93 is K1's code start; a row for another template that sets code would need its own.
        if (r.code) writeCode(r.k + 93, "2468024680");
        UvdState uvd;
        // Seeds an earlier result, to show that a code that is not read leaves text, code, marks
        // and counters as they were.
        uvd.abtext.assign("earlier");
        uvd.uvdcode.assign("55555");
        uvd.marks = 3;
        UvdHits hits{5, 0, 5, 0};
        const Classification c = classify(r.k, s.button, Thr, Low, uvd, hits);
        EXPECT_EQ(kindOf(c), r.kind) << r.name << " at " << r.k;
        EXPECT_EQ(c.show, r.show) << r.name << " at " << r.k;
        // Amplitudes are taken once the template matches, even if the code is not read.
        EXPECT_EQ(uvd.amp1, r.show ? PulseLevel : 0) << r.name << " at " << r.k;
        EXPECT_EQ(uvd.marks, r.marks) << r.name << " at " << r.k;
        EXPECT_EQ(uvd.uvdcode.view(), r.uvdcode) << r.name << " at " << r.k;
        EXPECT_EQ(uvd.abtext.view() == "earlier", !r.code) << r.name << " at " << r.k;
        EXPECT_EQ(hits, (r.code ? UvdHits{6, 0, 5, 1} : UvdHits{5, 0, 5, 0})) << r.name;
        clear();
    }
}

// A kind that is found but not shown does not end the search. Pulses at 16 and 46 fit both Mode
// 3/A and 3K3, because neither template reads the other's pulse. Under sballcall "A- " is not
// shown and 3K3 replaces it; under sbmodea it is shown and stays. If no later template matches,
// the unshown kind remains.
TEST_F(Templates, LaterMatchReplacesAnUnshownInterrogationKind) {
    // thr 10 gives low 6 ((thr div 4) x 3), and Mode S then passes a group of zeros.
    // {buttons down, thr, low, pulses, kind, show}
    const struct {
        uint32_t down;
        int thr, low;
        Offsets pulses;
        const char* kind;
        bool show;
    } rows[] = {
        {buttons({sballcall, sb23}), Thr, Low, {16, 46}, "3K ", true}, // "A- " unshown, then 3K3
        {buttons({sbmodea, sb23}), Thr, Low, {16, 46}, "A- ", true},   // shown: the chain ends
        {buttons({sballcall, sbmodes}), 10, 6, {16}, "S> ", true},
        {buttons({sballcall, sb3k4}), Thr, Low, {16}, "A- ", false}, // nothing later matches
    };
    for (const auto& r : rows) {
        writeGroup(MidPage, r.pulses);
        const Classification c = classify(MidPage, r.down, r.thr, r.low);
        EXPECT_EQ(kindOf(c), r.kind) << r.down;
        EXPECT_EQ(c.show, r.show) << r.down;
        clear();
    }
}

} // namespace
} // namespace veltrax
