#pragma once
// What the raster view draws, without OpenGL: the overview of a page, the
// colour of each 2 x 2 pixel cell, and the picture as an image of cells.
//
//   page: 2,048 rows x 500 samples (a row is 250 us)
//   zoom view: data rows 64 pos .. 64 pos + 255; overview: 256 blocks of 8 rows
//   screen row i covers pixel rows 512 - 2i .. 513 - 2i counted from the bottom,
//   so screen row 0 is never visible and window pixel row Y (from the top)
//   shows screen row Y div 2 + 1.

#include "base/number_text.h"

#include <array>
#include <cstdint>
#include <optional>

namespace veltrax {

constexpr int RasterColumns = 500;
constexpr int RasterRows = 256;
constexpr int PageRows = 2048;
constexpr int RasterWidthPx = 1000;
constexpr int RasterHeightPx = 512;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The clear colour of the raster surface (0, 0, 0.234375) as 8-bit values.
constexpr Rgb RasterBackground{0, 0, 60};

// The colour of a cell of value v (v above the squelch): red above 230, dark
// red above 192, yellow-green above 128, pale green above 64, else green
// min(255, v x contrast). Wide values (raw logs written elsewhere) stay exact.
Rgb cellColour(uint32_t v, int contrast);

// A sample kept in the overview sum: itself when at least the squelch, else 0.
inline uint32_t SquelchWord(uint16_t sample, int squelch) {
    return sample >= squelch ? sample : 0u;
}

// Block b, column c: the sum of the kept samples of rows 8b .. 8b + 7. Stored
// 32 bits wide: a page from elsewhere may hold samples above 256.
using OverviewBuf = std::array<uint32_t, RasterRows * RasterColumns>;
void BuildOverview(const uint16_t* page, int squelch, OverviewBuf& out);

struct RasterView {
    bool zoom = false;
    int position = 0; // 0..28; the overview uses 0
    int contrast = 10;
    int squelch = 15;
    bool operator==(const RasterView&) const = default;
};

// The picture as 500 x 255 cells for screen rows 1..255 (row 0 is never
// visible), top row first: each cell its colour, or the background when its
// value is not above the squelch. overview is filled in the overview.
using RasterImage = std::array<Rgb, (RasterRows - 1) * RasterColumns>;
void computeRaster(const uint16_t* page, const RasterView& view, OverviewBuf& overview,
                   RasterImage& out);

// The value a screen cell shows (screen row i, column c), for tests and the
// cursors: the overview sum or the zoom view's sample.
uint32_t cellValue(const uint16_t* page, const OverviewBuf& overview, const RasterView& view,
                   int screenRow, int column);

// Where a time of the page (ms) falls on the zoom view at position pos, in the
// raster's GL coordinates (origin lower left): none when it lies outside the
// 64 ms on the screen. y is the top edge of the 2-pixel row a click at that
// time was made in, x the left edge of its sample's 2-pixel column (half a
// pixel rounds to the even one, whatever the floating-point environment says).
struct ScreenPoint {
    int x, y;
    bool operator==(const ScreenPoint&) const = default;
};
inline std::optional<ScreenPoint> TimeToScreen(double timeMs, int pos) {
    const double d = timeMs - 16.0 * pos;
    if (d < 0 || d > 64) return std::nullopt;
    const int row = static_cast<int>(d / 0.25);
    const double px = 2 * (d - row * 0.25) / 0.0005;
    return ScreenPoint{static_cast<int>(roundHalfEven(px)), RasterHeightPx - 2 * row};
}

} // namespace veltrax
