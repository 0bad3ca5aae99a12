// The explorer's cursors: pixel times and back, the sample at a time, the snap
// of a click, the 0 ms rule and the status panel texts.

#include "explorer/core/cursors.h"

#include "base/page.h"

#include <gtest/gtest.h>

#include <memory>

namespace veltrax {
namespace {

struct Rig {
    std::unique_ptr<Page> page = std::make_unique<Page>();

    uint16_t& at(int row, int col) {
        return (*page)[static_cast<size_t>(row * RasterColumns + col)];
    }
    CursorContext offline(int pos) const {
        return {.page = page->data(),
                .dataValid = true,
                .live = false,
                .zoom = true,
                .zoomPosition = pos,
                .pageOffsetMs = 512};
    }
};

TEST(CursorTime, PixelToTimeAndBackAtTheScreenEdges) {
    const struct {
        int x, y, pos; // window pixel, zoom position
        double timeMs; // PixelToTime
        int glX, glY;  // TimeToScreen: left of the column, top of the 2-pixel row
    } rows[] = {
        {0, 0, 0, 0.0, 0, 512},           {999, 511, 0, 63.9995, 998, 2},
        {0, 0, 28, 448.0, 0, 512},        {999, 511, 28, 511.9995, 998, 2},
        {600, 100, 28, 460.65, 600, 412}, {1, 3, 14, 224.25, 0, 510},
    };
    for (const auto& r : rows) {
        const double t = PixelToTime(r.x, r.y, r.pos);
        EXPECT_NEAR(t, r.timeMs, 1e-9) << r.x << "," << r.y;
        const auto p = TimeToScreen(t, r.pos);
        ASSERT_TRUE(p.has_value()) << r.x << "," << r.y;
        EXPECT_EQ(p->x, r.glX) << r.x << "," << r.y;
        EXPECT_EQ(p->y, r.glY) << r.x << "," << r.y;
    }
}

TEST(CursorTime, TimeToScreenShowsExactlyTheSixtyFourMsOnTheScreen) {
    EXPECT_TRUE(TimeToScreen(16 * 28 + 64.0, 28).has_value()); // bottom edge, still drawn
    EXPECT_EQ(TimeToScreen(16 * 28 + 64.0, 28)->y, 0);
    EXPECT_FALSE(TimeToScreen(16 * 28 + 64.001, 28).has_value());
    EXPECT_FALSE(TimeToScreen(16 * 28 - 0.001, 28).has_value());
}

TEST(CursorSample, ReadsTheRowAfterTheTimeAndNeverLeavesThePage) {
    Rig rig;
    rig.at(1, 0) = 10;
    rig.at(1, 2) = 12;
    rig.at(51, 300) = 37;
    rig.at(2, 0) = 20;
    rig.at(2047, 499) = 99;
    rig.at(2047, 0) = 98;
    rig.at(2047, 300) = 97;
    const struct {
        double timeMs;
        uint16_t value;
        int row, col;
    } rows[] = {
        {0.0, 10, 1, 0},
        {0.00025, 10, 1, 0},                     // half a sample rounds to the even column 0
        {0.00075, 12, 1, 2},                     // 1.5 to 2
        {0.00125, 12, 1, 2},                     // 2.5 to 2
        {PixelToTime(600, 100, 0), 37, 51, 300}, // the sample pixel (600, 100) shows
        {0.24975, 20, 2, 0},       // rounds to column 500: the next row's first sample
        {511.9995, 99, 2047, 499}, // past the end: row 2,047
        {600.0, 98, 2047, 0},
        // The snap's lowest row below pixel (600, 509) at position 28: past
        // the end, the last row in the time's own column.
        {PixelToTime(600, 509, 28) + 0.5, 97, 2047, 300},
        {1e300, 98, 2047, 0}, // far past the end: no overflow
        {-0.0005, 0, -1, -1}, // before the page: 0, nothing read
        {-0.5, 0, -1, -1},
    };
    for (const auto& r : rows) {
        const PageSample s = SampleAtTime(rig.page->data(), r.timeMs);
        EXPECT_EQ(s.value, r.value) << r.timeMs;
        EXPECT_EQ(s.row, r.row) << r.timeMs;
        EXPECT_EQ(s.col, r.col) << r.timeMs;
    }
    EXPECT_EQ(SampleAtTime(nullptr, 12.65).value, 0);
}

TEST(CursorSample, MaxWithIndexTakesTheFirstLargest) {
    const struct {
        std::array<int, 5> a;
        int value, index;
    } rows[] = {
        {{1, 2, 3, 2, 1}, 3, 2}, {{5, 5, 5, 5, 5}, 5, 0},       {{0, 0, 0, 7, 7}, 7, 3},
        {{9, 0, 0, 0, 0}, 9, 0}, {{-3, -2, -9, -2, -4}, -2, 1},
    };
    for (const auto& r : rows) {
        const MaxAt m = MaxWithIndex(r.a);
        EXPECT_EQ(m.value, r.value);
        EXPECT_EQ(m.index, r.index);
    }
}

TEST(CursorSnap, MovesToTheStrongestOfFiveRows) {
    // A click at (600, 100) in zoom position 1 reads data row 64 + 50 + 1 = 115.
    const struct {
        int strongRow;  // data row of column 300 set to 50; -1: a flat page
        double shiftMs; // of the snapped time against the clicked one
        int stripY;
    } rows[] = {
        {-1, -0.5, 96},   // flat: the earliest row, two rows earlier
        {116, 0.25, 102}, // one row below
        {117, 0.5, 104},  {113, -0.5, 96},
        {115, 0.0, 100},  {118, -0.5, 96}, // out of reach: flat again
    };
    for (const auto& r : rows) {
        Rig rig;
        if (r.strongRow >= 0) rig.at(r.strongRow, 300) = 50;
        const CursorSnap s = snapCursor(rig.page->data(), 600, 100, 1);
        EXPECT_NEAR(s.timeMs, PixelToTime(600, 100, 1) + r.shiftMs, 1e-9) << r.strongRow;
        EXPECT_EQ(s.stripY, r.stripY) << r.strongRow;
    }
}

TEST(CursorSnap, TheLastScreenSnapsWithinItsLastRow) {
    // Zoom position 28: pixel rows 508..511 read data row 2,047, and so do the
    // snap's rows after it, in the clicked column. A stronger sample at the
    // start of that row must not pull the cursor off the screen.
    Rig rig;
    rig.at(2047, 0) = 250;
    rig.at(2047, 300) = 100;
    const struct {
        int y;         // clicked pixel row, column 600
        double timeMs; // snapped cursor time
        int stripY;
    } rows[] = {
        {509, 511.65, 509}, // its own row is the strongest
        {508, 511.65, 508},
        {510, 511.65, 508}, // the background rows: one row up, to 2,047's time
        {511, 511.65, 509},
    };
    for (const auto& r : rows) {
        CursorState s;
        const CursorClick c = rasterMouseDown(s, rig.offline(28), MouseButton::Left, 600, r.y);
        ASSERT_TRUE(c.cursorSet) << r.y;
        EXPECT_NEAR(s.WhtTimeMs, r.timeMs, 1e-9) << r.y;
        EXPECT_EQ(s.WhtStripY, r.stripY) << r.y;
        EXPECT_EQ(c.panels.panel[0], "CUR: 511.650 ms") << r.y;
        EXPECT_EQ(c.panels.panel[1], "WHT: 511.650 ms") << r.y;
        const auto cross = TimeToScreen(s.WhtTimeMs, 28);
        ASSERT_TRUE(cross.has_value()) << r.y;
        EXPECT_EQ(*cross, (ScreenPoint{600, 4})) << r.y; // the top edge of the last row
    }
}

TEST(CursorSnap, TimesBeforeThePageReadZero) {
    // Top of zoom position 0: the two rows asked for before the page read 0, so
    // a page of 9s keeps the click where it is.
    Rig rig;
    rig.page->fill(9);
    const CursorSnap s = snapCursor(rig.page->data(), 0, 0, 0);
    EXPECT_EQ(s.timeMs, 0.0);
    EXPECT_EQ(s.stripY, 0);
}

TEST(CursorClickTest, LeftSetsWhtAndRightSetsRedWithTheirPanels) {
    Rig rig;
    rig.at(116, 300) = 50; // one row below the click
    CursorState s;
    CursorClick c = rasterMouseDown(s, rig.offline(1), MouseButton::Left, 600, 100);
    ASSERT_TRUE(c.cursorSet);
    EXPECT_NEAR(s.WhtTimeMs, 28.9, 1e-9);
    EXPECT_EQ(s.WhtStripX, 600);
    EXPECT_EQ(s.WhtStripY, 102);
    EXPECT_EQ(s.WhtZoomPos, 1);
    EXPECT_EQ(s.CurTimeMs, s.WhtTimeMs);
    EXPECT_EQ(c.panels.panel[0], "CUR: 28.900 ms");
    EXPECT_EQ(c.panels.panel[1], "WHT: 28.900 ms");
    EXPECT_FALSE(c.panels.panel[2] || c.panels.panel[3]);

    c = rasterMouseDown(s, rig.offline(1), MouseButton::Right, 600, 110);
    ASSERT_TRUE(c.cursorSet);
    EXPECT_NEAR(s.RedTimeMs, 29.9 - 0.5, 1e-9); // flat there: two rows earlier
    EXPECT_EQ(s.RedStripY, 106);
    EXPECT_EQ(c.panels.panel[2], "RED: 29.400 ms");
    EXPECT_EQ(c.panels.panel[3], "RED-WHT: 0.500 ms");
    EXPECT_FALSE(c.panels.panel[1]);
}

TEST(CursorClickTest, LiveNoDataAndTheMiddleButtonSetNothing) {
    Rig rig;
    const struct {
        bool live, dataValid;
        MouseButton button;
        bool focus;
    } rows[] = {
        {true, true, MouseButton::Left, false},
        {false, false, MouseButton::Right, false},
        {false, true, MouseButton::Middle, true},
        {true, false, MouseButton::Middle, true},
    };
    for (const auto& r : rows) {
        CursorState s;
        CursorContext c = rig.offline(3);
        c.live = r.live, c.dataValid = r.dataValid;
        const CursorClick click = rasterMouseDown(s, c, r.button, 600, 100);
        EXPECT_FALSE(click.cursorSet);
        EXPECT_EQ(click.focusZoomBar, r.focus);
        EXPECT_EQ(s.WhtTimeMs, 0.0);
        EXPECT_EQ(s.RedTimeMs, 0.0);
        EXPECT_EQ(s.WhtZoomPos, 0);
        for (const auto& p : click.panels.panel)
            EXPECT_FALSE(p.has_value());
    }
}

TEST(CursorClickTest, ACursorSnappedToZeroMsCountsAsUnset) {
    Rig rig; // flat: every click moves 0.5 ms earlier
    CursorState s;
    rasterMouseDown(s, rig.offline(0), MouseButton::Right, 0, 40); // RED at 5 - 0.5 ms
    const CursorClick c = rasterMouseDown(s, rig.offline(0), MouseButton::Left, 0, 4);
    EXPECT_EQ(s.WhtTimeMs, 0.0);
    EXPECT_FALSE(s.whtSet());
    EXPECT_EQ(c.panels.panel[1], "WHT: 0.000 ms");
    EXPECT_FALSE(c.panels.panel[3]); // no RED-WHT from an unset cursor

    const PanelTexts move = rasterMouseMove(s, rig.offline(0), 0, 10); // 1.25 ms
    EXPECT_FALSE(move.panel[4]);
    EXPECT_EQ(move.panel[5], "RED-CUR: 3.250 ms");
}

TEST(CursorMove, PanelsOfTheZoomViewAndTheOverview) {
    Rig rig;
    rig.at(51 + 64, 300) = 37; // pixel (600, 100) at zoom position 1
    CursorState s;
    s.WhtTimeMs = 20.0;
    CursorContext c = rig.offline(1);
    PanelTexts p = rasterMouseMove(s, c, 600, 100);
    EXPECT_NEAR(s.CurTimeMs, 28.65, 1e-9);
    EXPECT_EQ(p.panel[0], "CUR: 28.650 ms + 512 = 540.650 ms");
    EXPECT_EQ(p.panel[4], "WHT-CUR: 8.650 ms");
    EXPECT_FALSE(p.panel[5]); // RED unset: its panel keeps its text
    EXPECT_EQ(p.panel[6], "X: 600 Y:100 =>37 [25]");
    EXPECT_FALSE(p.panel[1] || p.panel[2] || p.panel[3]);

    c.zoom = false;
    p = rasterMouseMove(s, c, 600, 100);
    EXPECT_EQ(p.panel[0], "PAGE offset: 512 ms");
    for (size_t n = 1; n < p.panel.size(); ++n)
        EXPECT_EQ(p.panel[n], "");

    c.dataValid = false;
    p = rasterMouseMove(s, c, 600, 100);
    for (const auto& text : p.panel)
        EXPECT_FALSE(text.has_value());
}

TEST(CursorPanels, Texts) {
    const struct {
        std::string text, expected;
    } rows[] = {
        {whtPanelText(1.5), "WHT: 1.500 ms"},
        {redPanelText(460.65), "RED: 460.650 ms"},
        {redWhtPanelText(1.25, 1.0), "RED-WHT: 0.250 ms"},
        {whtCurPanelText(1.0, 3.5), "WHT-CUR: 2.500 ms"},
        {redCurPanelText(3.5, 1.0), "RED-CUR: 2.500 ms"},
        {curPanelText(12.65, 9728), "CUR: 12.650 ms + 9728 = 9740.650 ms"},
        {curClickPanelText(0.0), "CUR: 0.000 ms"},
        {pageOffsetPanelText(9728), "PAGE offset: 9728 ms"},
        {pixelPanelText(0, 511, 5), "X: 0 Y:511 =>5 [05]"},
        {pixelPanelText(999, 0, 256), "X: 999 Y:0 =>256 [100]"},
        {pixelPanelText(600, 100, 0), "X: 600 Y:100 =>0 [00]"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.text, r.expected);
}

TEST(CursorPanels, LoadResetsCursorsAndMarkersClearOnTheirOwn) {
    CursorState s;
    s.WhtTimeMs = 3, s.RedTimeMs = 4, s.StripMarker1X = 100, s.StripMarker2X = 300;
    s.modeAText = "Mode A: 7700", s.modeCText = "Mode C: ---";

    const PanelTexts p = resetCursorsAfterLoad(s);
    EXPECT_FALSE(s.whtSet() || s.redSet());
    EXPECT_FALSE(p.panel[0]);
    const char* captions[] = {"WHT: ", "RED: ", "RED-WHT: ", "WHT-CUR: ", "RED-CUR: ", "X:  Y: "};
    for (size_t n = 0; n < 6; ++n)
        EXPECT_EQ(p.panel[n + 1], captions[n]);
    EXPECT_EQ(s.StripMarker1X, 100); // the load leaves the strip alone

    s.WhtTimeMs = 3;
    clearMarkers(s);
    EXPECT_EQ(s.StripMarker1X, -1);
    EXPECT_EQ(s.StripMarker2X, -1);
    EXPECT_EQ(s.modeAText, "");
    EXPECT_EQ(s.modeCText, "");
    EXPECT_EQ(s.WhtTimeMs, 3.0);
}

} // namespace
} // namespace veltrax
