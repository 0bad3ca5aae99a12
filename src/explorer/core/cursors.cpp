#include "explorer/core/cursors.h"

#include "base/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace veltrax {

namespace {

constexpr int LastRow = PageRows - 1;    // 2,047
constexpr int SnapCentre = SnapRows / 2; // the clicked row, A[2]

std::string printed(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

std::string msText(const char* label, double ms) {
    return label + formatMs(ms) + " ms";
}

} // namespace

double PixelToTime(int x, int y, int pos) {
    // Integer halving truncates towards zero, also for the strip's x of -2.
    return (x / 2) * SampleMs + (y / 2) * RowMs + pos * ZoomStepMs;
}

PageSample SampleAtTime(const uint16_t* page, double timeMs) {
    // Before the page start (only the snap at the top of position 0 and the
    // strip's earliest placement ask), without data and for a time too large
    // to name a row: 0, nothing read.
    if (page == nullptr || !(timeMs >= 0) || !std::isfinite(4 * timeMs)) return {};
    // The column comes from the time's own row, also past the page end: the
    // snap at the bottom of zoom position 28 reads the last row in the
    // clicked column, not its first sample. The row stays a double until it
    // is held to the page, so a late time cannot overflow an int.
    double row = std::floor(4 * timeMs);
    int col = static_cast<int>(roundHalfEven((timeMs - row * RowMs) / SampleMs));
    // Within 0.25 us of the next row the column rounds to 500: that is the
    // next row's first sample, as it follows in the page.
    if (col >= RasterColumns) col -= RasterColumns, row += 1;
    col = std::clamp(col, 0, RasterColumns - 1); // 4 t a hair off its row start
    const int r = static_cast<int>(std::min(row + 1, double(LastRow)));
    return {page[static_cast<size_t>(r) * RasterColumns + static_cast<size_t>(col)], r, col};
}

MaxAt MaxWithIndex(std::span<const int> a) {
    MaxAt best;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i == 0 || a[i] > best.value) best = {a[i], static_cast<int>(i)};
    }
    return best;
}

std::string formatMs(double ms) {
    return printed("%0.3f", ms);
}

std::string pageOffsetPanelText(int pageOffsetMs) {
    return "PAGE offset: " + std::to_string(pageOffsetMs) + " ms";
}

std::string curPanelText(double curMs, int pageOffsetMs) {
    return "CUR: " + formatMs(curMs) + " ms + " + std::to_string(pageOffsetMs) + " = " +
           formatMs(pageOffsetMs + curMs) + " ms";
}

std::string curClickPanelText(double curMs) {
    return msText("CUR: ", curMs);
}
std::string whtPanelText(double whtMs) {
    return msText("WHT: ", whtMs);
}
std::string redPanelText(double redMs) {
    return msText("RED: ", redMs);
}

std::string redWhtPanelText(double whtMs, double redMs) {
    return msText("RED-WHT: ", std::fabs(redMs - whtMs));
}

std::string whtCurPanelText(double whtMs, double curMs) {
    return msText("WHT-CUR: ", std::fabs(whtMs - curMs));
}

std::string redCurPanelText(double redMs, double curMs) {
    return msText("RED-CUR: ", std::fabs(redMs - curMs));
}

std::string pixelPanelText(int x, int y, uint16_t value) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%.2X", static_cast<unsigned>(value));
    return "X: " + std::to_string(x) + " Y:" + std::to_string(y) + " =>" + std::to_string(value) +
           " [" + hex + "]";
}

CursorSnap snapCursor(const uint16_t* page, int x, int y, int pos) {
    const double t = PixelToTime(x, y, pos);
    std::array<int, SnapRows> a{};
    for (int k = 0; k < SnapRows; ++k)
        a[static_cast<size_t>(k)] = SampleAtTime(page, t + (k - SnapCentre) * RowMs).value;
    // The first largest: five equal samples go to the earliest row (-0.5 ms).
    const int shift = MaxWithIndex(a).index - SnapCentre;
    // One data row is two pixel rows on the screen.
    return {t + shift * RowMs, y + 2 * shift};
}

PanelTexts rasterMouseMove(CursorState& s, const CursorContext& c, int x, int y) {
    PanelTexts out;
    if (!c.dataValid) return out;
    if (!c.zoom) {
        out.panel[0] = pageOffsetPanelText(c.pageOffsetMs);
        for (size_t p = 1; p < out.panel.size(); ++p)
            out.panel[p] = std::string();
        return out;
    }
    s.CurTimeMs = PixelToTime(x, y, c.zoomPosition);
    out.panel[0] = curPanelText(s.CurTimeMs, c.pageOffsetMs);
    if (s.whtSet()) out.panel[4] = whtCurPanelText(s.WhtTimeMs, s.CurTimeMs);
    if (s.redSet()) out.panel[5] = redCurPanelText(s.RedTimeMs, s.CurTimeMs);
    out.panel[6] = pixelPanelText(x, y, SampleAtTime(c.page, s.CurTimeMs).value);
    return out;
}

CursorClick rasterMouseDown(CursorState& s, const CursorContext& c, MouseButton b, int x, int y) {
    CursorClick out;
    if (b == MouseButton::Middle) {
        out.focusZoomBar = true;
        return out;
    }
    if (c.live || !c.dataValid) return out;
    const bool wht = b == MouseButton::Left;
    const CursorSnap snap = snapCursor(c.page, x, y, c.zoomPosition);
    (wht ? s.WhtZoomPos : s.RedZoomPos) = c.zoomPosition;
    (wht ? s.WhtStripX : s.RedStripX) = x;
    (wht ? s.WhtStripY : s.RedStripY) = snap.stripY;
    (wht ? s.WhtTimeMs : s.RedTimeMs) = snap.timeMs;
    s.CurTimeMs = snap.timeMs;
    out.cursorSet = true;
    out.panels.panel[0] = curClickPanelText(s.CurTimeMs);
    if (wht)
        out.panels.panel[1] = whtPanelText(s.WhtTimeMs);
    else
        out.panels.panel[2] = redPanelText(s.RedTimeMs);
    if (s.whtSet() && s.redSet()) out.panels.panel[3] = redWhtPanelText(s.WhtTimeMs, s.RedTimeMs);
    return out;
}

PanelTexts resetCursorsAfterLoad(CursorState& s) {
    s.WhtTimeMs = 0;
    s.RedTimeMs = 0;
    PanelTexts out;
    const char* captions[] = {"WHT: ", "RED: ", "RED-WHT: ", "WHT-CUR: ", "RED-CUR: ", "X:  Y: "};
    for (size_t p = 0; p < std::size(captions); ++p)
        out.panel[p + 1] = captions[p];
    return out;
}

void clearMarkers(CursorState& s) {
    s.StripMarker2X = -1;
    s.StripMarker1X = -1;
    s.modeAText.clear();
    s.modeCText.clear();
}

} // namespace veltrax
