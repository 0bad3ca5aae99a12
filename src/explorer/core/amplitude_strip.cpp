/*
 * Turns the page rows picked by the cursors into a list of drawing primitives, and a click on the
 * strip into Mode A and Mode C texts. Both paths read samples through stripValue, so the picture
 * and the decode agree on what a column holds. A click runs from stripMouseDown to decodeReply,
 * which weighs 43 samples into 15 pulse values, tests the framing and then builds digits, altitude
 * and texts. Markers and read-outs are kept in CursorState, from which stripPicture takes the rows
 * and markers when it next builds the list.
 */
#include "explorer/core/amplitude_strip.h"

#include "base/number_text.h"
#include "decoder/altitude_code.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace veltrax {

namespace {

constexpr int GridTickPx = 10;     // ticks 100 columns (25 us) apart
constexpr int MarkerTopY = 10;     // marker stem ends 10 px under the top
constexpr int MarkerHalfWidth = 5; // triangle 10 px wide at the top edge
constexpr StripPoint DistanceTextAt{2, 10};

// Mode C read-outs outside -100 < alt < 49,000 ft show "---".
constexpr int32_t LowestShownFeet = -100;
// Both bounds are exclusive: exactly -100 ft or 49,000 ft already shows "---".
constexpr int32_t HighestShownFeet = 49000;

// One pulse value: (wFirst s[first] + wSecond s[first + 1]) div 8.
struct PulseWeights {
    // The two weights of a row add up to 8, which the division by 8 relies on. first may be at
    // most 41, as first + 1 must stay within the 43 samples.
    int first, wFirst, wSecond;
};
// F1 leans 7:1 to s0; C1..X lean 2:6 to the later sample, B1..F2 6:2 to the
// earlier one, so each weight sits near its slot at n x 1.45 us.
constexpr std::array<PulseWeights, ReplyPulseCount> PulseTable{{
    {0, 7, 1},
    {2, 2, 6},
    {5, 2, 6},
    {8, 2, 6},
    {11, 2, 6},
    {14, 2, 6},
    {17, 2, 6},
    {20, 2, 6},
    {23, 6, 2},
    {26, 6, 2},
    {29, 6, 2},
    {32, 6, 2},
    {35, 6, 2},
    {38, 6, 2},
    {41, 6, 2},
}};

// Indexes ReplyPulses, so the order must match the rows of PulseTable.
enum Slot { F1, C1, A1, C2, A2, C4, A4, X, B1, D1, B2, D2, B4, D4, F2 };

std::string printed(const char* format, auto v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

StripPrimitive line(Rgb colour, std::vector<StripPoint> points,
                    StripShape shape = StripShape::Line) {
    return {shape, colour, std::move(points), {}};
}

void addGrid(std::vector<StripPrimitive>& out, int h) {
    for (int x = 100; x <= 900; x += 100) {
        out.push_back(line(StripGrey, {{x, h}, {x, h - GridTickPx}}));
        out.push_back(line(StripGrey, {{x, 0}, {x, GridTickPx}}));
    }
    // Quarter lines, level with the lower three span labels: H 100 puts them at y 25, 50 and 75.
    for (int i = 1; i <= 3; ++i) {
        const int y = static_cast<int>(roundHalfEven(h * i / 4.0));
        out.push_back(line(StripGrey, {{0, y}, {StripWidthPx, y}}, StripShape::DottedLine));
    }
}

StripPrimitive trace(Rgb colour, const uint16_t* page, int stripY, int zoomPos, int h,
                     double span) {
    StripPrimitive stems{StripShape::Stems, colour, {}, {}};
    stems.points.reserve(StripWidthPx);
    // One stem per column; a level above the span gives a negative y, so its stem runs past the
    // top edge.
    for (int x = 0; x < StripWidthPx; ++x)
        stems.points.push_back({x, levelY(stripValue(page, x, stripY, zoomPos), h, span)});
    return stems;
}

void addMarker(std::vector<StripPrimitive>& out, Rgb colour, int m, int h) {
    // Covers both the initial 0 and the cleared -1.
    if (m <= 0) return;
    out.push_back(line(colour, {{m, h}, {m, MarkerTopY}}));
    out.push_back(line(
        colour,
        {{m, MarkerTopY}, {m - MarkerHalfWidth, 0}, {m + MarkerHalfWidth, 0}, {m, MarkerTopY}}));
}

StripPrimitive levelLine(Rgb colour, int level, int h, double span) {
    const int y = levelY(level, h, span);
    return line(colour, {{0, y}, {StripWidthPx, y}});
}

// Strictly above, unlike the framing test: a value equal to the squelch passes as F1 or F2 but
// reads 0 as a code pulse.
int pulse(const ReplyPulses& p, Slot slot, int squelch) {
    return p[slot] > squelch ? 1 : 0;
}

// Gives 0..7; for example x4 and x1 set without x2 make 5.
uint16_t digit(const ReplyPulses& p, Slot x1, Slot x2, Slot x4, int squelch) {
    return static_cast<uint16_t>(4 * pulse(p, x4, squelch) + 2 * pulse(p, x2, squelch) +
                                 pulse(p, x1, squelch));
}

ReplySamples samplesAt(const uint16_t* page, int x, int stripY, int zoomPos) {
    ReplySamples s{};
    // Two columns make one sample, so the 43 reads span columns x to x + 84 and may run on into
    // the next data row.
    for (int i = 0; i < ReplySampleCount; ++i)
        s[static_cast<size_t>(i)] = stripValue(page, x + 2 * i, stripY, zoomPos);
    return s;
}

} // namespace

double stripSpan(int spanPosition) {
    return std::ldexp(1.0, 13 - spanPosition);
}

// The integer divisions are exact for positions 5..8; position 8 gives 32, 24, 16 and 8.
SpanLabels spanLabels(int spanPosition) {
    const int span = static_cast<int>(stripSpan(spanPosition));
    return {std::to_string(span), std::to_string(span * 3 / 4), std::to_string(span / 2),
            std::to_string(span / 4)};
}

// With H 100 and span 32, level 4 is 12.5 px, rounded to 12, so y is 88; level 40 gives y -25.
int levelY(double level, int heightPx, double span) {
    return heightPx - static_cast<int>(roundHalfEven(level * heightPx / span));
}

// Goes through the time, which is what carries column 1,000 into the next row: 500 samples x
// 0.0005 ms make one row of 0.25 ms.
uint16_t stripValue(const uint16_t* page, int x, int stripY, int zoomPos) {
    return SampleAtTime(page, PixelToTime(x, stripY, zoomPos)).value;
}

std::string markerDistanceText(int marker1X, int marker2X) {
    const double ms = std::abs(marker2X - marker1X) / static_cast<double>(StripColumnsPerMs);
    return printed("%.15g", ms) + " ms";
}

ReplyPulses replyPulseValues(const ReplySamples& s) {
    ReplyPulses p{};
    for (size_t n = 0; n < PulseTable.size(); ++n) {
        const PulseWeights& w = PulseTable[n];
        const auto first = static_cast<size_t>(w.first);
        // For C1, s[2] = 10 and s[3] = 31 give (20 + 186) / 8 = 25.
        p[n] = (w.wFirst * s[first] + w.wSecond * s[first + 1]) / 8;
    }
    return p;
}

bool replyFramed(const ReplyPulses& p, int squelch) {
    return p[F1] >= squelch && p[F2] >= squelch && p[X] <= squelch;
}

ReplyCode replyCode(const ReplyPulses& p, int squelch) {
    return {digit(p, A1, A2, A4, squelch), digit(p, B1, B2, B4, squelch),
            digit(p, C1, C2, C4, squelch), digit(p, D1, D2, D4, squelch)};
}

// The digits weigh X4 as 4, so each is bit-reversed for the Gillham conversion only; modeAText
// prints them as they are.
int32_t replyAltitudeFeet(const ReplyCode& code) {
    return GillhamToFeet(Reverse3Bits(code.a), Reverse3Bits(code.b), Reverse3Bits(code.c),
                         Reverse3Bits(code.d));
}

std::string modeAText(const ReplyCode& code) {
    // Octal digits are set side by side as decimal places, and the precision keeps leading zeros:
    // 0, 0, 1, 2 reads "0012".
    return "Mode A: " + printed("%4.4d", code.a * 1000 + code.b * 100 + code.c * 10 + code.d);
}

std::string modeCText(int32_t altFeet) {
    // The -9999 of an invalid C group also ends here.
    if (altFeet <= LowestShownFeet || altFeet >= HighestShownFeet) return "Mode C: ---";
    // Flight level = hundreds of feet, rounded to the nearest (halves away
    // from zero). GillhamToFeet gives whole hundreds, so 100 ft reads FL001
    // and 35,000 ft FL350; the rounding only guards odd inputs.
    const long flightLevel = std::lround(altFeet / 100.0);
    return "Mode C: FL" + printed("%3.3ld", flightLevel);
}

ReplyDecode decodeReply(const uint16_t* page, int x, int stripY, int zoomPos, int squelch) {
    ReplyDecode out;
    // The clicked column comes first, so a neighbour is tried only when the click itself fails the
    // framing test.
    for (const int placement : {x, x + 2, x - 2}) {
        const ReplyPulses p = replyPulseValues(samplesAt(page, placement, stripY, zoomPos));
        // When no placement passes, out keeps its defaults: framed false and the bare labels.
        if (!replyFramed(p, squelch)) continue;
        out.framed = true;
        out.placementX = placement;
        out.code = replyCode(p, squelch);
        out.altFeet = replyAltitudeFeet(out.code);
        out.modeA = modeAText(out.code);
        out.modeC = modeCText(out.altFeet);
        break;
    }
    return out;
}

bool stripMouseDown(CursorState& s, const StripContext& c, MouseButton b, int x) {
    // Refused clicks leave the state untouched, so the caller has nothing to redraw.
    if (c.live || !c.zoom) return false;
    if (b == MouseButton::Right) {
        s.StripMarker2X = x;
        return true;
    }
    // The marker stays at the clicked column even when the decode settles on a placement two
    // columns away.
    s.StripMarker1X = x;
    // The WHT cursor's row as it stands, also while that cursor is unset.
    const ReplyDecode r = decodeReply(c.page, x, s.WhtStripY, s.WhtZoomPos, c.squelch);
    // Written for an unframed click too, so bare labels replace an earlier reading.
    s.modeAText = r.modeA;
    s.modeCText = r.modeC;
    return true;
}

std::vector<StripPrimitive> stripBackground(int heightPx) {
    std::vector<StripPrimitive> out;
    if (heightPx <= 0) return out;
    out.push_back({StripShape::Fill, StripBlack, {{0, 0}, {StripWidthPx, heightPx}}, {}});
    addGrid(out, heightPx);
    return out;
}

std::vector<StripPrimitive> stripPicture(const CursorState& s, const StripInputs& in) {
    std::vector<StripPrimitive> out = stripBackground(in.heightPx);
    // An empty background means the strip is hidden; nothing may be added to it then.
    if (out.empty()) return out;
    const int h = in.heightPx;
    const double span = stripSpan(in.spanPosition);
    if (s.whtSet()) out.push_back(trace(StripWhite, in.page, s.WhtStripY, s.WhtZoomPos, h, span));
    if (s.redSet()) out.push_back(trace(StripRed, in.page, s.RedStripY, s.RedZoomPos, h, span));
    addMarker(out, StripCyan, s.StripMarker1X, h);
    addMarker(out, StripMagenta, s.StripMarker2X, h);
    // The distance needs both markers, by the same > 0 test that addMarker uses.
    if (s.StripMarker1X > 0 && s.StripMarker2X > 0) {
        out.push_back({StripShape::Text,
                       StripWhite,
                       {DistanceTextAt},
                       markerDistanceText(s.StripMarker1X, s.StripMarker2X)});
    }
    // The level lines come last so that the traces' stems cannot cover them.
    out.push_back(levelLine(StripGreen, in.threshold, h, span));
    out.push_back(levelLine(StripCyan, in.squelch, h, span));
    return out;
}

} // namespace veltrax
