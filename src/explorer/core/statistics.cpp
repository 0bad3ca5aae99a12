/*
 * Counts how often a pulse start is followed by a pulse end at each spacing, and turns the counts
 * into text lines and a file. The samples become a map of 0/1 flags, the map becomes two ascending
 * position lists, and the run's counters are filled from those lists alone. StatisticsRun holds
 * this state between steps: start() comes first, then step() until running() is false, when the
 * new result is in place. runStatistics does it all in one call.
 */
#include "explorer/core/statistics.h"

#include "base/number_text.h"
#include "base/page.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace veltrax {

// The furthest flag a count reads is LastFallSample + 2 = 1,021,951, the sample just before the
// page's last 2,048.
static_assert(LastFallSample + 2 < PageSamples - 2048, "the last 2,048 samples take no part");

// Flags are exactly 0 or 1, which plainPassCount relies on when it flips one with ^ 1. A sample
// equal to the squelch gives 0.
void buildThresholdMap(const uint16_t* page, int squelch, uint8_t* map) {
    for (int n = 0; n < PageSamples; ++n)
        map[n] = page[n] > squelch ? 1 : 0;
}

// ---- Counters ----

uint32_t SpacingHistograms::at(int j) const {
    if (j >= LongSpacingFirst) return LongSpacingHist[static_cast<size_t>(j - LongSpacingFirst)];
    return ShortSpacingHist[static_cast<size_t>(j - ShortSpacingFirst)];
}

// Zeroes in place and keeps the long vector's size, because countLongStep writes through its
// data() pointer without resizing.
void SpacingHistograms::clear() {
    ShortSpacingHist.fill(0);
    std::fill(LongSpacingHist.begin(), LongSpacingHist.end(), 0);
}

// The four tests as one product of flags, without branches: the compiler
// makes vectors of it, and noise pages (where the first test fails at random)
// cost no mispredictions.
uint32_t plainPassCount(const uint8_t* map, int j) {
    uint32_t hits = 0;
    // k starts at 2 for map[k - 2]; the upper bound keeps k + j at or below LastFallSample, so for
    // j = 4 the last k is 1,021,945.
    for (int k = 2; k <= LastFallSample - j; ++k)
        hits += map[k] & (map[k - 2] ^ 1) & map[k + j] & (map[k + j + 2] ^ 1);
    return hits;
}

void plainPassCounts(const uint8_t* map, int first, int last, uint32_t* counters) {
    for (int j = first; j <= last; ++j)
        counters[j - first] = plainPassCount(map, j);
}

// ---- Pairs from the rise and fall lists ----

// The rises that can pair at all end 4 samples before the last fall.
constexpr int LastPairingRise = LastFallSample - ShortSpacingFirst;

// An edge compares samples two apart, so one pulse can give two neighbouring rises: flags 0 0 1 1
// 1 from sample 0 make rises at 2 and 3. Scanning upwards leaves both lists ascending, which
// count() needs for its moving window.
void PulseEdges::build(const uint8_t* map) {
    rises_.clear();
    falls_.clear();
    for (int k = 2; k <= LastPairingRise; ++k)
        if (map[k] == 1 && map[k - 2] == 0) rises_.push_back(k);
    for (int m = 0; m <= LastFallSample; ++m)
        if (map[m] == 1 && map[m + 2] == 0) falls_.push_back(m);
}

// [a, b) are the falls from k + first to k + last; both ends only move
// forward as k grows.
void PulseEdges::count(int first, int last, uint32_t* counters) const {
    // Counters are zeroed here, so a call replaces its range instead of adding to an earlier one.
    std::fill(counters, counters + (last - first + 1), 0);
    const size_t n = falls_.size();
    size_t a = 0, b = 0;
    for (int32_t k : rises_) {
        while (a < n && falls_[a] < k + first)
            ++a;
        b = std::max(a, b);
        while (b < n && falls_[b] <= k + last)
            ++b;
        // With first = 4 and k = 100, a fall at 116 has spacing 16 and goes to counters[116 -
        // 104], index 12.
        const int32_t offset = k + first;
        for (size_t i = a; i < b; ++i)
            ++counters[falls_[i] - offset];
    }
}

// ---- Results ----

TopScorer findTopScorer(const SpacingHistograms& h) {
    // With no bin above 1 hit the result is 1 hit at 0 µs, so the divisor that finish() hands on
    // to dotCount is not 0.
    int64_t topHits = 1;
    int topJ = 0;
    for (int j = LongSpacingFirst; j < LongSpacingLast; j += 2) {
        const int64_t s = h.bin(j);
        if (s > topHits) {
            topHits = s;
            topJ = j;
        }
    }
    return {static_cast<int>(topHits), topJ / 2};
}

namespace {

struct SpacingLabel {
    int micros;
    std::string_view label;
};
constexpr SpacingLabel ShortBinLabels[] = {
    {3, " (Mode 1, P1->P3 -or- A/C, P1->P2)"},
    {5, " (Mode 2, P1->P3)"},
    {6, " (Mode A, P2->P3)"},
    {7, " (Mode A, P1->P3)"},
    {8, " (Mode A, P1->P3)"},
    {9, " (Mode A, P1->P3)"},
    {19, " (Mode C, P2->P3)"},
    {20, " (Mode C, P1->P3)"},
    {21, " (Mode C, P1->P3)"},
    {22, " (Mode C, P1->P3)"},
};

} // namespace

std::string_view shortBinLabel(int micros) {
    for (const SpacingLabel& l : ShortBinLabels)
        if (l.micros == micros) return l.label;
    return {};
}

int dotCount(uint32_t pairCount, int topHits) {
    if (topHits <= 0) return 0;
    // Widened to 64 bits, since a count above 42,949,672 times 100 would overflow 32.
    const uint64_t scaled = uint64_t{pairCount} * 100, top = static_cast<uint64_t>(topHits);
    uint64_t dots = scaled / top;
    // Comparing twice the rest with the divisor finds halves without floating point. For top =
    // 200, 25 pairs give 12 rest 100, an even half that stays 12; 27 pairs give 13 rest 100, which
    // goes up to 14.
    const uint64_t twiceRest = 2 * (scaled % top);
    if (twiceRest > top || (twiceRest == top && (dots & 1) != 0)) ++dots;
    return static_cast<int>(dots);
}

std::string resultLine(uint32_t pairCount, int micros, std::string_view tail) {
    std::string line =
        PadZeros(std::to_string(pairCount), 5) + " " + PadZeros(std::to_string(micros), 5);
    line += tail;
    return line;
}

std::vector<std::string> resultLines(const SpacingHistograms& h, int topHits) {
    std::vector<std::string> lines;
    for (int j = ShortSpacingFirst; j < ShortSpacingLast; j += 2)
        if (const uint32_t s = h.bin(j); s >= MinBinHits)
            lines.push_back(resultLine(s, j / 2, shortBinLabel(j / 2)));
    for (int j = LongSpacingFirst; j < LongSpacingLast; j += 2)
        if (const uint32_t s = h.bin(j); s >= MinBinHits)
            lines.push_back(resultLine(s, j / 2, " " + DotString(dotCount(s, topHits))));
    return lines;
}

// Sorts its own copy, so a caller that passes a named vector keeps the analysis order.
std::vector<std::string> sortedLines(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string linesText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// ---- The run ----

StatisticsRun::StatisticsRun() : ThresholdMap(PageSamples) {}

// Only the pointer is kept, not the samples. The earlier result stays readable until finish()
// overwrites it.
void StatisticsRun::start(const uint16_t* page, int squelch) {
    page_ = page;
    squelch_ = squelch;
    hist_.clear();
    next_ = 1;
}

std::string StatisticsRun::step() {
    if (!running()) throw std::logic_error("no pulse-spacing analysis is running");
    const int n = next_++;
    if (n == 1) {
        buildThresholdMap(page_, squelch_, ThresholdMap.data());
        edges_.build(ThresholdMap.data());
        return "Analysis ...";
    }
    if (n < StepCount) {
        countLongStep(n - 1);
        return "Analysis = " + std::to_string(2 * (n - 1)) + "/40";
    }
    finish();
    return "Analysis done.";
}

// Step n = 1..20 counts the long spacings up to 2,000·n; the first also the
// short range and j = 2,000 alone, as the passes report after each 2,000th j.
void StatisticsRun::countLongStep(int n) {
    // n = 1 counts 2,000 alone, n = 2 counts 2,001 .. 4,000, n = 20 counts 38,001 .. 40,000: the
    // ranges join without overlap, so a run fills each long counter once.
    const int last = LongSpacingFirst * n;
    const int first = n == 1 ? LongSpacingFirst : last - LongSpacingFirst + 1;
    if (n == 1) edges_.count(ShortSpacingFirst, ShortSpacingLast, hist_.ShortSpacingHist.data());
    edges_.count(first, last, hist_.LongSpacingHist.data() + (first - LongSpacingFirst));
}

void StatisticsRun::finish() {
    page_ = nullptr;
    result_.top = findTopScorer(hist_);
    result_.lines = resultLines(hist_, result_.top.TopHits);
    result_.AnalysisText = linesText(result_.lines);
}

StatisticsResult runStatistics(const uint16_t* page, int squelch,
                               const StatisticsProgress& progress) {
    auto run = std::make_unique<StatisticsRun>();
    run->start(page, squelch);
    if (progress) progress(StatisticsRun::StartMessage);
    while (run->running()) {
        const std::string message = run->step();
        if (progress) progress(message);
    }
    return run->result();
}

// ---- The statistics file ----

std::string fileTimeStamp(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

std::string statisticsFileName(const std::string& dataDir, const LocalDateTime& t) {
    return dataDir + "veltrax_stats_" + fileTimeStamp(t) + ".txt";
}

std::string statisticsFileText(int squelch, const std::string& dataDir, const TopScorer& top,
                               const std::vector<std::string>& shownLines) {
    const std::string crlf = "\r\n";
    std::string text =
        "DADID statistic analysis .... Squelch position : " + std::to_string(squelch) + crlf;
    text += "Directory: " + dataDir + crlf;
    text += std::string(42, '=') + crlf;
    text += "Topscorer: " + std::to_string(top.TopMicros) +
            " microsecs; hits: " + std::to_string(top.TopHits) + crlf;
    text += crlf;
    text += linesText(shownLines);
    text += crlf;
    return text;
}

void writeStatisticsFile(const std::string& path, const std::string& text) {
    auto fail = [&path](int err) {
        throw std::runtime_error("Cannot write \"" + path + "\": " + std::strerror(err));
    };
    // Binary mode keeps each CR LF as written; the pointer closes the file when fail() throws.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) fail(errno);
    if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size()) fail(errno);
    // Buffered bytes may reach the disk only at the close, so its failure counts too. release()
    // keeps the pointer from closing a second time.
    if (std::fclose(f.release()) != 0) fail(errno);
}

} // namespace veltrax
