// Pulse-spacing statistics: the counters against the plain passes, the bins,
// the top scorer, the result lines and the statistics file.

#include "explorer/core/statistics.h"

#include "base/number_text.h"
#include "base/page.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltrax {
namespace {

// Checks the pulse-spacing statistics from single samples up to the written file. Most counting
// tests put pulses on a silent page, turn it into a threshold map and compare the fast counters
// with the plain passes, which serve as the reference. Other tests fill the histograms by hand, so
// that bins, top scorer, labels and dot bars can be checked without a page. Spacings j are in
// samples of half a microsecond, and a bin joins an even j with the odd one after it. Short
// counters are stored from j = 4 and long ones from j = 2000, hence the offsets in the indexes.
constexpr int Squelch = 10;

// One page and its threshold map, both on the heap. Pulses add up on the page, so a test that
// needs a silent page takes a new rig. The map does not follow the page: it holds what the last
// thresholdMap() call built.
struct PageRig {
    std::unique_ptr<Page> page = std::make_unique<Page>();
    std::vector<uint8_t> map = std::vector<uint8_t>(PageSamples);

    // width samples above the squelch from start on.
    void pulse(int start, int width = 1) {
        // There is no range check here: the caller keeps start at 0 or above and start + width
        // within PageSamples.
        for (int n = start; n < start + width; ++n)
            (*page)[static_cast<size_t>(n)] = 100;
    }
    // Rebuilds the map from the present page and returns a pointer into the rig. A later call
    // overwrites the same buffer, and the pointer must not outlive the rig.
    const uint8_t* thresholdMap() {
        buildThresholdMap(page->data(), Squelch, map.data());
        return map.data();
    }
    // Drives a whole run step by step from the page itself; the rig's map is neither read nor
    // filled, so a test that also wants the plain passes must call thresholdMap() as well.
    SpacingHistograms run() {
        StatisticsRun r;
        r.start(page->data(), Squelch);
        while (r.running())
            r.step();
        return r.histograms();
    }
};

std::string dots(int n) {
    return std::string(static_cast<size_t>(n), '.');
}

// The width is a minimum: six digits stay six at width 5, and a zero or negative width adds
// nothing. DotString likewise gives an empty text for a negative count.
TEST(PadZeros, FillsAndNeverCuts) {
    const struct {
        const char* s;
        int width;
        const char* padded;
    } rows[] = {
        {"123", 5, "00123"}, {"12345", 5, "12345"}, {"123456", 5, "123456"},
        {"", 3, "000"},      {"7", 0, "7"},         {"8", -2, "8"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(PadZeros(r.s, r.width), r.padded) << r.s << " " << r.width;
    EXPECT_EQ(DotString(3), "...");
    EXPECT_EQ(DotString(0), "");
    EXPECT_EQ(DotString(-4), "");
}

// The comparison is strict: a sample equal to the squelch gives 0 and one above it gives 1. The
// last sample holds 256, whose low byte is 0, so a map built from the low bytes alone would miss
// it.
TEST(StatisticsMap, SampleMustPassTheSquelch) {
    PageRig rig;
    (*rig.page)[0] = Squelch;
    (*rig.page)[1] = Squelch + 1;
    (*rig.page)[PageSamples - 1] = 256;
    const uint8_t* map = rig.thresholdMap();
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[1], 1);
    EXPECT_EQ(map[2], 0);
    EXPECT_EQ(map[PageSamples - 1], 1);
}

TEST(StatisticsCount, TwoPulsesSixteenApart) {
    PageRig rig;
    rig.pulse(1000, 2);
    rig.pulse(1016, 2);
    const SpacingHistograms h = rig.run();
    const uint8_t* map = rig.thresholdMap();
    for (int j = ShortSpacingFirst; j <= ShortSpacingLast; ++j) {
        // The samples 1000 and 1001 pair with 1016 and 1017: 1001 to 1016 is 15 apart, 1000 to
        // 1016 and 1001 to 1017 are 16, and 1000 to 1017 is 17. That makes 1, 2 and 1.
        const uint32_t want = j == 15 || j == 17 ? 1 : j == 16 ? 2 : 0;
        EXPECT_EQ(h.at(j), want) << j;
        EXPECT_EQ(plainPassCount(map, j), want) << j;
    }
    // Bin 14 joins spacings 14 and 15, 0 + 1; bin 16 joins 16 and 17, 2 + 1. Both are too small
    // for a result line.
    EXPECT_EQ(h.bin(14), 1u); // 7 µs
    EXPECT_EQ(h.bin(16), 3u); // 8 µs
    EXPECT_TRUE(resultLines(h, findTopScorer(h).TopHits).empty());
}

// One-sample pulses at a and b: one rise at a, one fall at b, spacing b - a.
TEST(StatisticsCount, EndsOfTheRanges) {
    const struct {
        int a, b, j;
        uint32_t count;
    } rows[] = {
        // pulse a, pulse b, spacing j, its counter
        {100, 104, 4, 1},
        {100, 220, 120, 1},
        {100, 2100, 2000, 1},
        {100, 40100, 40000, 1},
        {LastFallSample - 40000, LastFallSample, 40000, 1},     // the last fall that pairs
        {LastFallSample - 39999, LastFallSample + 1, 40000, 0}, // one past it
        {LastFallSample - 4, LastFallSample, 4, 1},
        {2, 6, 4, 1},
        {1, 5, 4, 0}, // no rise before sample 2
    };
    for (const auto& r : rows) {
        // A new rig for each row, since pulses left from the row before would add spacings of
        // their own.
        PageRig rig;
        rig.pulse(r.a);
        rig.pulse(r.b);
        EXPECT_EQ(rig.run().at(r.j), r.count) << r.a << " " << r.b;
        EXPECT_EQ(plainPassCount(rig.thresholdMap(), r.j), r.count) << r.a << " " << r.b;
    }
}

// Pairs of pulses 16 samples apart, 41,000 samples from pair to pair so that
// no long spacing is hit.
TEST(StatisticsLines, ElevenPairsMakeALine) {
    // A bin needs more than 10 hits to be shown, so ten pairs give no line and the eleventh brings
    // it out.
    const struct {
        int pairs;
        std::vector<std::string> lines;
    } rows[] = {{10, {}}, {11, {"00011 00008 (Mode A, P1->P3)"}}};
    for (const auto& r : rows) {
        PageRig rig;
        for (int i = 0; i < r.pairs; ++i) {
            rig.pulse(1000 + 41000 * i);
            rig.pulse(1016 + 41000 * i);
        }
        const StatisticsResult result = runStatistics(rig.page->data(), Squelch);
        EXPECT_EQ(result.lines, r.lines) << r.pairs;
        EXPECT_EQ(result.AnalysisText, linesText(r.lines));
    }
}

TEST(StatisticsLines, ShortLabelsAndLongDotBars) {
    SpacingHistograms h;
    // Takes the spacing in samples and turns it into the index: j = 3000 goes to element 1000.
    auto set = [&h](int j, uint32_t c) { h.LongSpacingHist[static_cast<size_t>(j - 2000)] = c; };
    h.ShortSpacingHist[6 - 4] = 20;  // 3 µs
    // The bin of 10 µs joins spacings 20 and 21: 12 + 3 gives the 00015 of the expected line.
    h.ShortSpacingHist[20 - 4] = 12; // 10 µs, no label
    h.ShortSpacingHist[21 - 4] = 3;
    h.ShortSpacingHist[44 - 4] = 11; // 22 µs
    set(3000, 1100);
    set(3001, 1100); // the top scorer: 1,500 µs, 2,200 hits
    set(5000, 11);   // 0.5 dots -> 0
    set(5002, 33);   // 1.5 -> 2
    set(5004, 55);   // 2.5 -> 2
    set(5006, 77);   // 3.5 -> 4
    set(5008, 10);   // too few
    const TopScorer top = findTopScorer(h);
    EXPECT_EQ(top.TopHits, 2200);
    EXPECT_EQ(top.TopMicros, 1500);
    const std::vector<std::string> want = {
        "00020 00003 (Mode 1, P1->P3 -or- A/C, P1->P2)",
        "00015 00010",
        "00011 00022 (Mode C, P1->P3)",
        "02200 01500 " + dots(100),
        "00011 02500 ",
        "00033 02501 ..",
        "00055 02502 ..",
        "00077 02503 ....",
    };
    EXPECT_EQ(resultLines(h, top.TopHits), want);
}

// A label starts with its own blank because it is appended straight to the numbers. The rows stand
// on both sides of the changes: 6 µs is P2->P3, 7 and 9 µs are P1->P3, and 10 µs has none.
TEST(StatisticsLines, LabelsOfTheShortBins) {
    const struct {
        int micros;
        const char* label;
    } rows[] = {
        {2, ""},
        {3, " (Mode 1, P1->P3 -or- A/C, P1->P2)"},
        {4, ""},
        {5, " (Mode 2, P1->P3)"},
        {6, " (Mode A, P2->P3)"},
        {7, " (Mode A, P1->P3)"},
        {9, " (Mode A, P1->P3)"},
        {10, ""},
        {19, " (Mode C, P2->P3)"},
        {20, " (Mode C, P1->P3)"},
        {22, " (Mode C, P1->P3)"},
        {23, ""},
        {59, ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(shortBinLabel(r.micros), r.label) << r.micros;
}

// The search starts from one hit at 0 µs and a bin must have more than the best so far. So a bin
// with a single hit cannot win, and of two equal bins the earlier one stays.
TEST(StatisticsTopScorer, TiesKeepTheSmallerSpacing) {
    const struct {
        int jA;
        uint32_t hitsA;
        int jB;
        uint32_t hitsB;
        TopScorer top;
    } rows[] = {
        // jA, its hits, jB, its hits, the top scorer (hits, µs)
        {4000, 500, 3001, 500, {500, 1500}}, // a tie: 1,500 µs before 2,000 µs
        {3000, 499, 4001, 500, {500, 2000}}, // more hits win
        {2000, 1, 39999, 1, {1, 0}},         // one hit never wins
        {2000, 0, 2001, 0, {1, 0}},          // an empty page
        {2000, 2, 39998, 1, {2, 1000}},      // two hits do
        {39998, 7, 40000, 99, {7, 19999}},   // 40,000 belongs to no bin
    };
    for (const auto& r : rows) {
        SpacingHistograms h;
        h.LongSpacingHist[static_cast<size_t>(r.jA - 2000)] = r.hitsA;
        h.LongSpacingHist[static_cast<size_t>(r.jB - 2000)] = r.hitsB;
        const TopScorer top = findTopScorer(h);
        EXPECT_EQ(top.TopHits, r.top.TopHits) << r.jA << " " << r.jB;
        EXPECT_EQ(top.TopMicros, r.top.TopMicros) << r.jA << " " << r.jB;
    }
}

// Dots are the share of the top score in percent, rounded, with exact halves going to the even
// number: 33 of 2200 is 1.5 and gives 2, 55 is 2.5 and gives 2 too. 12 of 2200 is about 0.55 and
// gives 1. A top score of 0 gives no dots.
TEST(StatisticsTopScorer, DotsHalvesToEven) {
    const struct {
        uint32_t hits;
        int top, dots;
    } rows[] = {
        {11, 2200, 0},     {33, 2200, 2}, {55, 2200, 2},         {77, 2200, 4},
        {2200, 2200, 100}, {12, 2200, 1}, {11, 11, 100},         {1, 3, 33},
        {2, 3, 67},        {5, 0, 0},     {100000, 100000, 100},
    };
    for (const auto& r : rows)
        EXPECT_EQ(dotCount(r.hits, r.top), r.dots) << r.hits << "/" << r.top;
}

TEST(StatisticsRun, EmptyPageAndItsMessages) {
    PageRig rig;
    std::vector<std::string> messages;
    const StatisticsResult result = runStatistics(
        rig.page->data(), Squelch, [&messages](const std::string& m) { messages.push_back(m); });
    // Progress is reported on even steps only, so 40 steps give 20 progress messages between the
    // two opening ones and the closing one.
    std::vector<std::string> want = {"Analysis started", "Analysis ..."};
    for (int n = 2; n <= 40; n += 2)
        want.push_back("Analysis = " + std::to_string(n) + "/40");
    want.push_back("Analysis done.");
    EXPECT_EQ(messages, want);
    EXPECT_TRUE(result.lines.empty());
    // A run that finds nothing reports the starting values of the search, one hit at 0 µs, and the
    // file text repeats them.
    EXPECT_EQ(result.top.TopHits, 1);
    EXPECT_EQ(result.top.TopMicros, 0);
    const std::string text = statisticsFileText(Squelch, "/data/", result.top, result.lines);
    EXPECT_NE(text.find("\r\nTopscorer: 0 microsecs; hits: 1\r\n"), std::string::npos);
}

// step() throws both before start() and after the last step, so a caller has to ask running()
// before each call.
TEST(StatisticsRun, StepsOnlyWhileRunning) {
    PageRig rig;
    StatisticsRun run;
    EXPECT_FALSE(run.running());
    EXPECT_THROW(run.step(), std::logic_error);
    run.start(rig.page->data(), Squelch);
    int steps = 0;
    while (run.running())
        run.step(), ++steps;
    EXPECT_EQ(steps, StatisticsRun::StepCount);
    EXPECT_THROW(run.step(), std::logic_error);
}

// Random pages, pulses of 1..4 samples and noise around the squelch, against
// the plain passes on the short range, on the ends of the long range and
// across the step at 20,000: the run's counters (pulse pages) and a count of
// its own.
TEST(StatisticsCount, FastEqualsPlainPasses) {
    const struct {
        uint32_t seed;
        int pulses;       // random pulses, or 0 for noise
        int noisePercent; // share of noise samples above the squelch
    } rows[] = {{1, 3000, 0}, {2, 30000, 0}, {3, 0, 50}, {4, 0, 20}};
    const int ranges[][2] = {{4, 120}, {2000, 2008}, {19996, 20005}, {39992, 40000}};
    for (const auto& r : rows) {
        PageRig rig;
        std::mt19937 random(r.seed);
        for (int i = 0; i < r.pulses; ++i)
            rig.pulse(static_cast<int>(random() % (PageSamples - 8)),
                      1 + static_cast<int>(random() % 4));
        // 50 lies above the squelch and 0 below it, so noisePercent is the share of ones in the
        // map. Pulse rows skip this loop and keep their page.
        for (int n = 0; r.noisePercent > 0 && n < PageSamples; ++n)
            (*rig.page)[static_cast<size_t>(n)] =
                random() % 100 < uint32_t(r.noisePercent) ? 50 : 0;
        // Noise takes a second and more for a whole run: its ranges alone.
        const SpacingHistograms fast = r.pulses > 0 ? rig.run() : SpacingHistograms{};
        PulseEdges edges;
        // thresholdMap() also fills rig.map, which the plain passes below read; without this call
        // they would count on an empty map.
        edges.build(rig.thresholdMap());
        // Guards against a page with hardly any edges, on which both counts could agree at zero
        // and prove nothing.
        ASSERT_GT(edges.rises().size(), 2000u) << r.seed;
        for (const auto& range : ranges) {
            const int first = range[0], last = range[1];
            std::vector<uint32_t> plain(static_cast<size_t>(last - first + 1));
            plainPassCounts(rig.map.data(), first, last, plain.data());
            std::vector<uint32_t> counted(plain.size());
            edges.count(first, last, counted.data());
            EXPECT_EQ(counted, plain) << r.seed << " from " << first;
            // For noise rows the run's histograms are empty, so the condition on pulses skips this
            // comparison. The assertion stops the test at the first difference instead of
            // reporting thousands.
            for (int j = first; j <= last && r.pulses > 0; ++j)
                ASSERT_EQ(fast.at(j), plain[static_cast<size_t>(j - first)]) << r.seed << " " << j;
        }
    }
}

// Pulses every 8 samples: 127,742 pairs at 4 µs, more than 16 bits hold.
TEST(StatisticsCount, BusyPagePassesSixteenBits) {
    PageRig rig;
    // Neighbouring pulses are 8 samples apart, so each pulse but the last has a partner at j = 8.
    // The count stays below that number because falls past LastFallSample do not pair.
    for (int n = 8; n < PageSamples - 8; n += 8)
        rig.pulse(n);
    PulseEdges edges;
    edges.build(rig.thresholdMap());
    std::vector<uint32_t> counted(ShortSpacingCount);
    edges.count(ShortSpacingFirst, ShortSpacingLast, counted.data());
    const uint32_t plain = plainPassCount(rig.map.data(), 8);
    EXPECT_EQ(counted[8 - 4], plain);
    EXPECT_EQ(plain, 127742u);
    // The hit count is padded to five digits but keeps its sixth.
    EXPECT_EQ(resultLine(plain, 4, ""), "127742 00004");
}

// The order is that of the characters, not of the numbers: "100000" comes before "99999" because 1
// sorts before 9. With equal counts the microseconds decide, as 00007 before 00008.
TEST(StatisticsLines, SortedByText) {
    const std::vector<std::string> lines = {"00100 00008 (Mode A, P1->P3)", "100000 01000 ....",
                                            "00011 02500 ", "99999 00003", "00100 00007"};
    const std::vector<std::string> sorted = {"00011 02500 ", "00100 00007",
                                             "00100 00008 (Mode A, P1->P3)", "100000 01000 ....",
                                             "99999 00003"};
    EXPECT_EQ(sortedLines(lines), sorted);
}

TEST(StatisticsFile, NameAndText) {
    test_support::TempFolder folder;
    const std::string dir = folder.path() + "/";
    const std::string path = statisticsFileName(dir, {2024, 3, 5, 7, 15, 2});
    EXPECT_EQ(path, dir + "veltrax_stats_2024-03-05-071502.txt");
    EXPECT_EQ(fileTimeStamp({1999, 12, 31, 23, 59, 59}), "1999-12-31-235959");

    const std::vector<std::string> shown = {"00011 02500 ", "02200 01500 " + dots(100)};
    // The longer text goes in first, so that a write which left the old tail in place would show
    // in the comparison below.
    writeStatisticsFile(path, "old text that is longer than the new one, to be replaced whole");
    writeStatisticsFile(path, statisticsFileText(42, dir, {2200, 1500}, shown));
    EXPECT_EQ(test_support::readTextFile(path),
              "DADID statistic analysis .... Squelch position : 42\r\n"
              "Directory: " +
                  dir + "\r\n" + std::string(42, '=') +
                  "\r\n"
                  "Topscorer: 1500 microsecs; hits: 2200\r\n"
                  "\r\n"
                  "00011 02500 \r\n"
                  "02200 01500 " +
                  dots(100) +
                  "\r\n"
                  "\r\n");
}

TEST(StatisticsFile, BeforeAnyRunAndWithoutAFolder) {
    // Default values stand for no run yet and give 0 hits, unlike the 1 of a run on an empty page.
    // The rule of 42 equal signs has a fixed length and does not follow the squelch, which is 0
    // here.
    EXPECT_EQ(statisticsFileText(0, "/d/", {}, {}),
              "DADID statistic analysis .... Squelch position : 0\r\nDirectory: /d/\r\n" +
                  std::string(42, '=') + "\r\nTopscorer: 0 microsecs; hits: 0\r\n\r\n\r\n");
    test_support::TempFolder folder;
    const std::string path = folder.path() + "/gone/veltrax_stats_2024-03-05-071502.txt";
    // The folder "gone" is never made, so the file cannot be opened. The error must carry the
    // whole path, so that its reader learns which file failed.
    try {
        writeStatisticsFile(path, "x");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace veltrax
