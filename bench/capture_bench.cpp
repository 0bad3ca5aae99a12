// Cost of one SampleCallback of 8,192 bytes. The stream needs 488 calls per
// second; one call must stay at or under 1 microsecond.

#include "capture/callback.h"

#include "bench_report.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Counts from program start and is not reset, so the check's `signals == 2` holds only if it runs
// once, before the benchmark.
int signals = 0;
void countSignal(void*) {
    ++signals;
}

// Checks what is timed: 500 transfers of a known pattern land in buffers 0 and 1.
bool handOverWorks() {
    auto h = std::make_unique<veltrax::CaptureHandOver>();
    h->setBufferFullSignal(&countSignal, nullptr);
    std::vector<unsigned char> t(veltrax::AsyncBufLen);
    for (int i = 0; i < 500; ++i) {
        // Transfers 0 to 249 carry the value 1 and 250 to 499 the value 2, so a byte shows which
        // half of the run filled its buffer.
        std::fill(t.begin(), t.end(), static_cast<unsigned char>(i / 250 + 1));
        veltrax::CaptureHandOver::SampleCallback(t.data(), veltrax::AsyncBufLen, h.get());
    }
    return h->FullBufIndex() == 1 && h->IqBuffer(0)[100] == 1 && h->IqBuffer(1)[100] == 2 &&
           signals == 2;
}

void BM_SampleCallback(benchmark::State& state) {
    auto h = std::make_unique<veltrax::CaptureHandOver>();
    h->setBufferFullSignal(&countSignal, nullptr);
    std::vector<unsigned char> transfer(veltrax::AsyncBufLen);
    // The bytes wrap after 255, so 8,192 of them hold the ramp 0 to 255 32 times.
    std::iota(transfer.begin(), transfer.end(), 0);
    for (auto _ : state) {
        // The hand-over lives across iterations, so the cost of passing from one buffer to the
        // next is averaged in.
        veltrax::CaptureHandOver::SampleCallback(transfer.data(), veltrax::AsyncBufLen, h.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * veltrax::AsyncBufLen);
}
// The unit must stay nanoseconds, because the figure line in main divides the time by 1000.
BENCHMARK(BM_SampleCallback)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv) {
    if (!handOverWorks()) {
        std::fprintf(stderr, "capture hand-over check failed; nothing timed\n");
        return 1;
    }
    return veltrax::bench::RunBenchmarks(argc, argv, [](const veltrax::bench::Run& r) {
        const double us = r.GetAdjustedRealTime() / 1000.0; // ns -> us
        // At 1 us per call, 488 calls take 488 us of each second, printed as 0.049%.
        return veltrax::bench::format(
            "SampleCallback of 8,192 bytes: %.3f us per call (limit 1 us); "
            "488 calls per second take %.3f%% of one core",
            us, us * 488.0 / 1e6 * 100.0);
    });
}
