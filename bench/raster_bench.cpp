// Speed of the raster picture on a dense page, every one of the 127,500 visible
// cells drawn:
//   zoom view (256 rows of samples)                        limit 2 ms
//   overview (sums of 8 rows over the whole page, coloured) limit 2 ms
// A page comes live every 512 ms and every paint of the explorer renders. Each
// picture is checked cell by cell against the colour rules before it is timed.

#include "base/page.h"
#include "explorer/core/raster.h"

#include "bench_report.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace veltrax;

namespace {

constexpr int Squelch = 15, Contrast = 4;
constexpr int VisibleCells = (RasterRows - 1) * RasterColumns; // 127,500

struct Rig {
    std::unique_ptr<Page> page = std::make_unique<Page>();
    std::unique_ptr<OverviewBuf> overview = std::make_unique<OverviewBuf>();
    std::unique_ptr<RasterImage> image = std::make_unique<RasterImage>();

    // Samples 16..256, all above the squelch, spread over every colour band.
    Rig() {
        uint32_t x = 2463534242u;
        for (auto& s : *page) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            s = static_cast<uint16_t>(Squelch + 1 + x % (257 - Squelch - 1));
        }
    }
    void render(const RasterView& v) { computeRaster(page->data(), v, *overview, *image); }
};

RasterView denseView(bool zoom) {
    return {.zoom = zoom, .position = zoom ? 14 : 0, .contrast = Contrast, .squelch = Squelch};
}

// The overview sums from the page itself, and every cell's colour by the rules.
bool pictureIsRight(bool zoom) {
    Rig rig;
    const RasterView v = denseView(zoom);
    rig.render(v);
    int wrong = 0;
    for (int i = 1; i < RasterRows; ++i)
        for (int c = 0; c < RasterColumns; ++c) {
            uint32_t value = 0;
            if (zoom) {
                value = (*rig.page)[static_cast<size_t>((64 * v.position + i) * RasterColumns + c)];
            } else {
                for (int n = 0; n < 8; ++n)
                    value += (*rig.page)[static_cast<size_t>((8 * i + n) * RasterColumns + c)];
            }
            const Rgb want = value > static_cast<uint32_t>(Squelch) ? cellColour(value, Contrast)
                                                                    : RasterBackground;
            const Rgb got = (*rig.image)[static_cast<size_t>((i - 1) * RasterColumns + c)];
            wrong += got != want || want == RasterBackground;
        }
    if (wrong)
        std::fprintf(stderr, "%s: %d of %d cells wrong or not drawn\n", zoom ? "zoom" : "overview",
                     wrong, VisibleCells);
    return wrong == 0;
}

void renderBenchmark(benchmark::State& state, bool zoom) {
    Rig rig;
    const RasterView v = denseView(zoom);
    for (auto _ : state) {
        rig.render(v);
        benchmark::DoNotOptimize(rig.image->data());
        benchmark::ClobberMemory();
    }
    state.counters["renders_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DenseZoom(benchmark::State& state) {
    renderBenchmark(state, true);
}
void BM_DenseOverview(benchmark::State& state) {
    renderBenchmark(state, false);
}

BENCHMARK(BM_DenseZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseOverview)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!pictureIsRight(true) || !pictureIsRight(false)) {
        std::fprintf(stderr, "the dense picture is not as the rules say; nothing timed\n");
        return 1;
    }
    return bench::RunBenchmarks(argc, argv, [](const bench::Run& r) {
        return bench::format("%s: %.3f ms per render (limit 2 ms)", r.benchmark_name().c_str(),
                             r.GetAdjustedRealTime());
    });
}
