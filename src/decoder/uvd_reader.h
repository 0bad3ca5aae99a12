#pragma once
// The pulse-position code that follows a UVD reply: ten digits of 64 samples,
// four bits of 16 samples each, read twice (pulse in the first half of a bit
// slot, and no pulse in its second half) and graded by how the halves agree.
//
//   s + 64g + 16n      reading A: bit n of digit g is 1 when above low
//   s + 64g + 16n + 8  reading B: bit n of digit g is 1 when below low

#include "decoder/decoder_types.h"

#include <string_view>

namespace veltrax {

// Reads the code starting at page index start; updates marks, uvdcode and
// abtext of uvd and counts the reading in hits. Nothing changes when fewer than
// 640 samples remain from start. Reads mag only.
void DecodeUvdCode(const uint16_t* mag, int start, int low, UvdState& uvd, UvdHits& hits);

// What a K1 or K2 reply's code says.
struct UvdReply {
    SmallText<64> text;
    int altitudeM = 0; // K2 only
    int fl = 0;
    int flag = 0;
    int emergency = 0;
    int fuel = 0;
};

// Fills reply for "K1 " (aircraft number) and "K2 " (altitude, flight level,
// flags, fuel) and returns true; any other kind returns false and leaves it.
// uvdcode must hold five characters.
bool UvdReplyText(const Kind& kind, std::string_view uvdcode, int marks, UvdReply& reply);

} // namespace veltrax
