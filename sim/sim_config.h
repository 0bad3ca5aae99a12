#pragma once
// Run-time settings of the simulated receiver, taken from the environment at
// the call that needs them, so a test or a launcher can change them between
// calls without reloading the library.

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrax::sim {

// Bytes per second a real stick delivers at 2,000,000 I/Q samples per second.
constexpr double NominalBytesPerSecond = 4'000'000.0;
// Seed of the receiver noise when VELTRAX_SIM_SEED is not set.
constexpr std::uint64_t DefaultNoiseSeed = 0x5eed'1090'cafe'f00dULL;
// Transfers delivered before a simulated unplug: one capture buffer of
// 250 transfers of 8,192 bytes and 50 more.
constexpr std::uint32_t UnplugAfterTransfers = 300;
// The program's threshold setting the traffic scene's levels are made for
// when VELTRAX_SIM_THR is not set, and the range it accepts: from 15 up the
// receiver noise (at most 4) stays below thr - 10, so the Mode S rule
// (P2 within thr +- 10) cannot claim a group that has no P2; 200 is the top
// of the threshold track bar.
constexpr int DefaultSceneThreshold = 20;
constexpr int MinSceneThreshold = 15;
constexpr int MaxSceneThreshold = 200;

struct StreamConfig {
    std::string iqPath;                    // VELTRAX_SIM_IQ; empty: the traffic scene
    bool loop = false;                     // VELTRAX_SIM_LOOP=1
    double speed = 1.0;                    // VELTRAX_SIM_SPEED, > 0
    std::uint64_t seed = DefaultNoiseSeed; // VELTRAX_SIM_SEED
    bool unplug = false;                   // "unplug" in VELTRAX_SIM_FAIL
    bool plainNoise = false; // VELTRAX_SIM_SCENE=noise: no traffic without a recording
    std::string truthPath;   // VELTRAX_SIM_TRUTH; empty: no truth file
    int sceneThreshold = DefaultSceneThreshold; // VELTRAX_SIM_THR, clamped to 15..200

    static StreamConfig fromEnvironment();
    double bytesPerSecond() const { return NominalBytesPerSecond * speed; }
};

// True when `call` is one of the comma-separated names in VELTRAX_SIM_FAIL.
bool failing(std::string_view call);

} // namespace veltrax::sim
