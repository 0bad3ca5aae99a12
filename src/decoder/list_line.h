#pragma once
// The output step: the list line of an accepted group, the UVD lines, and the
// routing of them into the list and the TCP feed.
//
//   kind(3) time(16) " [" delta(5) "] " then 51 x (cell(2) + "  ")  = 232 chars
//   time: HH:MM:SS.mmm.uuu   delta: right-aligned, five blanks at the cap 99,999

#include "decoder/decoder_types.h"

#include <cstdint>

namespace veltrax {

// The decoder's current page: magnitudes and the signed I and Q beside them.
struct PageView {
    const uint16_t* mag;
    const int8_t* i;
    const int8_t* q;
};

// Level texts; they write into out (room for 3 characters) and return the length.
// FormatLevel2: hex, at least 2 digits ("100" for 256); with dec: "99" above 99,
// else two decimal digits.
int FormatLevel2(int v, bool dec, char* out);
// FormatLevel3: hex, at least 3 digits; with dec: at least three decimal digits.
int FormatLevel3(int v, bool dec, char* out);
// Cell of a Mode S group: its level, or with "THR on" "++" (I >= 0) or "//".
int ModeSCellText(const PageView& page, int n, bool thrOn, bool dec, char* out);
// "HH:MM:SS.mmm.uuu" of x microseconds since midnight (hours wrap at 24).
void MicrosToTimeText(int64_t x, char out[16]);
// The five-character delta text: "99999" becomes five blanks.
void DeltaText(char text[5]);

// Builds and routes the lines of accepted groups into a reused buffer.
class OutputStep {
  public:
    // The group at k: adds its lines to the sink, sends its TCP line, empties
    // abtext and, for a K2 reading on the "uvd" feed, sets fl.
    void output(const PageView& page, int k, const Kind& kind, int64_t tUs, int64_t delta, int thr,
                int64_t startTimeUs, const DecoderInputs& in, UvdState& uvd,
                const AltitudeCodeTable& table, DecoderSink& sink);

  private:
    char line_[512];
};

} // namespace veltrax
