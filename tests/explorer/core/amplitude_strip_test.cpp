// The amplitude strip: span and geometry, marker distance, the reply decode
// with its three placements, strip clicks and the picture's drawing order.

#include "explorer/core/amplitude_strip.h"

#include "base/page.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace veltrax {
namespace {

// The WHT cursor's row in these tests: strip row 100 at zoom position 1 is
// data row 64 + 50 + 1 = 115.
constexpr int StripY = 100, ZoomPos = 1, ReplyRow = 115;
constexpr int Squelch = 20, Amplitude = 100;

enum Slot { F1, C1, A1, C2, A2, C4, A4, X, B1, D1, B2, D2, B4, D4, F2 };
// The two samples (relative to the reply's first) that each slot's value weighs.
constexpr int SlotSample[15] = {0, 2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 32, 35, 38, 41};

struct Rig {
    std::unique_ptr<Page> page = std::make_unique<Page>();

    uint16_t& sample(int row, int col) {
        return (*page)[static_cast<size_t>(row * RasterColumns + col)];
    }
    // A reply starting at sample `first` of ReplyRow (continuing into the next
    // row): both samples of each slot given at Amplitude, F1 on its first
    // sample only, so that a placement one sample off loses it.
    void reply(int first, std::initializer_list<Slot> slots) {
        auto at = [&](int i) -> uint16_t& {
            const int n = ReplyRow * RasterColumns + first + i;
            return (*page)[static_cast<size_t>(n)];
        };
        at(0) = Amplitude;
        for (Slot s : slots) {
            at(SlotSample[s]) = Amplitude;
            at(SlotSample[s] + 1) = Amplitude;
        }
    }
};

TEST(StripSpan, TableAndLabels) {
    const struct {
        int position;
        double span;
        const char *top, *threeQuarters, *half, *quarter;
    } rows[] = {
        {5, 256, "256", "192", "128", "64"},
        {6, 128, "128", "96", "64", "32"},
        {7, 64, "64", "48", "32", "16"},
        {8, 32, "32", "24", "16", "8"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(stripSpan(r.position), r.span);
        const SpanLabels l = spanLabels(r.position);
        EXPECT_EQ(l.top, r.top);
        EXPECT_EQ(l.threeQuarters, r.threeQuarters);
        EXPECT_EQ(l.half, r.half);
        EXPECT_EQ(l.quarter, r.quarter);
    }
}

TEST(StripGeometry, LevelToY) {
    const struct {
        double level;
        int spanPosition, y; // for H = 100
    } rows[] = {
        {20, 8, 38},                // 62.5 rounds to 62
        {256, 5, 0},                // reaches the top edge
        {64, 8, -100},              // leaves the image at the top
        {0, 5, 100},   {32, 5, 88}, // 12.5 rounds to 12
        {96, 5, 62},                // 37.5 rounds to 38
        {1, 8, 97},
    };
    for (const auto& r : rows)
        EXPECT_EQ(levelY(r.level, StripHeightPx, stripSpan(r.spanPosition)), r.y) << r.level;
}

TEST(StripGeometry, ColumnToSample) {
    Rig rig;
    const struct {
        int x, stripY, zoomPos;
        int row, col; // of the page sample the column shows
    } rows[] = {
        {0, 0, 0, 1, 0},          {1, 0, 0, 1, 0},
        {999, 0, 0, 1, 499},      {1000, 0, 0, 2, 0}, // past the row: the next row's first sample
        {-2, 2, 0, 1, 499},                           // before it: the previous row's last sample
        {600, 100, 1, 115, 300},  {998, 511, 28, 2047, 499},
        {1000, 511, 28, 2047, 0}, // past the page: row 2,047
    };
    for (const auto& r : rows) {
        rig.page->fill(0);
        rig.sample(r.row, r.col) = 77;
        EXPECT_EQ(stripValue(rig.page->data(), r.x, r.stripY, r.zoomPos), 77) << r.x;
    }
    EXPECT_EQ(stripValue(rig.page->data(), -2, 0, 0), 0); // before the page
    EXPECT_EQ(stripValue(nullptr, 600, 100, 1), 0);
}

TEST(StripGeometry, MarkerDistanceText) {
    const struct {
        int m1, m2;
        const char* text;
    } rows[] = {
        {100, 300, "0.05 ms"}, {300, 100, "0.05 ms"}, {1, 2, "0.00025 ms"},
        {5, 5, "0 ms"},        {1, 999, "0.2495 ms"}, {10, 4010, "1 ms"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(markerDistanceText(r.m1, r.m2), r.text);
}

TEST(ReplyPulses, WeightedPairsDividedByEightWithTheFractionDropped) {
    ReplySamples ramp{}, ramp8{};
    for (int i = 0; i < ReplySampleCount; ++i)
        ramp[static_cast<size_t>(i)] = i, ramp8[static_cast<size_t>(i)] = 8 * i;
    const ReplyPulses p = replyPulseValues(ramp), p8 = replyPulseValues(ramp8);
    const struct {
        Slot slot;
        int fromRamp, fromRamp8; // s_i = i, s_i = 8 i
    } rows[] = {
        {F1, 0, 1},    {C1, 2, 22},   {A4, 17, 142}, {X, 20, 166},
        {B1, 23, 186}, {D4, 38, 306}, {F2, 41, 330},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(p[r.slot], r.fromRamp) << r.slot;
        EXPECT_EQ(p8[r.slot], r.fromRamp8) << r.slot;
    }
}

TEST(ReplyPulses, FramingAndCodePulsesAgainstTheSquelch) {
    const struct {
        int f1, x, f2, a4; // pulse values
        bool framed;
        uint16_t a;
    } rows[] = {
        {20, 0, 20, 20, true, 0},  // framing at the squelch passes, a code pulse there is absent
        {20, 20, 20, 21, true, 4}, // X at the squelch is still empty
        {19, 0, 50, 50, false, 4}, {50, 0, 19, 50, false, 4}, {50, 21, 50, 50, false, 4},
    };
    for (const auto& r : rows) {
        ReplyPulses p{};
        p[F1] = r.f1, p[X] = r.x, p[F2] = r.f2, p[A4] = r.a4;
        EXPECT_EQ(replyFramed(p, Squelch), r.framed) << r.f1 << " " << r.x << " " << r.f2;
        EXPECT_EQ(replyCode(p, Squelch).a, r.a);
    }
}

TEST(ReplyDecodeTest, CodesAndFlightLevels) {
    const struct {
        std::initializer_list<Slot> slots; // besides F1 and F2
        const char *modeA, *modeC;
    } rows[] = {
        {{A1, A2, A4, B1, B2, B4}, "Mode A: 7700", "Mode C: ---"}, // C 0 is invalid
        {{}, "Mode A: 0000", "Mode C: ---"},
        {{A1, A4, B1, C2, D4}, "Mode A: 5124", "Mode C: FL350"}, // 35,000 ft
        {{A2, A4, B1, B4, C2}, "Mode A: 6520", "Mode C: FL100"},
        {{B2, B4, C1, C2}, "Mode A: 0630", "Mode C: FL001"}, // 100 ft
        {{B2, B4, C2}, "Mode A: 0620", "Mode C: FL000"},     // 0 ft
        {{C4}, "Mode A: 0040", "Mode C: ---"},               // -1,200 ft
    };
    for (const auto& r : rows) {
        Rig rig;
        rig.reply(100, r.slots);
        rig.reply(100, {F2});
        const ReplyDecode d = decodeReply(rig.page->data(), 200, StripY, ZoomPos, Squelch);
        EXPECT_TRUE(d.framed) << r.modeA;
        EXPECT_EQ(d.modeA, r.modeA);
        EXPECT_EQ(d.modeC, r.modeC);
    }
}

TEST(ReplyDecodeTest, ModeCLimits) {
    const struct {
        int32_t feet;
        const char* text;
    } rows[] = {
        {-100, "Mode C: ---"},  {0, "Mode C: FL000"},   {48900, "Mode C: FL489"},
        {49000, "Mode C: ---"}, {-9999, "Mode C: ---"}, {1200, "Mode C: FL012"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(modeCText(r.feet), r.text) << r.feet;
}

TEST(ReplyDecodeTest, ThreePlacementsInTheirOrder) {
    // The reply starts at sample 100 (column 200).
    const struct {
        int clickX;
        bool framed;
        int placementX;
    } rows[] = {
        {200, true, 200}, // the clicked sample
        {198, true, 200}, // one sample early: F1 falls to 100 / 8 there; one sample later passes
        {202, true, 200}, // one sample late: only one sample earlier passes
        {300, false, 0},  // none
    };
    for (const auto& r : rows) {
        Rig rig;
        rig.reply(100, {A1, A2, A4, B1, B2, B4, F2});
        const ReplyDecode d = decodeReply(rig.page->data(), r.clickX, StripY, ZoomPos, Squelch);
        EXPECT_EQ(d.framed, r.framed) << r.clickX;
        if (r.framed) {
            EXPECT_EQ(d.placementX, r.placementX) << r.clickX;
            EXPECT_EQ(d.modeA, "Mode A: 7700");
        } else {
            EXPECT_EQ(d.modeA, "Mode A:");
            EXPECT_EQ(d.modeC, "Mode C:");
        }
    }
}

TEST(ReplyDecodeTest, TheLastSamplesComeFromTheNextRow) {
    // Marker 1 at column 916: s42 is sample 500, the next row's first.
    Rig rig;
    rig.sample(ReplyRow, 458) = Amplitude; // F1
    EXPECT_FALSE(decodeReply(rig.page->data(), 916, StripY, ZoomPos, Squelch).framed);
    rig.sample(ReplyRow + 1, 0) = Amplitude; // F2's second sample: 2 x 100 / 8 = 25
    EXPECT_TRUE(decodeReply(rig.page->data(), 916, StripY, ZoomPos, Squelch).framed);
}

TEST(ReplyDecodeTest, NoDataDecodesOnlyWithSquelchZero) {
    EXPECT_FALSE(decodeReply(nullptr, 200, StripY, ZoomPos, Squelch).framed);
    const ReplyDecode d = decodeReply(nullptr, 200, StripY, ZoomPos, 0);
    EXPECT_EQ(d.modeA, "Mode A: 0000");
    EXPECT_EQ(d.modeC, "Mode C: ---");
}

TEST(StripClick, MarkersAndReadOuts) {
    Rig rig;
    rig.reply(100, {A1, A2, A4, B1, B2, B4, F2});
    const StripContext zoomOffline{
        .page = rig.page->data(), .live = false, .zoom = true, .squelch = Squelch};
    CursorState s;
    s.WhtStripY = StripY, s.WhtZoomPos = ZoomPos; // its row is read although WHT is unset

    EXPECT_TRUE(stripMouseDown(s, zoomOffline, MouseButton::Right, 300));
    EXPECT_EQ(s.StripMarker2X, 300);
    EXPECT_EQ(s.modeAText, "");

    EXPECT_TRUE(stripMouseDown(s, zoomOffline, MouseButton::Left, 198));
    EXPECT_EQ(s.StripMarker1X, 198); // where clicked, whichever placement decoded
    EXPECT_EQ(s.modeAText, "Mode A: 7700");
    EXPECT_EQ(s.modeCText, "Mode C: ---");

    EXPECT_TRUE(stripMouseDown(s, zoomOffline, MouseButton::Middle, 700));
    EXPECT_EQ(s.StripMarker1X, 700);
    EXPECT_EQ(s.modeAText, "Mode A:");

    for (const StripContext c : {StripContext{rig.page->data(), true, true, Squelch},
                                 StripContext{rig.page->data(), false, false, Squelch}}) {
        CursorState before = s;
        EXPECT_FALSE(stripMouseDown(s, c, MouseButton::Left, 200));
        EXPECT_FALSE(stripMouseDown(s, c, MouseButton::Right, 200));
        EXPECT_EQ(s.StripMarker1X, before.StripMarker1X);
        EXPECT_EQ(s.StripMarker2X, before.StripMarker2X);
        EXPECT_EQ(s.modeAText, before.modeAText);
    }
}

struct Expected {
    StripShape shape;
    Rgb colour;
};

void expectOrder(const std::vector<StripPrimitive>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t n = 0; n < want.size(); ++n) {
        EXPECT_EQ(got[n].shape, want[n].shape) << "item " << n;
        EXPECT_EQ(got[n].colour, want[n].colour) << "item " << n;
    }
}

// Fill, nine ticks at the bottom and the top, three dotted levels.
std::vector<Expected> background() {
    std::vector<Expected> e{{StripShape::Fill, StripBlack}};
    e.insert(e.end(), 18, {StripShape::Line, StripGrey});
    e.insert(e.end(), 3, {StripShape::DottedLine, StripGrey});
    return e;
}

TEST(StripPicture, DrawingOrderWithEverythingShown) {
    Rig rig;
    rig.sample(ReplyRow, 10) = 128;  // WHT row: stems at x 20 and 21
    rig.sample(64 * 3 + 6, 10) = 64; // RED row: strip row 10 at zoom position 3
    CursorState s;
    s.WhtTimeMs = 1, s.WhtStripY = StripY, s.WhtZoomPos = ZoomPos;
    s.RedTimeMs = 2, s.RedStripY = 10, s.RedZoomPos = 3;
    s.StripMarker1X = 100, s.StripMarker2X = 300;
    const StripInputs in{.page = rig.page->data(),
                         .heightPx = 100,
                         .spanPosition = 8,
                         .threshold = 20,
                         .squelch = 32};
    const std::vector<StripPrimitive> pic = stripPicture(s, in);

    std::vector<Expected> want = background();
    want.insert(want.end(), {{StripShape::Stems, StripWhite},
                             {StripShape::Stems, StripRed},
                             {StripShape::Line, StripCyan},
                             {StripShape::Line, StripCyan},
                             {StripShape::Line, StripMagenta},
                             {StripShape::Line, StripMagenta},
                             {StripShape::Text, StripWhite},
                             {StripShape::Line, StripGreen},
                             {StripShape::Line, StripCyan}});
    expectOrder(pic, want);
    if (pic.size() != want.size()) return;

    using P = std::vector<StripPoint>;
    EXPECT_EQ(pic[1].points, (P{{100, 100}, {100, 90}})); // first tick from the bottom
    EXPECT_EQ(pic[2].points, (P{{100, 0}, {100, 10}}));   // and from the top
    EXPECT_EQ(pic[18].points, (P{{900, 0}, {900, 10}}));
    EXPECT_EQ(pic[19].points, (P{{0, 25}, {1000, 25}}));
    EXPECT_EQ(pic[21].points, (P{{0, 75}, {1000, 75}}));
    const P& wht = pic[22].points;
    ASSERT_EQ(wht.size(), 1000u);
    EXPECT_EQ(wht[19], (StripPoint{19, 100}));
    EXPECT_EQ(wht[20], (StripPoint{20, -300})); // 128 at span 32: 400 px, beyond the top
    EXPECT_EQ(wht[21], (StripPoint{21, -300}));
    EXPECT_EQ(pic[23].points[20], (StripPoint{20, -100})); // RED: its own row
    EXPECT_EQ(pic[24].points, (P{{100, 100}, {100, 10}}));
    EXPECT_EQ(pic[25].points, (P{{100, 10}, {95, 0}, {105, 0}, {100, 10}}));
    EXPECT_EQ(pic[27].points, (P{{300, 10}, {295, 0}, {305, 0}, {300, 10}}));
    EXPECT_EQ(pic[28].text, "0.05 ms");
    EXPECT_EQ(pic[28].points, (P{{2, 10}}));
    EXPECT_EQ(pic[29].points, (P{{0, 38}, {1000, 38}})); // threshold 20 at span 32
    EXPECT_EQ(pic[30].points, (P{{0, 0}, {1000, 0}}));   // squelch 32: the top
}

TEST(StripPicture, OnlyWhatIsSet) {
    Rig rig;
    const struct {
        double whtMs, redMs;
        int marker1, marker2;
        std::vector<Expected> between; // after the background, before the two level lines
    } rows[] = {
        {0, 0, 0, 0, {}},
        {0, 2, -1, -1, {{StripShape::Stems, StripRed}}}, // only the RED trace
        {1,
         0,
         0,
         300,
         {{StripShape::Stems, StripWhite},
          {StripShape::Line, StripMagenta},
          {StripShape::Line, StripMagenta}}}, // marker at 0: no marker, no text
        {0, 0, 100, -1, {{StripShape::Line, StripCyan}, {StripShape::Line, StripCyan}}},
    };
    for (const auto& r : rows) {
        CursorState s;
        s.WhtTimeMs = r.whtMs, s.RedTimeMs = r.redMs;
        s.StripMarker1X = r.marker1, s.StripMarker2X = r.marker2;
        std::vector<Expected> want = background();
        want.insert(want.end(), r.between.begin(), r.between.end());
        want.insert(want.end(), {{StripShape::Line, StripGreen}, {StripShape::Line, StripCyan}});
        expectOrder(stripPicture(s, {.page = rig.page->data()}), want);
    }
}

TEST(StripPicture, HiddenStripAndResize) {
    CursorState s;
    s.WhtTimeMs = 1;
    EXPECT_TRUE(stripPicture(s, {.heightPx = 0}).empty());
    EXPECT_TRUE(stripBackground(0).empty());
    expectOrder(stripBackground(100), background());
}

} // namespace
} // namespace veltrax
