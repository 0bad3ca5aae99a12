// The raster view's picture: colour bands, squelch, the overview sums and the
// rows each view shows.

#include "explorer/core/raster.h"

#include "base/page.h"

#include <gtest/gtest.h>

#include <memory>

namespace veltrax {
namespace {

// Checks the raster picture in two ways: fixed cases with worked colours and rows, then a
// pseudo-random page compared cell by cell with cellValue and cellColour. Tests that need a
// picture put samples into a Rig, render a RasterView and read the result back by screen row and
// column. One Rig can render several views in turn, overwriting the same overview buffer and image
// each time.
constexpr Rgb Red{255, 0, 0}, DarkRed{127, 0, 0}, YellowGreen{127, 215, 0},
    PaleGreen{127, 255, 128};

// The page starts as all zeros, so with squelch 0 only the samples a test sets can show. The
// buffers live on the heap because a page alone takes 2,048,000 bytes.
struct Rig {
    std::unique_ptr<Page> page = std::make_unique<Page>();
    std::unique_ptr<OverviewBuf> overview = std::make_unique<OverviewBuf>();
    std::unique_ptr<RasterImage> image = std::make_unique<RasterImage>();

    uint16_t& at(int row, int column) {
        return (*page)[static_cast<size_t>(row * RasterColumns + column)];
    }
    const RasterImage& render(const RasterView& v) {
        computeRaster(page->data(), v, *overview, *image);
        return *image;
    }
    // Screen row i (1..255), column c of the picture.
    Rgb cell(int screenRow, int column) const {
        // The picture has no screen row 0, so row 1 is stored first; passing 0 would give a
        // negative index.
        return (*image)[static_cast<size_t>((screenRow - 1) * RasterColumns + column)];
    }
    int drawnCells() const {
        int n = 0;
        for (const Rgb& c : *image)
            n += c != RasterBackground;
        return n;
    }
};

// With the default squelch of 0, any non-zero sample is drawn.
RasterView zoomAt(int position, int squelch = 0, int contrast = 10) {
    return {.zoom = true, .position = position, .contrast = contrast, .squelch = squelch};
}
RasterView overview(int squelch = 0, int contrast = 10) {
    return {.zoom = false, .position = 0, .contrast = contrast, .squelch = squelch};
}

// The bands start at 65, 129, 193 and 231. Up to 64, green is value times contrast, capped at 255:
// 64 x 3 gives 192, while 64 x 4 = 256 gives 255.
TEST(RasterColour, BandsAtTheirEdges) {
    const struct {
        uint32_t v;
        int contrast;
        Rgb colour;
    } rows[] = {
        {231, 10, Red},         {230, 10, DarkRed},   {193, 10, DarkRed},    {192, 10, YellowGreen},
        {129, 10, YellowGreen}, {128, 10, PaleGreen}, {65, 10, PaleGreen},   {64, 3, {0, 192, 0}},
        {64, 4, {0, 255, 0}},   {40, 1, {0, 40, 0}},  {10, 30, {0, 255, 0}}, {0, 30, {0, 0, 0}},
        {2048, 1, Red},         {480000, 30, Red},
    };
    for (const auto& r : rows)
        EXPECT_EQ(cellColour(r.v, r.contrast), r.colour) << r.v << " x" << r.contrast;
}

// A sample equal to the squelch is kept here, yet a cell is drawn only if its value is above the
// squelch. The two comparisons differ on purpose in these tests: 15 at squelch 15 stays 15 but
// leaves its cell as background.
TEST(RasterColour, SquelchWordKeepsSamplesAtTheSquelch) {
    const struct {
        uint16_t sample;
        int squelch;
        uint32_t kept;
    } rows[] = {{14, 15, 0}, {15, 15, 15}, {16, 15, 16}, {0, 0, 0}, {256, 255, 256}, {254, 255, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(SquelchWord(r.sample, r.squelch), r.kept) << r.sample;
}

TEST(Raster, ZoomSquelch255DrawsOnly256InRed) {
    Rig rig;
    rig.at(10, 0) = 256;
    rig.at(10, 1) = 255;
    rig.at(11, 2) = 256;
    rig.at(12, 3) = 200;
    rig.render(zoomAt(0, 255));
    EXPECT_EQ(rig.cell(10, 0), Red);
    EXPECT_EQ(rig.cell(10, 1), RasterBackground);
    EXPECT_EQ(rig.cell(11, 2), Red);
    EXPECT_EQ(rig.drawnCells(), 2);
}

// Zoom shows data row position x 64 + screen row, so position 14 puts row 996 at 996 - 896 = 100.
// The overview folds eight data rows into one, so rows 8 to 15 share screen row 1 and rows 0 to 7
// are not shown.
TEST(Raster, RowsEachViewShows) {
    const struct {
        bool zoom;
        int position;
        int dataRow;   // the one non-zero sample's row
        int screenRow; // where it shows, 0: not visible
    } rows[] = {
        {true, 0, 0, 0},        {true, 0, 1, 1},     {true, 0, 255, 255}, {true, 0, 256, 0},
        {true, 14, 996, 100},   {true, 28, 1792, 0}, {true, 28, 1793, 1}, {true, 28, 2047, 255},
        {false, 0, 0, 0},       {false, 0, 7, 0},    {false, 0, 8, 1},    {false, 0, 15, 1},
        {false, 14, 2047, 255}, // the overview ignores the zoom position
    };
    for (const auto& r : rows) {
        Rig rig;
        rig.at(r.dataRow, 123) = 100;
        RasterView v = r.zoom ? zoomAt(r.position) : overview();
        // Matters only for the overview rows, since overview() sets position 0: position 14 must
        // not shift the picture.
        v.position = r.position;
        rig.render(v);
        const auto where = ::testing::Message() << (r.zoom ? "zoom " : "overview ") << r.position
                                                << " row " << r.dataRow;
        if (r.screenRow == 0) {
            EXPECT_EQ(rig.drawnCells(), 0) << where;
            continue;
        }
        EXPECT_EQ(rig.drawnCells(), 1) << where;
        EXPECT_EQ(rig.cell(r.screenRow, 123), PaleGreen) << where;
        EXPECT_EQ(cellValue(rig.page->data(), *rig.overview, v, r.screenRow, 123), 100u) << where;
    }
}

// Squelch applies twice: to each sample before summing, then to the sum. With squelch 20, {19, 21}
// sums to 21, which passes and gives green 21 x 3 = 63. Samples missing from a row's list are
// zeros.
TEST(Raster, OverviewSumsWithSquelch) {
    constexpr int Squelch = 20, Contrast = 3;
    const struct {
        std::array<uint16_t, 8> column; // rows 8..15 of one column
        uint32_t sum;
        Rgb colour;
    } rows[] = {
        {{20}, 20, RasterBackground},    // kept, but the sum only equals the squelch
        {{20, 1}, 20, RasterBackground}, // 1 is below: not summed
        {{20, 20}, 40, {0, 120, 0}},     // two kept samples
        {{19, 19, 19, 19, 19, 19, 19, 19}, 0, RasterBackground}, // 152 in all, none kept
        {{19, 21}, 21, {0, 63, 0}},
        {{21}, 21, {0, 63, 0}},
        {{256, 256, 256, 256, 256, 256, 256, 256}, 2048, Red},
        {{60000, 60000, 60000, 60000, 60000, 60000, 60000, 60000},
         480000,
         Red}, // no wrap at 16 bits
    };
    Rig rig;
    // Each case gets its own column, so a single render covers them all.
    for (int c = 0; c < static_cast<int>(std::size(rows)); ++c)
        for (int n = 0; n < 8; ++n)
            rig.at(8 + n, c) = rows[c].column[static_cast<size_t>(n)];
    const RasterView v = overview(Squelch, Contrast);
    rig.render(v);
    for (int c = 0; c < static_cast<int>(std::size(rows)); ++c) {
        EXPECT_EQ(cellValue(rig.page->data(), *rig.overview, v, 1, c), rows[c].sum) << c;
        EXPECT_EQ(rig.cell(1, c), rows[c].colour) << c;
    }
}

TEST(Raster, WideZoomSamplesDrawRed) {
    Rig rig;
    rig.at(1, 0) = 60000;
    rig.at(1, 1) = 65535;
    rig.render(zoomAt(0, 255, 30));
    EXPECT_EQ(rig.cell(1, 0), Red);
    EXPECT_EQ(rig.cell(1, 1), Red);
    // The value comes back as the full 16-bit sample, not clipped to the top colour band.
    EXPECT_EQ(cellValue(rig.page->data(), *rig.overview, zoomAt(0), 1, 1), 65535u);
}

// Every cell of a busy page against the rules, in both views and at several
// settings: the picture is cellColour of cellValue above the squelch.
TEST(Raster, PictureFollowsTheRulesEverywhere) {
    Rig rig;
    uint32_t x = 88172645u;
    for (auto& s : *rig.page) {
        // A xorshift generator with a fixed non-zero seed gives the same page on every run.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        s = static_cast<uint16_t>(x % 16 == 0 ? x % 3000 : x % 257); // a few wide samples
    }
    const RasterView views[] = {zoomAt(0, 0, 1), zoomAt(13, 15, 10), zoomAt(28, 255, 30),
                                overview(0, 1),  overview(12, 4),    overview(255, 30)};
    for (const RasterView& v : views) {
        rig.render(v);
        // Counting mismatches gives one failure per view instead of one per cell.
        int mismatches = 0;
        for (int i = 1; i < RasterRows; ++i)
            for (int c = 0; c < RasterColumns; ++c) {
                const uint32_t value = cellValue(rig.page->data(), *rig.overview, v, i, c);
                // The cast to int is lossless, as even eight samples of 65535 sum to only 524280.
                const Rgb want = static_cast<int>(value) > v.squelch ? cellColour(value, v.contrast)
                                                                     : RasterBackground;
                mismatches += rig.cell(i, c) != want;
            }
        EXPECT_EQ(mismatches, 0) << (v.zoom ? "zoom " : "overview ") << v.position << " "
                                 << v.squelch << " x" << v.contrast;
    }
}

} // namespace
} // namespace veltrax
