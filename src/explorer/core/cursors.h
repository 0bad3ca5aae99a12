#pragma once
// The explorer's cursors over the raster view: the time of a pixel, the sample
// at a time, the WHT (left button) and RED (right button) cursors with their
// snap to the strongest of five rows, and the texts of status panels 0..6.
//
//   pixel (X, Y): X 0..999, Y 0..511 from the top; zoom position Pos 0..28
//   time (ms in the page) = (X div 2) x 0.0005 + (Y div 2) x 0.25 + Pos x 16
//
//   pixel row Y shows data row 64 Pos + Y div 2 + 1 (raster.h), the row after
//   the one its time names: SampleAtTime reads row Int(4 T) + 1 to match.
//
// Main thread only; nothing blocks. A page pointer of nullptr stands for no
// page with valid data (PageRing::validDataPage: DataValid false or no page
// selected): every sample then reads 0. TimeToScreen, which places the crosses, is raster.h's.

#include "explorer/core/raster.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace veltrax {

constexpr double RowMs = 0.25;      // 500 samples
constexpr double SampleMs = 0.0005; // 0.5 us
constexpr double ZoomStepMs = 16;   // 64 rows per zoom position
constexpr int SnapRows = 5;         // two rows before the click to two after

double PixelToTime(int x, int y, int pos);

// The sample at time T of the page: Row := Int(4 T), Col := the rounded
// sample of T in that row, then the row after it (2,047 at the most, the
// column still T's own). A time before the page start reads 0, as does a page
// of nullptr; row and col stay -1 then. Nothing outside the page is ever read.
struct PageSample {
    uint16_t value = 0;
    int row = -1;
    int col = -1;
};
PageSample SampleAtTime(const uint16_t* page, double timeMs);

// The largest element and the index of its first occurrence; {0, 0} for none.
struct MaxAt {
    int value = 0;
    int index = 0;
};
MaxAt MaxWithIndex(std::span<const int> a);

// Everything the mouse sets over the raster and the strip; all 0 at start.
// A cursor counts as set when its time is greater than 0: a snap that ends at
// exactly 0 ms leaves it unset although its panel shows 0.000 ms.
struct CursorState {
    double CurTimeMs = 0;
    double WhtTimeMs = 0, RedTimeMs = 0;
    int WhtZoomPos = 0, RedZoomPos = 0;
    int WhtStripX = 0, RedStripX = 0;
    int WhtStripY = 0, RedStripY = 0; // raster pixel row of the snapped row
    // Amplitude strip markers (strip columns; present when > 0, -1 cleared)
    // and the Mode A / Mode C read-outs beside the strip.
    int StripMarker1X = 0, StripMarker2X = 0;
    std::string modeAText, modeCText;

    bool whtSet() const { return WhtTimeMs > 0; }
    bool redSet() const { return RedTimeMs > 0; }
};

enum class MouseButton { Left, Right, Middle };

// What the window reads of its controls for a mouse event.
struct CursorContext {
    const uint16_t* page = nullptr; // PageRing::validDataPage
    bool dataValid = false;
    bool live = false;    // sblive down
    bool zoom = false;    // sbslow1 down
    int zoomPosition = 0; // TrackBar1, 0..28
    int pageOffsetMs = 0; // PageOffsetMs
};

// New texts of status panels 0..6; an empty optional keeps the panel's text.
struct PanelTexts {
    std::array<std::optional<std::string>, 7> panel;
};

// "%0.3f": three decimals, the C library's (the system's) decimal separator.
std::string formatMs(double ms);
std::string pageOffsetPanelText(int pageOffsetMs);        // "PAGE offset: 9728 ms"
std::string curPanelText(double curMs, int pageOffsetMs); // "CUR: 1.000 ms + 512 = 513.000 ms"
std::string curClickPanelText(double curMs);              // "CUR: 1.000 ms"
std::string whtPanelText(double whtMs);                   // "WHT: 1.000 ms"
std::string redPanelText(double redMs);                   // "RED: 1.000 ms"
std::string redWhtPanelText(double whtMs, double redMs);  // "RED-WHT: 0.250 ms"
std::string whtCurPanelText(double whtMs, double curMs);  // "WHT-CUR: 0.250 ms"
std::string redCurPanelText(double redMs, double curMs);  // "RED-CUR: 0.250 ms"
std::string pixelPanelText(int x, int y, uint16_t value); // "X: 600 Y:100 =>37 [25]"

// Where a click at (X, Y) lands after the snap: the strongest of the samples
// of its column in the rows two before to two after, the earliest on a tie.
struct CursorSnap {
    double timeMs;
    int stripY;
};
CursorSnap snapCursor(const uint16_t* page, int x, int y, int pos);

// Mouse move over the raster: nothing without data; in the overview the page
// offset and panels 1..6 emptied; in the zoom view CurTimeMs and panels 0, 4
// and 5 (only for a set cursor) and 6.
PanelTexts rasterMouseMove(CursorState& s, const CursorContext& c, int x, int y);

struct CursorClick {
    bool focusZoomBar = false; // middle button: TrackBar1 takes the focus, nothing else
    bool cursorSet = false;    // write the panels, RenderRaster, then DrawAmplitudeStrip
    PanelTexts panels;
};
// Mouse down over the raster. Left sets WHT, right RED, only while live is
// off and the data valid (the gate is here); the view is not asked, so a
// click in the overview computes the time as in the zoom view.
CursorClick rasterMouseDown(CursorState& s, const CursorContext& c, MouseButton b, int x, int y);

// Loading a raw log: both cursors unset, panels 1..6 back to their captions.
PanelTexts resetCursorsAfterLoad(CursorState& s);

// "Clear markers": both strip markers -1 (no marker), read-outs empty; the
// cursors stay. The caller redraws the strip and shows the read-outs.
void clearMarkers(CursorState& s);

} // namespace veltrax
