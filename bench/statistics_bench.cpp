// Speed of the pulse-spacing statistics on a busy page (30,000 random pulses
// of 0.5..2 µs and an interrogator every 2.5 ms, some 47,000 rises):
//   the whole run (map, 38,118 spacings, lines)                 limit 1 s
//   the plain passes over the short range alone (117 spacings)   no limit
// and, for scale, the plain passes over all 38,118 spacings estimated from
// the short range, and the run on noise at the squelch (250,000 rises, the
// worst page there is). The run's counters are checked against the plain
// passes before anything is timed.

#include "explorer/core/statistics.h"

#include "decoder/decoder_types.h"

#include "bench_report.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace veltrax;

namespace {

constexpr int Squelch = 20;

uint32_t next(uint32_t& x) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    return x;
}

std::vector<uint16_t> busyPage() {
    std::vector<uint16_t> page(PageSamples, 5);
    uint32_t x = 2463534242u;
    for (int i = 0; i < 30000; ++i) {
        const int start = static_cast<int>(next(x) % (PageSamples - 8));
        const int width = 1 + static_cast<int>(next(x) % 4);
        for (int n = start; n < start + width; ++n)
            page[static_cast<size_t>(n)] = 100;
    }
    // Mode A interrogations (P1, P3 8 µs later) every 2.5 ms.
    for (int n = 1000; n + 20 < PageSamples; n += 5000)
        for (int p : {n, n + 16})
            page[static_cast<size_t>(p)] = page[static_cast<size_t>(p) + 1] = 150;
    return page;
}

std::vector<uint16_t> noisePage() {
    std::vector<uint16_t> page(PageSamples);
    uint32_t x = 88172645u;
    for (auto& s : page)
        s = static_cast<uint16_t>(next(x) % (2 * Squelch + 1)); // half above the squelch
    return page;
}

// The run's counters against the plain passes: the whole short range, every
// 97th long spacing and the edges of the run's steps.
bool countersAreRight(const std::vector<uint16_t>& page) {
    auto run = std::make_unique<StatisticsRun>();
    run->start(page.data(), Squelch);
    while (run->running())
        run->step();
    std::vector<uint8_t> map(PageSamples);
    buildThresholdMap(page.data(), Squelch, map.data());
    std::vector<int> spacings;
    for (int j = ShortSpacingFirst; j <= ShortSpacingLast; ++j)
        spacings.push_back(j);
    for (int j = LongSpacingFirst; j <= LongSpacingLast; j += 97)
        spacings.push_back(j);
    for (int j = 2 * LongSpacingFirst; j <= LongSpacingLast; j += LongSpacingFirst)
        spacings.insert(spacings.end(), {j - 1, j, j + 1});
    int wrong = 0;
    for (int j : spacings)
        if (j <= LongSpacingLast && run->histograms().at(j) != plainPassCount(map.data(), j)) {
            if (++wrong <= 5) std::fprintf(stderr, "spacing %d: counter differs\n", j);
        }
    PulseEdges edges;
    edges.build(map.data());
    std::printf("busy page: %zu rises, %zu falls, %zu result lines, top %d µs with %d hits; "
                "%zu spacings checked\n",
                edges.rises().size(), edges.falls().size(), run->result().lines.size(),
                run->result().top.TopMicros, run->result().top.TopHits, spacings.size());
    return wrong == 0 && edges.rises().size() >= 20000;
}

void fastRun(benchmark::State& state, const std::vector<uint16_t>& page) {
    auto run = std::make_unique<StatisticsRun>();
    for (auto _ : state) {
        run->start(page.data(), Squelch);
        while (run->running())
            run->step();
        benchmark::DoNotOptimize(run->result().lines.data());
    }
}

void plainShortRange(benchmark::State& state, const std::vector<uint16_t>& page) {
    std::vector<uint8_t> map(PageSamples);
    buildThresholdMap(page.data(), Squelch, map.data());
    std::vector<uint32_t> counters(ShortSpacingCount);
    for (auto _ : state) {
        plainPassCounts(map.data(), ShortSpacingFirst, ShortSpacingLast, counters.data());
        benchmark::DoNotOptimize(counters.data());
    }
}

// Prints the figures against the limit and against each other.
class LimitReporter : public bench::FigureReporter {
  public:
    using FigureReporter::FigureReporter;

  private:
    void runFigures(const Run& r) override {
        ms_[r.benchmark_name()] = r.GetAdjustedRealTime(); // in the run's unit: ms
    }
    // Figures of benchmarks left out by a filter are not printed.
    void finalFigures() override {
        const double fast = figure("FastRunBusy"), plainShort = figure("PlainShortRangeBusy");
        const double plainAll =
            plainShort * (ShortSpacingCount + LongSpacingCount) / ShortSpacingCount;
        if (fast > 0) print(bench::format("busy page, whole run: %.1f ms (limit 1000 ms)", fast));
        if (fast > 0 && plainShort > 0) {
            print(bench::format("busy page, plain passes of the short range: %.1f ms, %.2f times "
                                "the whole run",
                                plainShort, plainShort / fast));
            print(bench::format("busy page, plain passes of all spacings (estimated): %.1f s, "
                                "%.0f times the whole run",
                                plainAll / 1000, plainAll / fast));
        }
        if (const double noise = figure("FastRunNoise/iterations:2"); noise > 0)
            print(bench::format("noise at the squelch, whole run: %.1f ms (no limit)", noise));
    }

    double figure(const std::string& name) const {
        const auto it = ms_.find(name);
        return it == ms_.end() ? 0 : it->second;
    }
    std::map<std::string, double> ms_;
};

} // namespace

int main(int argc, char** argv) {
    const std::vector<uint16_t> busy = busyPage(), noise = noisePage();
    if (!countersAreRight(busy)) {
        std::fprintf(stderr, "the busy page's counters are not the plain passes'; nothing timed\n");
        return 1;
    }
    benchmark::RegisterBenchmark("FastRunBusy", [&](benchmark::State& s) {
        fastRun(s, busy);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainShortRangeBusy", [&](benchmark::State& s) {
        plainShortRange(s, busy);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FastRunNoise", [&](benchmark::State& s) { fastRun(s, noise); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    LimitReporter reporter(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
