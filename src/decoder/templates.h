#pragma once
// The fifteen pulse templates that name a candidate group, tried in order until
// one shows the group. Positions are samples after the candidate k.

#include "decoder/decoder_types.h"

namespace veltrax {

struct Classification {
    Kind kind = UnclassifiedKind;
    bool show = false;
};

// Names the candidate at k (kind and show start as ".  " and false). The UVD
// reply templates also set amp1..amp3 and read the reply's code into uvd/hits.
// Every position read lies inside the page; one past its end fails its test.
void ClassifyCandidate(const uint16_t* mag, int k, int thr, int low, const DecoderInputs& in,
                       Classification& c, UvdState& uvd, UvdHits& hits);

} // namespace veltrax
