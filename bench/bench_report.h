#pragma once
// Runs the registered benchmarks and prints, beside the usual table, one line
// per run with the figure that matters and its limit. Call it only after the
// benchmark has checked what it times.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace veltrax::bench {

using Run = benchmark::BenchmarkReporter::Run;
using RunLine = std::function<std::string(const Run&)>;

class LineReporter : public benchmark::ConsoleReporter {
public:
    explicit LineReporter(RunLine line) : line_(std::move(line)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) std::printf("%s\n", line_(r).c_str());
    }

private:
    RunLine line_;
};

inline int RunBenchmarks(int argc, char** argv, RunLine line) {
    benchmark::Initialize(&argc, argv);
    LineReporter reporter(std::move(line));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// printf into a std::string.
template <typename... Args> std::string format(const char* fmt, Args... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

} // namespace veltrax::bench
