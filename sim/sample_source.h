#pragma once
// Where the simulated receiver's bytes come from. A source produces the
// interleaved unsigned 8-bit I/Q stream (I0 Q0 I1 Q1 ..., 128 = zero) that an
// RTL2832U delivers; the streaming code only cuts it into transfers and paces
// it. Another signal generator plugs in as one more SampleSource and a case
// in openSource().

#include "sim_config.h"
#include "xorshift.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace veltrax::sim {

class SampleSource {
  public:
    virtual ~SampleSource() = default;
    // Writes up to len bytes to dst and returns how many it wrote; fewer than
    // len only when the stream has ended (0 from then on).
    virtual std::size_t fill(unsigned char* dst, std::size_t len) = 0;
};

// A recording as rtl_sdr writes it, read a piece at a time so that recordings
// of gigabytes stream without being held in memory.
class FileSource final : public SampleSource {
  public:
    // nullptr when the file cannot be opened.
    static std::unique_ptr<FileSource> open(const std::string& path, bool loop);
    std::size_t fill(unsigned char* dst, std::size_t len) override;

  private:
    FileSource(std::ifstream file, bool loop) : file_(std::move(file)), loop_(loop) {}
    std::ifstream file_;
    bool loop_;
};

// Receiver noise with no signal: every byte is 128 plus a deviation of -3..+3
// (mean 0, RMS 1.5), 16 bytes per step of a xorshift64 generator, i.e. a few
// GB/s, far above the 4 MB/s of a stick.
class NoiseSource final : public SampleSource {
  public:
    explicit NoiseSource(std::uint64_t seed);
    std::size_t fill(unsigned char* dst, std::size_t len) override;

  private:
    Xorshift64 random_;
};

// The RTL2832U's test mode: an 8-bit counter in place of samples, running on
// across transfers (0, 1, ..., 255, 0, ...).
class CounterSource final : public SampleSource {
  public:
    std::size_t fill(unsigned char* dst, std::size_t len) override;

  private:
    unsigned char value_ = 0;
};

// The source for one read: the counter in test mode, else the recording named
// by VELTRAX_SIM_IQ, else plain noise with VELTRAX_SIM_SCENE=noise, else the
// traffic scene (scene.h). nullptr when the recording cannot be opened or the
// scene's truth file cannot be created.
std::unique_ptr<SampleSource> openSource(const StreamConfig& config, bool testMode);

} // namespace veltrax::sim
