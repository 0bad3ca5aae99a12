#pragma once
// The interrogation decoder of one run: each decoded capture buffer becomes a
// page of magnitudes that is scanned for pulse groups; accepted groups go to
// the output step. Main thread only.
//
//   capture buffer (2,048,000 bytes I/Q) -> demodulate -> MagBuf, IBuf, QBuf
//   -> [replay a stored page over MagBuf] -> scan -> ClassifyCandidate -> output

#include "decoder/decoder_types.h"
#include "decoder/list_line.h"

#include <array>
#include <cstdint>
#include <string>

namespace veltrax {

struct WordRing;

// The lower threshold the templates compare with: three bands of thr.
int lowThreshold(int thr);

class InterrogationDecoder {
  public:
    explicit InterrogationDecoder(const AltitudeCodeTable& table) : table_(table) {}
    InterrogationDecoder(const InterrogationDecoder&) = delete;
    InterrogationDecoder& operator=(const InterrogationDecoder&) = delete;

    // Time base: local time of day of the run's first decoded buffer, to the
    // millisecond. 0 (midnight exactly) counts as not taken.
    bool startTimeTaken() const { return StartTimeUs != 0; }
    void InitStartTime(int64_t msSinceMidnight) { StartTimeUs = msSinceMidnight * 1000; }
    int64_t startTimeUs() const { return StartTimeUs; }

    // A new receiver start counts buffers from 0 again.
    void resetFrameCount() { FrameCount = 0; }
    int64_t frameCount() const { return FrameCount; }
    // Counts the buffer and turns it into the page (I at even, Q at odd bytes).
    void takeBuffer(const unsigned char* iq);
    void demodulate(const unsigned char* iq);

    // "File data": the next stored page replaces MagBuf. True when the replay
    // went past page 19 and started again at 0.
    bool replay(const WordRing& pageStore);
    // The TEST line of the replay's wrap; the hit counters start again at 0.
    std::string takeTestLine(int thr);

    // Scans the page; accepted groups go to the sink.
    void scanPage(const DecoderInputs& in, DecoderSink& sink);

    // Groups output since the status tick last took them.
    int32_t takeOutputCount() {
        const int32_t n = OutputCount;
        OutputCount = 0;
        return n;
    }

    // Raw log: files still to write and the number of the next one.
    int RawLogFramesLeft = 0;
    int RawLogFileNo = 0;

    const uint16_t* MagBuf() const { return magBuf_.data(); }
    uint16_t* MagBuf() { return magBuf_.data(); }
    PageView page() const { return {magBuf_.data(), iBuf_.data(), qBuf_.data()}; }
    const UvdHits& uvdHits() const { return hits_; }
    int64_t lastOutUs() const { return LastOutUs; }
    void setLastOutUs(int64_t us) { LastOutUs = us; }
    void setFrameCount(int64_t n) { FrameCount = n; }
    int replayPage() const { return ReplayPage; }

  private:
    const AltitudeCodeTable& table_;
    std::array<uint16_t, PageSamples> magBuf_{};
    std::array<int8_t, PageSamples> iBuf_{};
    std::array<int8_t, PageSamples> qBuf_{};
    int64_t StartTimeUs = 0;
    int64_t FrameCount = 0;
    int64_t LastOutUs = 0;
    int32_t OutputCount = 0;
    int ReplayPage = 0;
    UvdHits hits_{};
    UvdState uvd_;
    OutputStep output_;
};

} // namespace veltrax
