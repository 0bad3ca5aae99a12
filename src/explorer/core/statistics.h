#pragma once
// Pulse-spacing statistics of one page: how often the start of a pulse is
// followed by the end of a pulse j samples (j / 2 µs) later.
//
//   ThresholdMap[n] = sample n > squelch               n = 0 .. 1,023,999
//   rise at k:  map[k - 2] = 0, map[k] = 1              k >= 2
//   fall at m:  map[m] = 1,     map[m + 2] = 0          m <= 1,021,949
//   counter of j = pairs (rise k, fall m) with m - k = j
//       short j = 4 .. 120 (2 .. 60 µs), long j = 2,000 .. 40,000 (1 .. 20 ms)
//
// The plain way makes one pass over the map per j (38,118 passes of about a
// million positions); the counters here come from the rise and fall lists and
// are the same numbers (plainPassCounts is kept as their reference).
//
// Bins pair the counters of j and j + 1 for even j; the bin's spacing is
// j div 2 µs. Short bins j = 4 .. 118, long bins j = 2,000 .. 39,998; the
// counters of 120 and 40,000 belong to no bin.
//
// Main thread only. A run is cut into 22 steps so that the window can let its
// events run between them: a step of a busy page takes some 4 ms, of noise at
// the squelch some 80 ms. Nothing blocks.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrax {

constexpr int ShortSpacingFirst = 4, ShortSpacingLast = 120;
constexpr int LongSpacingFirst = 2000, LongSpacingLast = 40000;
constexpr int ShortSpacingCount = ShortSpacingLast - ShortSpacingFirst + 1; // 117
constexpr int LongSpacingCount = LongSpacingLast - LongSpacingFirst + 1;    // 38,001
// The last fall that pairs: k + j <= 1,021,949 keeps k + j + 2 below the last
// 2,048 samples of the page.
constexpr int LastFallSample = 1021949;
constexpr int MinBinHits = 11; // a bin is listed from 11 pairs on

// One flag per sample, 1 when the sample is greater than the squelch.
void buildThresholdMap(const uint16_t* page, int squelch, uint8_t* map);

// Counters are 32 bits: a busy page passes 65,535 pairs in one spacing.
struct SpacingHistograms {
    std::array<uint32_t, ShortSpacingCount> ShortSpacingHist{};
    std::vector<uint32_t> LongSpacingHist = std::vector<uint32_t>(LongSpacingCount);

    // The counter of j (4..120 or 2,000..40,000).
    uint32_t at(int j) const;
    // The bin of even j: counters j and j + 1.
    uint32_t bin(int j) const { return at(j) + at(j + 1); }
    void clear();
    bool operator==(const SpacingHistograms&) const = default;
};

// The reference: one plain pass over the map per j, as the counters are defined.
uint32_t plainPassCount(const uint8_t* map, int j);
// counters[j - first] := plainPassCount(map, j) for j = first .. last.
void plainPassCounts(const uint8_t* map, int first, int last, uint32_t* counters);

// The rise and fall positions of a map and the pair counting over them: one
// counter increment per (rise, fall) pair in range, about 0.6 ns each. 48,000
// rises and falls at random make some 90 million pairs in the long range;
// noise at the squelch (some 250,000 of each) about 2.5 billion.
class PulseEdges {
  public:
    void build(const uint8_t* map);
    // counters[j - first] := the pairs with m - k = j, for j = first .. last
    // (4 <= first <= last <= 40,000).
    void count(int first, int last, uint32_t* counters) const;

    const std::vector<int32_t>& rises() const { return rises_; }
    const std::vector<int32_t>& falls() const { return falls_; }

  private:
    std::vector<int32_t> rises_, falls_; // ascending
};

// The strongest long bin. 0 and 0 until the first run.
struct TopScorer {
    int TopHits = 0;
    int TopMicros = 0;
};
// Starts from 1 hit at 0 µs; a bin wins only with more hits than the best so
// far, so a tie keeps the smaller spacing and 1 hit never wins.
TopScorer findTopScorer(const SpacingHistograms& h);

// The name of a short bin's spacing (" (Mode A, P1->P3)"), empty for most.
std::string_view shortBinLabel(int micros);
// Dots for a long bin: pairCount x 100 / topHits, halves to the even number.
int dotCount(uint32_t pairCount, int topHits);
// PadZeros(count, 5) + " " + PadZeros(µs, 5) + tail: "00123 00008 (Mode A, P1->P3)".
std::string resultLine(uint32_t pairCount, int micros, std::string_view tail);
// The lines of all bins with 11 pairs or more: short bins by spacing, then
// long bins by spacing with " " and their dot bar.
std::vector<std::string> resultLines(const SpacingHistograms& h, int topHits);
// Ascending order of the line texts: pair count, then spacing.
std::vector<std::string> sortedLines(std::vector<std::string> lines);
// Each line followed by CR LF.
std::string linesText(const std::vector<std::string>& lines);

struct StatisticsResult {
    TopScorer top;
    std::vector<std::string> lines; // analysis order
    std::string AnalysisText;       // linesText(lines)
};

// One analysis, step by step:
//   start(page, squelch)       the caller shows "Analysis started"
//   step() 1                   threshold map, rises, falls  -> "Analysis ..."
//   step() 2 .. 21             short range with j = 2,000, then up to j =
//                              4,000, ..., 40,000  -> "Analysis = 2/40" .. "40/40"
//   step() 22                  top scorer and lines -> "Analysis done."
// The page is read in the first step only; it must stay in place until then.
class StatisticsRun {
  public:
    static constexpr int StepCount = 22;
    static constexpr const char* StartMessage = "Analysis started";

    StatisticsRun();

    // Begins a run anew (a run in progress is dropped).
    void start(const uint16_t* page, int squelch);
    bool running() const { return next_ <= StepCount; }
    // Does the next step and returns the message to show after it.
    std::string step();

    const SpacingHistograms& histograms() const { return hist_; }
    // The last finished run's result (empty before).
    const StatisticsResult& result() const { return result_; }

  private:
    void countLongStep(int n);
    void finish();

    std::vector<uint8_t> ThresholdMap;
    PulseEdges edges_;
    SpacingHistograms hist_;
    StatisticsResult result_;
    const uint16_t* page_ = nullptr;
    int squelch_ = 0;
    int next_ = StepCount + 1; // the step to come; none before the first start
};

// A whole run with the messages of its steps, "Analysis started" first.
using StatisticsProgress = std::function<void(const std::string& message)>;
StatisticsResult runStatistics(const uint16_t* page, int squelch,
                               const StatisticsProgress& progress = {});

// ---- The statistics file ----

struct LocalDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// "yyyy-mm-dd-hhnnss": 2024-03-05 07:15:02 -> "2024-03-05-071502".
std::string fileTimeStamp(const LocalDateTime& t);
// dataDir (with its trailing "/") + "veltrax_stats_" + stamp + ".txt".
std::string statisticsFileName(const std::string& dataDir, const LocalDateTime& t);

// The file's text, CR LF after every line: the squelch at saving, the folder,
// 42 "=", the top scorer, an empty line, the lines as shown, an empty line.
std::string statisticsFileText(int squelch, const std::string& dataDir, const TopScorer& top,
                               const std::vector<std::string>& shownLines);
// Creates or overwrites path; throws std::runtime_error naming the file.
void writeStatisticsFile(const std::string& path, const std::string& text);

} // namespace veltrax
