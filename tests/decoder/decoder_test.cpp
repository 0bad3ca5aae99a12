// The decoder's page intake and candidate scan: demodulation, time base,
// replay, the threshold bands, the peak rule, the dead time, the page end and
// the SLS rule.

#include "base/page.h"
#include "decoder/decoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace veltrax {
namespace {

struct RecordingSink : DecoderSink {
    std::vector<std::string> lines;
    std::vector<std::string> sent;
    void listLine(std::string_view l) override { lines.emplace_back(l); }
    void tcpSend(std::string_view b) override { sent.emplace_back(b); }
};

// Microseconds since the time base, read back from a list line's time field.
int64_t lineMicros(const std::string& line) {
    const int h = std::stoi(line.substr(3, 2)), m = std::stoi(line.substr(6, 2)),
              s = std::stoi(line.substr(9, 2)), ms = std::stoi(line.substr(12, 3)),
              us = std::stoi(line.substr(16, 3));
    return ((h * 3600LL + m * 60 + s) * 1000 + ms) * 1000 + us;
}

struct ScanFixture : ::testing::Test {
    AltitudeCodeTable table{};
    std::unique_ptr<InterrogationDecoder> d = std::make_unique<InterrogationDecoder>(table);
    RecordingSink sink;
    DecoderInputs in;

    void SetUp() override {
        in.thr = 25;
        in.setDown(sball, true); // every candidate the scan keeps is output
        d->setFrameCount(1);
    }
    void clearPage() { std::fill(d->MagBuf(), d->MagBuf() + PageSamples, uint16_t{0}); }
    void put(int k, std::initializer_list<int> levels) {
        for (int v : levels)
            d->MagBuf()[k++] = static_cast<uint16_t>(v);
    }
    // The page sample k of the current frame, as the time base counts it.
    int64_t micros(int k) const { return (d->frameCount() * PageSamples + k) / 2; }
    std::vector<int64_t> scan() {
        sink.lines.clear();
        d->scanPage(in, sink);
        std::vector<int64_t> t;
        for (const std::string& l : sink.lines)
            t.push_back(lineMicros(l));
        return t;
    }
};

TEST(LowThreshold, ThreeBands) {
    const int rows[][2] = {// {thr, low}
                           {10, 6},  {12, 9},  {14, 9},   {15, 7},   {20, 10},
                           {44, 22}, {45, 30}, {100, 66}, {200, 132}};
    for (const auto& r : rows)
        EXPECT_EQ(lowThreshold(r[0]), r[1]) << r[0];
}

TEST_F(ScanFixture, ThresholdAndPeakRule) {
    struct Row {
        std::vector<int> levels; // at 1000, 1001, ...
        std::vector<int> found;  // candidate positions output
    };
    const Row rows[] = {
        {{25, 0}, {1000}},      // equal to thr is a candidate
        {{24, 0}, {}},          // one less is not
        {{30, 40, 35}, {1001}}, // steps once onto the higher neighbour
        {{30, 40, 45}, {}},     // still rising after one step
        {{40, 40}, {}},         // flat top
        {{30, 40, 45, 0}, {}},
    };
    for (const Row& r : rows) {
        clearPage();
        for (size_t i = 0; i < r.levels.size(); ++i)
            put(1000 + static_cast<int>(i), {r.levels[i]});
        d->setLastOutUs(0);
        std::vector<int64_t> expected;
        for (int k : r.found)
            expected.push_back(micros(k));
        EXPECT_EQ(scan(), expected) << r.levels.size() << " levels from " << r.levels[0];
    }
}

TEST_F(ScanFixture, ScanResumes52SamplesAfterTheCandidate) {
    // A rejected rising edge at 1000/1001 resumes at 1053; an output group at
    // 5000 resumes at 5052, where only a sample past the dead time counts.
    const struct {
        int rejectedThen;
        bool found;
    } rows[] = {{1052, false}, {1053, true}};
    for (const auto& r : rows) {
        clearPage();
        put(1000, {30, 40, 45});
        put(r.rejectedThen, {50, 0});
        d->setLastOutUs(0);
        EXPECT_EQ(scan().size(), r.found ? 1u : 0u) << r.rejectedThen;
    }
}

TEST_F(ScanFixture, DeadTimeOf100MicrosecondsAfterAnOutput) {
    const struct {
        int64_t sinceLastUs;
        bool output;
    } rows[] = {{100, false}, {101, true}, {99999, true}};
    for (const auto& r : rows) {
        clearPage();
        put(2000, {60, 0});
        d->setLastOutUs(micros(2000) - r.sinceLastUs);
        EXPECT_EQ(scan().size(), r.output ? 1u : 0u) << r.sinceLastUs;
    }
}

TEST_F(ScanFixture, DeadTimeCarriesAcrossThePageBoundary) {
    const int lastK = 1023800;  // 100 us before the next page's first sample
    for (int firstK : {0, 2}) { // 100 us and 101 us after the output
        clearPage();
        put(lastK, {60, 0});
        d->setFrameCount(1);
        d->setLastOutUs(0);
        ASSERT_EQ(scan().size(), 1u);
        clearPage();
        put(firstK, {60, 0});
        d->setFrameCount(2);
        EXPECT_EQ(scan().size(), firstK == 0 ? 0u : 1u) << firstK;
    }
}

TEST_F(ScanFixture, CandidatesEndBeforeTheLast102Samples) {
    const struct {
        int at;
        std::vector<int> levels;
        std::vector<int> found;
    } rows[] = {
        {1023897, {30, 40, 0}, {1023898}}, // steps onto 1,023,898 and is examined
        {1023897, {30, 0}, {1023897}},
        {1023898, {40, 0}, {}}, // no candidate starts there
        {1023899, {40, 0}, {}},
        {0, {40, 0}, {0}}, // the first sample is a candidate too
    };
    for (const auto& r : rows) {
        clearPage();
        for (size_t i = 0; i < r.levels.size(); ++i)
            put(r.at + static_cast<int>(i), {r.levels[i]});
        d->setLastOutUs(0);
        std::vector<int64_t> expected;
        for (int k : r.found)
            expected.push_back(micros(k));
        EXPECT_EQ(scan(), expected) << r.at;
    }
}

TEST_F(ScanFixture, QuietPageGivesNothingAndCountsFollowTheOutputs) {
    clearPage();
    for (int k = 0; k < PageSamples; k += 7)
        put(k, {24});
    EXPECT_TRUE(scan().empty());
    EXPECT_EQ(d->takeOutputCount(), 0);

    put(300000, {80, 0});
    put(600000, {80, 0});
    const std::vector<int64_t> t = scan();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(d->takeOutputCount(), 2);
    EXPECT_EQ(d->takeOutputCount(), 0);
    EXPECT_EQ(d->lastOutUs(), micros(600000));
    // The first group after START: the delta is capped and shows blank.
    EXPECT_EQ(sink.lines[0].substr(0, 3), ".  ");
    EXPECT_EQ(sink.lines[0].substr(19, 9), " [     ] ");
}

TEST_F(ScanFixture, ShowAllDecidesForUnnamedGroups) {
    clearPage();
    put(4000, {80, 0});
    in.setDown(sball, false);
    EXPECT_TRUE(scan().empty());
    EXPECT_EQ(d->lastOutUs(), 0); // a hidden candidate opens no dead time
}

// Mode 3/A and Mode C interrogations: P1 at 0, P2 at 4, P3 at 16 or 42.
struct InterrogationScan : ScanFixture {
    void SetUp() override {
        ScanFixture::SetUp();
        in.thr = 50; // low 32
        in.setDown(sball, false);
    }
    void group(int k, int p3, int p2) {
        clearPage();
        put(k, {100, 0});
        put(k + 4, {p2});
        put(k + p3, {100});
        d->setLastOutUs(0);
    }
};

TEST_F(InterrogationScan, SlsAndModeCFollowP2) {
    struct Row {
        int p3; // 16: Mode 3/A, 42: Mode C
        int p2; // level at 2 us
        bool sls, modeA, modeC, allCall;
        bool shown;
    };
    const Row rows[] = {
        // Mode 3/A with its switch off, "All call" running the template
        {16, 20, true, false, false, true, true},   // SLS on, P2 below thr
        {16, 50, true, false, false, true, false},  // P2 at thr
        {16, 20, false, false, false, true, false}, // SLS off: the switch decides
        {16, 60, false, true, false, false, true},  // SLS off, switch on: P2 plays no part
        {16, 60, true, true, false, false, false},  // SLS on: P2 above thr hides it
        // Mode C: P2 decides, SLS or not, switch or not
        {42, 20, false, false, false, true, true},
        {42, 49, false, false, true, false, true},
        {42, 50, false, false, true, false, false},
        {42, 20, true, false, true, false, true},
    };
    for (const Row& r : rows) {
        group(1000, r.p3, r.p2);
        in.setDown(sbsls, r.sls);
        in.setDown(sbmodea, r.modeA);
        in.setDown(sbmodec, r.modeC);
        in.setDown(sballcall, r.allCall);
        EXPECT_EQ(scan().size(), r.shown ? 1u : 0u)
            << "P3 " << r.p3 << " P2 " << r.p2 << " sls " << r.sls;
    }
}

TEST(Demodulation, MagnitudesAndSignedValues) {
    AltitudeCodeTable table{};
    auto d = std::make_unique<InterrogationDecoder>(table);
    std::vector<unsigned char> iq(2 * PageSamples, 128);
    const struct {
        int k;
        unsigned char i, q;
        int mag, si, sq;
    } rows[] = {
        // {sample, I byte, Q byte, magnitude, I-128, Q-128}
        {0, 0, 0, 256, -128, -128},
        {1, 255, 255, 254, 127, 127},
        {2, 128, 128, 0, 0, 0},
        {3, 130, 120, 10, 2, -8},
        {PageSamples - 1, 0, 255, 255, -128, 127},
    };
    for (const auto& r : rows)
        iq[2 * r.k] = r.i, iq[2 * r.k + 1] = r.q;
    d->takeBuffer(iq.data());
    EXPECT_EQ(d->frameCount(), 1);
    for (const auto& r : rows) {
        EXPECT_EQ(d->page().mag[r.k], r.mag) << r.k;
        EXPECT_EQ(d->page().i[r.k], r.si) << r.k;
        EXPECT_EQ(d->page().q[r.k], r.sq) << r.k;
    }
}

TEST(TimeBase, MidnightCountsAsNotTaken) {
    AltitudeCodeTable table{};
    auto d = std::make_unique<InterrogationDecoder>(table);
    EXPECT_FALSE(d->startTimeTaken());
    d->InitStartTime(0);
    EXPECT_FALSE(d->startTimeTaken());
    d->InitStartTime(45296789); // 12:34:56.789
    EXPECT_TRUE(d->startTimeTaken());
    EXPECT_EQ(d->startTimeUs(), 45296789000);
}

TEST(Replay, CyclesThroughTheRingAndWrapsWithTheTestLine) {
    AltitudeCodeTable table{};
    auto d = std::make_unique<InterrogationDecoder>(table);
    auto ring = std::make_unique<WordRing>();
    for (int p = 0; p < RingPages; ++p)
        ring->pages[static_cast<size_t>(p)][777] = static_cast<uint16_t>(p + 1);
    for (int round = 0; round < 2; ++round)
        for (int p = 0; p < RingPages; ++p) {
            EXPECT_EQ(d->replay(*ring), p == RingPages - 1);
            EXPECT_EQ(d->MagBuf()[777], p + 1);
        }
    EXPECT_EQ(d->takeTestLine(20), "TEST: UVD hits 3K1/3K2: 0 - 2*: 0 - 3*: 0 - 4*: 0 = THR: 20");
}

} // namespace
} // namespace veltrax
