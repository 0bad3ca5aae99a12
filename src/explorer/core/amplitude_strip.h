#pragma once
// The amplitude strip under the raster view, without painting: its Y span,
// its geometry, the reply decode at a click and the picture as a list of
// drawing primitives that the window paints in order.
//
//   1,000 x H pixels (H 100, 0 while hidden); column x shows sample x div 2 of
//   the cursor's row: 2 columns a sample, 4,000 columns a ms
//   level v stands Round(v H / span) pixels above the bottom edge (y = H)
//
//   reply: F1 at 0, then C1 A1 C2 A2 C4 A4 X B1 D1 B2 D2 B4 D4 at 1.45 us
//   steps, F2 at 20.3 us; 43 samples s0..s42 (21.5 us) from the placement on
//
// Main thread only; nothing blocks. A page of nullptr reads 0 everywhere.

#include "explorer/core/cursors.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrax {

constexpr int StripWidthPx = 1000;
constexpr int StripHeightPx = 100;
constexpr int StripColumnsPerMs = 4000;
constexpr int SpanPositionMin = 5; // TrackBar4: 5 (span 256) .. 8 (span 32)
constexpr int SpanPositionMax = 8;

// 2 ^ (13 - position): positions 5..8 give 256, 128, 64, 32.
double stripSpan(int spanPosition);

// Label8..Label11 beside the top, three-quarter, half and quarter lines.
struct SpanLabels {
    std::string top, threeQuarters, half, quarter;
};
SpanLabels spanLabels(int spanPosition);

// The y of a level's top: H - Round(level x H / span), halves to even; below
// 0 when the level passes the span.
int levelY(double level, int heightPx, double span);

// v(x): the sample strip column x shows for a cursor with strip row stripY
// at zoom position zoomPos. Columns of 1,000 and more continue in the next
// data row, negative ones in the row before.
uint16_t stripValue(const uint16_t* page, int x, int stripY, int zoomPos);

// |m2 - m1| / 4,000 in its shortest form (15 significant digits) + " ms":
// markers at 100 and 300 read "0.05 ms".
std::string markerDistanceText(int marker1X, int marker2X);

// ---- Reply decode ----

constexpr int ReplySampleCount = 43;
constexpr int ReplyPulseCount = 15; // P0 (F1) .. P14 (F2)
using ReplySamples = std::array<int, ReplySampleCount>;
using ReplyPulses = std::array<int, ReplyPulseCount>;

// Each value weighs the two samples that bracket its slot, divided by 8
// with the fraction dropped.
ReplyPulses replyPulseValues(const ReplySamples& s);
// F1 and F2 at least at the squelch, the X slot at most at it.
bool replyFramed(const ReplyPulses& p, int squelch);

struct ReplyCode {
    uint16_t a = 0, b = 0, c = 0, d = 0; // octal digits, X4 weighs 4
    bool operator==(const ReplyCode&) const = default;
};
// A code pulse counts only strictly above the squelch.
ReplyCode replyCode(const ReplyPulses& p, int squelch);
int32_t replyAltitudeFeet(const ReplyCode& code); // -9999 for an invalid C group

std::string modeAText(const ReplyCode& code); // "Mode A: 7700"
std::string modeCText(int32_t altFeet);       // "Mode C: FL350" or "Mode C: ---"

struct ReplyDecode {
    bool framed = false;
    int placementX = 0; // the strip column decoded: X, X + 2 or X - 2
    ReplyCode code;
    int32_t altFeet = 0;
    std::string modeA = "Mode A:", modeC = "Mode C:"; // no framing: bare labels
};
// Tries the placements X, X + 2 (one sample later) and X - 2 in this order on
// the row of stripY / zoomPos (the WHT cursor's, set or not); the first that
// passes the framing test is decoded.
ReplyDecode decodeReply(const uint16_t* page, int x, int stripY, int zoomPos, int squelch);

// What the window reads for a click on the strip.
struct StripContext {
    const uint16_t* page = nullptr; // PageRing::validDataPage
    bool live = false;              // sblive down
    bool zoom = false;              // sbslow1 down
    int squelch = 0;                // TrackBar3
};
// Click on the strip: only with live off in the zoom view. Right sets marker
// 2; left and middle set marker 1 and decode there into the read-outs. True
// when something changed: the window redraws the strip and the read-outs.
bool stripMouseDown(CursorState& s, const StripContext& c, MouseButton b, int x);

// ---- Picture ----

enum class StripShape {
    Fill,       // points[0] top left, points[1] bottom right (exclusive)
    Line,       // solid one-pixel pen through the points
    DottedLine, // dotted one-pixel pen through the points
    Stems,      // a vertical line from the bottom edge (y = H) to each point
    Text,       // Arial 8 pt, on the black background, top left at points[0]
};

struct StripPoint {
    int x, y;
    bool operator==(const StripPoint&) const = default;
};

struct StripPrimitive {
    StripShape shape;
    Rgb colour;
    std::vector<StripPoint> points;
    std::string text; // Text only
};

constexpr Rgb StripBlack{0, 0, 0}, StripGrey{128, 128, 128}, StripWhite{255, 255, 255},
    StripRed{255, 0, 0}, StripCyan{0, 255, 255}, StripMagenta{255, 0, 255}, StripGreen{0, 255, 0};

struct StripInputs {
    const uint16_t* page = nullptr;
    int heightPx = StripHeightPx; // ytpanel's height, 0 while hidden
    int spanPosition = SpanPositionMax;
    int threshold = 10; // Form1.tbthr
    int squelch = 0;    // TrackBar3
};

// The resize picture: black fill and grid; nothing while hidden.
std::vector<StripPrimitive> stripBackground(int heightPx);
// The whole picture in drawing order, later items over earlier ones: fill,
// grid, WHT trace, RED trace, markers 1 and 2, distance text, threshold line,
// squelch line. Nothing while hidden.
std::vector<StripPrimitive> stripPicture(const CursorState& s, const StripInputs& in);

} // namespace veltrax
