#include "explorer/core/raster.h"

#include <algorithm>

namespace veltrax {

namespace {

constexpr int RowsPerBlock = PageRows / RasterRows; // 8 data rows to an overview cell
constexpr int RowsPerZoomStep = 64;                 // 16 ms per zoom position
constexpr int LastZoomPosition = (PageRows - RasterRows) / RowsPerZoomStep; // 28

// Values 0..2,048 cover every decoder page in both views (an overview sum is at
// most 8 x 256); wider values from raw logs written elsewhere take the rules
// directly. 2,049 x 3 bytes live on the stack for one render.
constexpr uint32_t LutSize = 2049;
using CellLut = std::array<Rgb, LutSize>;

inline Rgb squelchedColour(uint32_t v, const RasterView& view) {
    return static_cast<int64_t>(v) > view.squelch ? cellColour(v, view.contrast) : RasterBackground;
}

void buildLut(const RasterView& view, CellLut& lut) {
    for (uint32_t v = 0; v < LutSize; ++v)
        lut[v] = squelchedColour(v, view);
}

inline Rgb lookUp(uint32_t v, const CellLut& lut, const RasterView& view) {
    return v < LutSize ? lut[v] : squelchedColour(v, view);
}

// Screen rows 1..255 from 255 consecutive rows of values, top row first.
template <typename Cell>
void colourRows(const Cell* firstVisibleRow, const CellLut& lut, const RasterView& view,
                RasterImage& out) {
    constexpr size_t cells = (RasterRows - 1) * RasterColumns;
    for (size_t n = 0; n < cells; ++n)
        out[n] = lookUp(firstVisibleRow[n], lut, view);
}

int zoomRow0(const RasterView& view) {
    return view.zoom ? RowsPerZoomStep * std::clamp(view.position, 0, LastZoomPosition) : 0;
}

} // namespace

Rgb cellColour(uint32_t v, int contrast) {
    if (v > 230) return {255, 0, 0};
    if (v > 192) return {127, 0, 0};
    if (v > 128) return {127, 215, 0};
    if (v > 64) return {127, 255, 128};
    // v <= 64 here, so the product stays small whatever the page.
    const int g = std::clamp(static_cast<int>(v) * contrast, 0, 255);
    return {0, static_cast<uint8_t>(g), 0};
}

void BuildOverview(const uint16_t* page, int squelch, OverviewBuf& out) {
    // One block at a time, row by row over its 500 columns: the inner loop is a
    // compare, a select and an add per sample and vectorises.
    for (int b = 0; b < RasterRows; ++b) {
        uint32_t* sums = out.data() + static_cast<size_t>(b) * RasterColumns;
        const uint16_t* rows = page + static_cast<size_t>(b) * RowsPerBlock * RasterColumns;
        std::fill(sums, sums + RasterColumns, 0u);
        for (int n = 0; n < RowsPerBlock; ++n) {
            const uint16_t* row = rows + static_cast<size_t>(n) * RasterColumns;
            for (int c = 0; c < RasterColumns; ++c)
                sums[c] += SquelchWord(row[c], squelch);
        }
    }
}

void computeRaster(const uint16_t* page, const RasterView& view, OverviewBuf& overview,
                   RasterImage& out) {
    CellLut lut;
    buildLut(view, lut);
    // Screen row 0 lies above the top edge: the picture starts at screen row 1.
    if (view.zoom) {
        const size_t first = static_cast<size_t>(zoomRow0(view) + 1) * RasterColumns;
        colourRows(page + first, lut, view, out);
    } else {
        BuildOverview(page, view.squelch, overview);
        colourRows(overview.data() + RasterColumns, lut, view, out);
    }
}

uint32_t cellValue(const uint16_t* page, const OverviewBuf& overview, const RasterView& view,
                   int screenRow, int column) {
    const size_t cell =
        static_cast<size_t>(screenRow) * RasterColumns + static_cast<size_t>(column);
    if (!view.zoom) return overview[cell];
    return page[static_cast<size_t>(zoomRow0(view)) * RasterColumns + cell];
}

} // namespace veltrax
