#pragma once
// The traffic scene: what the simulated stick hears on 1030 MHz when no
// recording is given. Pulse groups of every kind the program names (Mode 3/A
// and C interrogations with P2 below, near and above the threshold and with
// or without a fourth pulse, Mode S long and short, military Modes 1 and 2,
// DME X and Y, the UVD interrogation codes 3K1 to 3K4 and the UVD replies K1
// to K4 with their ten-digit codes) over receiver noise of 128 +- 2.
//
// Stream layout, in samples of 0.5 us:
//
//   | gap | group | gap | group |  ...  | gap | group |   | gap | group | ...
//   +---------------------------- page of 1,024,000 --------+---------------
//   gaps 2,000..8,000 (1..4 ms) after the end of the group before; no group
//   straddles a page (one capture buffer of the program) or starts in its
//   last 102 samples, where the program's scan starts no candidate.
//
// Pulse shapes, chosen so that the program's scan finds each group at exactly
// its first sample and nowhere else:
//   first pulse   the peak in its first sample, straight up from the noise,
//                 then 3/4 of it: the one-step peak of a candidate;
//   later pulses  flat tops of two or more equal samples, which the scan's peak
//                 rule rejects; this matters for a UVD reply's code, which runs
//                 to 367 us, far past the program's 100 us dead time.
// Levels are set relative to the threshold the scene is made for
// (VELTRAX_SIM_THR): P2 marks and the Mode S rule are read against it.
//
// Runs on the thread that reads (the capture thread); never blocks except on
// the truth file's writes.

#include "sample_source.h"
#include "sim_config.h"
#include "xorshift.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace veltrax::sim {

// The program's capture buffer: 250 transfers of 8,192 bytes, 1,024,000
// samples; its scan starts no candidate in the last 102 samples of one.
constexpr std::uint64_t PageSamples = 1'024'000;
constexpr std::uint64_t PageTailSamples = 102;

// One pulse group, as samples relative to its first.
struct SceneGroup {
    struct Stamp {
        std::uint16_t offset; // samples after the first pulse
        unsigned char i;      // unsigned 8-bit I and Q, 128 = 0
        unsigned char q;
    };
    std::uint64_t startSample = 0;   // absolute, from the read's first sample
    std::uint32_t extentSamples = 0; // one past the last stamped sample
    std::vector<Stamp> stamps;       // every sample the group sets; the rest is noise
    std::array<char, 4> kind{};      // as the program lists it, e.g. "A= ", "K2 "
    int level = 0;                   // magnitude of the first pulse's peak
    int p2 = -1;                     // magnitude at +4 (Mode 3/A, C, S), else -1
    std::array<char, 6> code{};      // a UVD reply's five code characters, in time order
};

struct KindRow; // one row of the table of group kinds (scene.cpp)

// The groups of one scene, one after another; deterministic for a seed.
class SceneGenerator {
  public:
    SceneGenerator(std::uint64_t seed, int threshold);
    // Replaces `g` by the group that follows one ending at `previousEnd`.
    void next(SceneGroup& g, std::uint64_t previousEnd);

    struct Aircraft {
        std::array<char, 6> number; // five decimal digits, as a K1 reply shows it
        int altitudeM;              // 300..12,000 m in steps of 10
        int fuelDigit;              // 0..15, the K2 code's fifth digit
        bool flag;                  // bit 2 of the K2 code's fourth digit
    };

  private:
    const KindRow& pickRow();
    int groupLevel();
    int pulseLevel(int level);
    void firstPulse(SceneGroup& g, int level, int widthSamples);
    void flatPulse(SceneGroup& g, int offset, int widthSamples, int level);
    void addSample(SceneGroup& g, int offset, int level, int signI, int signQ);
    void interrogation(SceneGroup& g, int p3, char plain, char allCall);
    void modeS(SceneGroup& g);
    void fixed(SceneGroup& g, const KindRow& row);
    void replyCode(SceneGroup& g, int start, int level);
    void chooseCode(SceneGroup& g);
    void place(SceneGroup& g, std::uint64_t previousEnd);

    Xorshift64 random_;
    int thr_;
    std::array<Aircraft, 6> fleet_;
};

// The scene as a byte stream: noise first, then the groups stamped over it,
// a group going on into the next fill when it straddles two.
class SceneSource final : public SampleSource {
  public:
    // nullptr when the truth file (config.truthPath, if any) cannot be created.
    static std::unique_ptr<SceneSource> open(const StreamConfig& config);
    std::size_t fill(unsigned char* dst, std::size_t len) override;

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    SceneSource(const StreamConfig& config, std::FILE* truth);
    void noise(unsigned char* dst, std::size_t len);
    void stamp(unsigned char* dst, std::uint64_t beginByte, std::uint64_t endByte) const;
    void writeTruth();

    Xorshift64 noise_;
    std::uint64_t noiseBits_ = 0; // the current step's unused nibbles
    int nibblesLeft_ = 0;
    SceneGenerator scene_;
    SceneGroup group_;
    std::uint64_t byteCount_ = 0; // bytes delivered so far
    std::unique_ptr<std::FILE, FileCloser> truth_;
};

} // namespace veltrax::sim
