// Speed of the decoder on whole pages:
//   demodulation of one page (1,024,000 samples)        limit 0.3 ms
//   a quiet page (noise below the threshold), end to end  limit 0.5 ms
//   a busy page (1,278 groups of every kind), end to end  limit 2.5 ms
// Real time is one page per 512 ms. Each figure is checked before it is timed.

#include "decoder/altitude_code.h"
#include "decoder/decoder.h"

#include "bench_report.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace veltrax;

namespace {

constexpr int Thr = 25; // low 12

// Counts lines per kind and discards them.
struct CountingSink : DecoderSink {
    std::map<std::string, int> kinds;
    bool count = false;
    long lines = 0;
    void listLine(std::string_view l) override {
        ++lines;
        // List lines carry the time at 3; a UVD reply line has blanks there.
        if (count && l.size() > 5 && l[5] == ':') ++kinds[std::string(l.substr(0, 3))];
    }
    void tcpSend(std::string_view) override {}
};

// One group: pulses (sample offset, level) after the candidate.
struct Group {
    const char* kind;
    std::vector<std::pair<int, int>> pulses;
};

std::vector<Group> groupKinds() {
    std::vector<std::pair<int, int>> modeS = {{0, 100}, {4, 25}};
    for (int n = 8; n <= 48; ++n)
        modeS.push_back({n, 60});
    std::vector<std::pair<int, int>> k2 = {{0, 100}, {22, 100}, {50, 100}, {66, 100}, {82, 100}};
    // Code 12345 12345 after K2 (start k + 90): bit n of digit g at 64g + 16n,
    // a 0 bit as a pulse in the second half of its slot.
    const int digits[10] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5};
    for (int g = 0; g < 10; ++g)
        for (int n = 0; n < 4; ++n)
            k2.push_back({90 + 64 * g + 16 * n + (((digits[g] >> n) & 1) ? 0 : 8), 100});
    return {
        {"A- ", {{0, 100}, {4, 10}, {16, 100}}},
        {"a- ", {{0, 100}, {4, 10}, {16, 100}, {20, 100}}},
        {"s- ", {{0, 100}, {4, 10}, {16, 100}, {20, 100}, {21, 100}}},
        {"C- ", {{0, 100}, {4, 10}, {42, 100}}},
        {"S> ", modeS},
        {"1  ", {{0, 100}, {6, 100}}},
        {"2  ", {{0, 100}, {10, 100}}},
        {"X  ", {{0, 100}, {24, 100}}},
        {"Y  ", {{0, 100}, {72, 100}}},
        {"1K ", {{0, 100}, {19, 100}}},
        {"K2 ", k2},
    };
}

// I/Q bytes of a page: noise of +-2 around zero, groups every 800 samples
// (400 us: past the dead time and a K2 reply's code) cycling through the kinds.
std::vector<unsigned char> makeBuffer(bool busy, std::map<std::string, int>* expected) {
    std::vector<unsigned char> iq(2 * PageSamples);
    uint32_t x = 2463534242u;
    for (auto& b : iq) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<unsigned char>(126 + x % 5);
    }
    if (!busy) return iq;
    const std::vector<Group> kinds = groupKinds();
    int n = 0;
    for (int k = 1000; k + 800 < PageSamples - 102; k += 800, ++n) {
        const Group& g = kinds[static_cast<size_t>(n) % kinds.size()];
        for (const auto& [at, level] : g.pulses) {
            iq[2 * (k + at)] = static_cast<unsigned char>(128 + level);
            iq[2 * (k + at) + 1] = 128;
        }
        if (expected) ++(*expected)[g.kind];
        // Past the dead time the pulses of a K2 reply's code start groups of
        // their own: this code reads as one "A- " and one "X  " group.
        if (expected && std::string(g.kind) == "K2 ") ++(*expected)["A- "], ++(*expected)["X  "];
    }
    return iq;
}

DecoderInputs allSwitchesOn() {
    DecoderInputs in;
    in.thr = Thr;
    for (unsigned b = 0; b < ModeButtonCount; ++b)
        if (b != sball && b != sbsls) in.setDown(static_cast<ModeButton>(b), true);
    return in;
}

struct Rig {
    AltitudeCodeTable table = BuildAltitudeCodeTable();
    std::unique_ptr<InterrogationDecoder> decoder = std::make_unique<InterrogationDecoder>(table);
    CountingSink sink;
    DecoderInputs in = allSwitchesOn();
    void page(const unsigned char* iq) {
        decoder->takeBuffer(iq);
        decoder->scanPage(in, sink);
    }
};

// The busy page's lines name every group as it was stamped.
bool busyPageIsDecoded() {
    std::map<std::string, int> expected;
    const auto iq = makeBuffer(true, &expected);
    Rig rig;
    rig.sink.count = true;
    rig.page(iq.data());
    if (rig.sink.kinds != expected) {
        for (const auto& [k, v] : expected)
            std::fprintf(stderr, "expected %s x%d, got %d\n", k.c_str(), v, rig.sink.kinds[k]);
        return false;
    }
    return true;
}

void BM_Demodulate(benchmark::State& state) {
    const auto iq = makeBuffer(false, nullptr);
    Rig rig;
    for (auto _ : state) {
        rig.decoder->demodulate(iq.data());
        benchmark::DoNotOptimize(rig.decoder->MagBuf()[12345]);
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void pageBenchmark(benchmark::State& state, bool busy) {
    const auto iq = makeBuffer(busy, nullptr);
    Rig rig;
    long lines = 0;
    for (auto _ : state) {
        rig.decoder->setLastOutUs(0);
        rig.sink.lines = 0;
        rig.page(iq.data());
        lines += rig.sink.lines;
    }
    const double groups = static_cast<double>(rig.decoder->takeOutputCount());
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["groups_per_s"] = benchmark::Counter(groups, benchmark::Counter::kIsRate);
    state.counters["groups_per_page"] = groups / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(lines);
}

void BM_QuietPage(benchmark::State& state) {
    pageBenchmark(state, false);
}
void BM_BusyPage(benchmark::State& state) {
    pageBenchmark(state, true);
}

BENCHMARK(BM_Demodulate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuietPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!busyPageIsDecoded()) {
        std::fprintf(stderr, "the busy page was not decoded as stamped; nothing timed\n");
        return 1;
    }
    return bench::RunBenchmarks(argc, argv, [](const bench::Run& r) {
        const std::string name = r.benchmark_name();
        const double ms = r.GetAdjustedRealTime(); // in the run's unit: ms
        const double limit = name.find("Demodulate") != std::string::npos ? 0.3
                             : name.find("Quiet") != std::string::npos    ? 0.5
                                                                          : 2.5;
        return bench::format("%s: %.3f ms per page (limit %.1f ms), %.0f x real time", name.c_str(),
                             ms, limit, 512.0 / ms);
    });
}
