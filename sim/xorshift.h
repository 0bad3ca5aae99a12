#pragma once
// The simulator's random numbers: xorshift64* (Vigna), one 64-bit step per
// call, cheap enough to make noise at a few GB/s. Not for anything but
// signals: a seed gives the same stream on every run and every machine.

#include <cstdint>

namespace veltrax::sim {

class Xorshift64 {
  public:
    explicit Xorshift64(std::uint64_t seed) : state_(mixSeed(seed)) {}

    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545f4914f6cdd1dULL; // whitens the low bits
    }
    // lo..hi, both included (lo <= hi); the modulo bias is below 1e-15.
    int uniform(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // True once in `n` calls on average.
    bool oneIn(int n) { return next() % static_cast<std::uint64_t>(n) == 0; }

  private:
    // Spreads any seed, 0 included, over the whole state (splitmix64).
    static std::uint64_t mixSeed(std::uint64_t z) {
        z += 0x9e3779b97f4a7c15ULL;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return z != 0 ? z : 1; // xorshift stays at 0 forever
    }
    std::uint64_t state_;
};

} // namespace veltrax::sim
