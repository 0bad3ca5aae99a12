#include "decoder/decoder.h"

#include "base/page.h"
#include "decoder/templates.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace veltrax {
namespace {

constexpr int SkipAfterCandidate = 52;     // 26 us after any sample that reaches thr
constexpr int ScanEnd = PageSamples - 102; // 1,023,898: the last 51 us start no candidate
constexpr int64_t DeadTimeUs = 100;
constexpr int64_t DeltaCap = 99999;
constexpr int ThresholdBlock = 32;

// The first index from k on (below end) whose level reaches thr, or end.
// Most of a page lies below the threshold: 32 samples at a time are tested
// with one maximum, which the compiler turns into a few vector instructions.
// Levels are at most 256, so they compare the same as signed 16-bit values.
inline int findAtOrAbove(const uint16_t* m, int k, int end, int thr) {
    const auto* s = reinterpret_cast<const int16_t*>(m);
    while (k + ThresholdBlock <= end) {
        int16_t top = 0;
        for (int i = 0; i < ThresholdBlock; ++i)
            top = std::max(top, s[k + i]);
        if (top >= thr) break;
        k += ThresholdBlock;
    }
    while (k < end && m[k] < thr)
        ++k;
    return k;
}

} // namespace

int lowThreshold(int thr) {
    if (thr < 15) return (thr / 4) * 3;
    if (thr < 45) return thr / 2;
    return (thr / 3) * 2;
}

void InterrogationDecoder::takeBuffer(const unsigned char* iq) {
    ++FrameCount;
    demodulate(iq);
}

// The arrays never overlap; saying so lets the compiler vectorise the loop.
static inline void demodulatePage(const unsigned char* __restrict iq, uint16_t* __restrict mag,
                                  int8_t* __restrict iOut, int8_t* __restrict qOut) {
    for (int k = 0; k < PageSamples; ++k) {
        const int i = iq[2 * k] - 128;
        const int q = iq[2 * k + 1] - 128;
        mag[k] = static_cast<uint16_t>(std::abs(i) + std::abs(q));
        iOut[k] = static_cast<int8_t>(i);
        qOut[k] = static_cast<int8_t>(q);
    }
}

void InterrogationDecoder::demodulate(const unsigned char* iq) {
    demodulatePage(iq, magBuf_.data(), iBuf_.data(), qBuf_.data());
}

bool InterrogationDecoder::replay(const WordRing& pageStore) {
    std::memcpy(magBuf_.data(), pageStore.pages[static_cast<size_t>(ReplayPage)].data(),
                sizeof(uint16_t) * PageSamples);
    if (++ReplayPage > RingPages - 1) {
        ReplayPage = 0;
        return true;
    }
    return false;
}

std::string InterrogationDecoder::takeTestLine(int thr) {
    const auto n = [](unsigned v) { return std::to_string(v); };
    std::string line = "TEST: UVD hits 3K1/3K2: " + n(hits_[0]) + " - 2*: " + n(hits_[1]) +
                       " - 3*: " + n(hits_[2]) + " - 4*: " + n(hits_[3]) +
                       " = THR: " + std::to_string(thr);
    hits_ = {};
    return line;
}

void InterrogationDecoder::scanPage(const DecoderInputs& in, DecoderSink& sink) {
    // Nothing of a UVD reading is carried from one page to the next.
    uvd_ = UvdState{};
    const uint16_t* m = magBuf_.data();
    const int thr = in.thr;
    const int low = lowThreshold(thr);
    const bool slsA = in.down(sbsls);
    const bool showAll = in.down(sball);
    const PageView view = page();
    const int64_t pageStart = FrameCount * PageSamples;

    int k = 0;
    do {
        if (m[k] < thr) {
            k = findAtOrAbove(m, k + 1, ScanEnd, thr);
            continue;
        }
        // One-step peak rule: step once onto a higher neighbour, then the next
        // sample must fall strictly below.
        if (m[k] < m[k + 1]) ++k;
        if (m[k + 1] >= m[k]) {
            k += SkipAfterCandidate;
            continue;
        }
        const int64_t tUs = (pageStart + k) / SamplesPerMicrosecond;
        const int64_t delta = std::min(tUs - LastOutUs, DeltaCap);
        if (delta <= DeadTimeUs) {
            k += SkipAfterCandidate;
            continue;
        }
        Classification c;
        ClassifyCandidate(m, k, thr, low, in, c, uvd_, hits_);
        // P2 at 2 us decides for Mode C always, for Mode 3/A with SLS on.
        if ((slsA && c.kind[0] == 'A') || c.kind[0] == 'C') c.show = m[k + 4] < thr;
        if (c.show || showAll) {
            output_.output(view, k, c.kind, tUs, delta, thr, StartTimeUs, in, uvd_, table_, sink);
            ++OutputCount;
            LastOutUs = tUs;
        }
        k += SkipAfterCandidate;
    } while (k < ScanEnd);
}

} // namespace veltrax
