#pragma once
// Runs the registered benchmarks and prints, beside the library's own output,
// the figures that matter and their limits. Call it only after the benchmark
// has checked what it times.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace veltrax::bench {

using Run = benchmark::BenchmarkReporter::Run;
using RunLine = std::function<std::string(const Run&)>;

// The library's own output as its flags ask for it (--benchmark_format,
// --benchmark_color, --benchmark_counters_tabular; --benchmark_out the
// library writes itself), and after it the lines with the figures that
// matter: on standard output beside the console table, on standard error
// beside JSON or CSV, which must stay readable by machines.
class FigureReporter : public benchmark::BenchmarkReporter {
  public:
    // Reads the flags: make it before benchmark::Initialize takes them away.
    FigureReporter(int argc, char** argv) {
        std::string format = "console", color = "auto", tabular = "false";
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            flagValue(a, "--benchmark_format", format);
            flagValue(a, "--benchmark_color", color);
            flagValue(a, "--benchmark_counters_tabular", tabular);
        }
        console_ = format != "json" && format != "csv";
        if (format == "json")
            inner_ = std::make_unique<benchmark::JSONReporter>();
        else if (format == "csv")
            inner_ = csvReporter();
        else {
            const bool colored = isTrue(color) || (color == "auto" && ::isatty(STDOUT_FILENO) != 0);
            int options = benchmark::ConsoleReporter::OO_None;
            if (colored) options |= benchmark::ConsoleReporter::OO_Color;
            if (isTrue(tabular)) options |= benchmark::ConsoleReporter::OO_Tabular;
            inner_ = std::make_unique<benchmark::ConsoleReporter>(
                static_cast<benchmark::ConsoleReporter::OutputOptions>(options));
        }
    }
    bool ReportContext(const Context& context) override { return inner_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        inner_->ReportRuns(runs);
        for (const Run& r : runs)
            runFigures(r);
    }
    void Finalize() override {
        inner_->Finalize();
        finalFigures();
    }

  protected:
    virtual void runFigures(const Run&) {}
    virtual void finalFigures() {}
    // One figure line, where the output's format leaves room for it.
    void print(const std::string& line) const {
        (console_ ? std::cout : std::cerr) << line << std::endl;
    }

  private:
    // The library marks its CSV output as going away; while it is there, the
    // flag that asks for it is served.
    static std::unique_ptr<benchmark::BenchmarkReporter> csvReporter() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        return std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
    }
    // "--name=value" or "--name" alone (a flag set true).
    static void flagValue(const std::string& arg, const std::string& name, std::string& value) {
        if (arg == name)
            value = "true";
        else if (arg.rfind(name + "=", 0) == 0)
            value = arg.substr(name.size() + 1);
    }
    static bool isTrue(const std::string& v) {
        return v == "true" || v == "yes" || v == "1" || v == "t" || v == "y";
    }

    std::unique_ptr<benchmark::BenchmarkReporter> inner_;
    bool console_ = true;
};

// A figure line per run.
class LineReporter final : public FigureReporter {
  public:
    LineReporter(int argc, char** argv, RunLine line)
        : FigureReporter(argc, argv), line_(std::move(line)) {}

  private:
    void runFigures(const Run& r) override { print(line_(r)); }
    RunLine line_;
};

inline int RunBenchmarks(int argc, char** argv, RunLine line) {
    LineReporter reporter(argc, argv, std::move(line));
    benchmark::Initialize(&argc, argv);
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
