// The traffic scene, through the library as the program gets it: a few
// seconds of stream at VELTRAX_SIM_SPEED=100000, turned into magnitudes
// |I-128| + |Q-128|, and checked group by group against the truth file. The
// checks look at the pulses the program's templates need, not at the
// templates themselves.

#include "sim_api.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace simtest {
namespace {

constexpr uint32_t Transfer = 8192;            // the program's transfer size
// 488.28 rounded down, so a "second" of capture is 1,998,848 samples, slightly under two million.
constexpr int TransfersPerSecond = 488;        // 4,000,000 bytes/s in 8,192-byte transfers
// Counted in samples, not bytes: 250 transfers of 4,096 samples, 0.512 s of stream.
constexpr std::size_t PageSamples = 1'024'000; // one capture buffer of the program
constexpr int NoiseMax = 4;                    // 128 +- 2 on I and on Q

// One line of the truth file. `sample` indexes Capture::mag directly. `p2` stays -1 when the line
// has no such field, which no magnitude can equal.
struct Truth {
    std::size_t sample = 0;
    std::string kind; // three characters, blanks as '_'
    int level = 0;
    int p2 = -1;
    std::string code;
};

struct Capture {
    std::vector<unsigned char> bytes;
    std::vector<int> mag;
    std::vector<Truth> truth;
    int i(std::size_t n) const { return int(bytes[2 * n]) - 128; }
};

// The program's lower threshold (three bands of the threshold setting).
int lowFor(int thr) {
    // Integer division comes first, so the order matters: 200 gives 66 * 2 = 132, not 133.
    // Likewise 20 gives 10, 60 gives 40 and 15 gives 7.
    return thr < 15 ? thr / 4 * 3 : thr < 45 ? thr / 2 : thr / 3 * 2;
}

// The first two words go by position, the rest are key=value in any order. An unknown key fails
// the test but parsing goes on, so the other fields still arrive.
Truth parseTruth(const std::string& line) {
    std::istringstream in(line);
    Truth t;
    in >> t.sample >> t.kind;
    for (std::string field; in >> field;) {
        const auto eq = field.find('=');
        // Without a '=' eq is npos and eq + 1 wraps to 0, so key and value both become the whole
        // word.
        const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        if (key == "level")
            t.level = std::stoi(value);
        else if (key == "p2")
            t.p2 = std::stoi(value);
        else if (key == "code")
            t.code = value;
        else
            ADD_FAILURE() << "unknown field " << field;
    }
    return t;
}

// Gives each test its own truth file and an open device. A test sets further variables, then calls
// capture(), which runs one read and pairs the samples with the groups the simulator reports.
// Variables must be set before that call, because the library reads them then; the same handle can
// serve several captures with different settings.
class SimScene : public SimTest {
  protected:
    void SetUp() override {
        // Must come first: it clears the simulator's variables and would wipe the ones set below.
        SimTest::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char templ[] = "/tmp/simscene-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
        set("VELTRAX_SIM_SPEED", "100000");
        set("VELTRAX_SIM_TRUTH", truthPath().string());
        dev = openDevice();
        ASSERT_NE(dev, nullptr);
    }
    void TearDown() override {
        // The device is still open here; the base class closes it later, in its destructor.
        std::filesystem::remove_all(dir_);
        SimTest::TearDown();
    }
    std::filesystem::path truthPath() const { return dir_ / "truth.txt"; }

    // The Recorder cancels when its count equals `transfers`, so pass at least 1: a count of 0 is
    // never met. The truth file is parsed after the read has returned, and bufLen / 2 samples
    // arrive per transfer.
    Capture capture(int transfers, uint32_t bufLen = Transfer) {
        Recorder r{&sim, dev, transfers};
        EXPECT_EQ(r.read(bufLen), 0);
        Capture c;
        c.bytes = std::move(r.bytes);
        for (std::size_t n = 0; n + 1 < c.bytes.size(); n += 2)
            c.mag.push_back(std::abs(c.bytes[n] - 128) + std::abs(c.bytes[n + 1] - 128));
        std::ifstream in(truthPath());
        for (std::string line; std::getline(in, line);)
            c.truth.push_back(parseTruth(line));
        return c;
    }

    rtlsdr_dev_t* dev = nullptr;

  private:
    std::filesystem::path dir_;
};

TEST_F(SimScene, EveryKindArrivesAsAOneStepPeakOverQuietNoise) {
    const int thr = 20; // the default design threshold
    const Capture c = capture(3 * TransfersPerSecond);
    const std::set<std::string> kinds = {"A-_", "A=_", "A+_", "a-_", "a=_", "a+_", "s-_", "s=_",
                                         "s+_", "C-_", "C=_", "C+_", "c-_", "c=_", "c+_", "S>_",
                                         "S<_", "1__", "2__", "X__", "Y__", "1K_", "1A_", "2K_",
                                         "2C_", "3K_", "4K_", "K1_", "K2_", "K3_", "K4_"};
    std::map<std::string, int> seen;
    for (const Truth& t : c.truth)
        ++seen[t.kind];
    for (const std::string& k : kinds)
        EXPECT_GT(seen[k], 0) << k;
    // The lookups above inserted any missing kind with a count of 0, so a larger size can only
    // come from unexpected kinds.
    EXPECT_EQ(seen.size(), kinds.size()) << "no kind beyond these";
    // 1..4 ms gaps after groups of up to 367 us: a few hundred a second.
    EXPECT_GT(c.truth.size(), 3u * 250);
    EXPECT_LT(c.truth.size(), 3u * 550);

    // Marks the samples that belong to a group, for the sweep over the remaining ones at the end.
    std::vector<bool> inGroup(c.mag.size(), false);
    std::size_t previous = 0;
    for (const Truth& t : c.truth) {
        SCOPED_TRACE(t.kind + " at " + std::to_string(t.sample));
        // Stops the test here, since sample - 1 below would wrap at 0.
        ASSERT_GT(t.sample, 0u);
        EXPECT_GT(t.sample - previous, 200u) << "more than the 100 us dead time after the last";
        previous = t.sample;
        EXPECT_EQ(c.mag[t.sample], t.level);
        EXPECT_GE(t.level, thr);
        EXPECT_LE(c.mag[t.sample - 1], NoiseMax) << "straight up from the noise";
        EXPECT_LT(c.mag[t.sample + 1], c.mag[t.sample]) << "the peak is the first sample";
        // 80 samples take in the farthest pulse checked outside the replies, the one of Y at +72.
        const std::size_t reach = t.kind[0] == 'K' ? 740 : 80; // a reply's code runs to +733
        // A short group at offset 1,023,930 of a page would need 1,024,010 samples and fail.
        EXPECT_LE(t.sample % PageSamples + reach, PageSamples) << "inside one page";
        // Clipped to the stream, because the read may end inside the last group.
        for (std::size_t n = t.sample; n < std::min(t.sample + reach, c.mag.size()); ++n)
            inGroup[n] = true;
        // Past the scan's 52-sample jump no pulse may peak in one sample.
        for (std::size_t n = t.sample + 52; n < t.sample + reach; ++n)
            if (c.mag[n] > NoiseMax && c.mag[n - 1] < c.mag[n]) {
                // A rise to 20 must be followed by another 20; 20 then 15 would look like the
                // one-sample peak that opens a group.
                ASSERT_EQ(c.mag[n + 1], c.mag[n]) << "flat top at +" << n - t.sample;
            }
    }
    for (std::size_t n = 0; n < c.mag.size(); ++n)
        if (!inGroup[n]) {
            // ASSERT stops at the first stray sample; EXPECT could print a failure for millions of
            // them.
            ASSERT_LE(c.mag[n], NoiseMax) << "sample " << n << " outside every group";
        }
}

TEST_F(SimScene, FixedKindsCarryTheirPulsesAndNoP2) {
    struct Row {
        const char* kind;
        std::vector<int> pulses; // offsets after the first pulse that must be above `low`
        std::vector<int> quiet;  // offsets that must hold noise
    };
    // Kinds with a common start are told apart by a later offset: 1K and 1A share +19 and differ
    // at +35, 2K and 2C share +28 and differ at +70. Every row wants noise at +4, where the other
    // tests find P2.
    const Row rows[] = {
        {"1__", {6}, {4}},
        {"2__", {10}, {4, 6}},
        {"X__", {24}, {4, 28}},
        {"Y__", {72}, {4, 24}},
        {"1K_", {19}, {4, 35}},
        {"1A_", {19, 35}, {4}},
        {"2K_", {28}, {4, 70}},
        {"2C_", {28, 70}, {4}},
        {"3K_", {46}, {4, 38}},
        {"4K_", {38}, {4, 46}},
        {"K1_", {28, 45, 61, 85}, {4, 22}},
        {"K2_", {22, 50, 66, 82}, {4, 28}},
        {"K3_", {36, 56, 80, 88}, {4, 100, 102}},
        {"K4_", {44}, {4, 42, 50}},
    };
    const int low = lowFor(20);
    const Capture c = capture(2 * TransfersPerSecond);
    for (const Row& row : rows) {
        int groups = 0;
        for (const Truth& t : c.truth) {
            if (t.kind != row.kind) continue;
            ++groups;
            for (int p : row.pulses)
                EXPECT_GT(c.mag[t.sample + p], low) << row.kind << " +" << p;
            for (int q : row.quiet)
                EXPECT_LE(c.mag[t.sample + q], NoiseMax) << row.kind << " +" << q;
        }
        // Without this a kind that never occurs would pass unchecked.
        EXPECT_GT(groups, 0) << row.kind;
    }
}

TEST_F(SimScene, ModeAandCMarkP2AgainstTheThresholdTheSceneIsMadeFor) {
    struct Row {
        const char* env; // VELTRAX_SIM_THR
        int thr;         // the threshold it stands for
    };
    // Values outside the range are pulled to its ends, 15 and 200, and text that is no number
    // gives the default of 20.
    const Row rows[] = {{"20", 20}, {"60", 60}, {"5", 15}, {"999", 200}, {"x", 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.env);
        set("VELTRAX_SIM_THR", row.env);
        const int low = lowFor(row.thr);
        const Capture c = capture(TransfersPerSecond);
        int groups = 0;
        for (const Truth& t : c.truth) {
            // The search is case-sensitive: 's' is included, while the Mode S kinds with a capital
            // 'S' are left to their own test.
            if (std::string("AaCcs").find(t.kind[0]) == std::string::npos) continue;
            ++groups;
            SCOPED_TRACE(t.kind + " at " + std::to_string(t.sample));
            EXPECT_GE(t.level, row.thr);
            ASSERT_EQ(c.mag[t.sample + 4], t.p2);
            // The program's marks: under thr-5, strictly within thr+-5, over thr+5.
            const int expectedMark = t.p2 < row.thr - 5 ? '-' : t.p2 > row.thr + 5 ? '+' : '=';
            // For a threshold of 60, a P2 of 54 is '-', 56 to 64 is '=' and 66 is '+'. The next
            // check excludes 55 and 65.
            EXPECT_EQ(t.kind[1], expectedMark);
            EXPECT_TRUE(t.p2 != row.thr - 5 && t.p2 != row.thr + 5) << "no level on a border";
            // P3 at 8 us (Mode 3/A) or 21 us (Mode C), the fourth pulse 2 us later.
            const bool modeC = c.mag[t.sample + 42] > low;
            EXPECT_NE(modeC, c.mag[t.sample + 16] > low) << "one P3";
            // An 's' group may have either P3 spacing, so its letter says nothing about the mode.
            if (t.kind[0] != 's') {
                EXPECT_EQ(modeC, t.kind[0] == 'C' || t.kind[0] == 'c');
            }
            // Four samples after P3: 42 + 4 or 16 + 4.
            const std::size_t p4 = t.sample + (modeC ? 46 : 20);
            // Two neighbouring samples tell the three forms apart: 'A' and 'C' have neither, 'a'
            // and 'c' only the first, and 's' both, a wider pulse.
            const bool first = c.mag[p4] > low, second = c.mag[p4 + 1] > low;
            EXPECT_EQ(first, t.kind[0] != 'A' && t.kind[0] != 'C');
            EXPECT_EQ(second, t.kind[0] == 's');
        }
        EXPECT_GT(groups, 100);
    }
}

TEST_F(SimScene, ModeSHasP2NearTheThresholdAndASyncPhaseReversal) {
    const int thr = 20;
    const Capture c = capture(2 * TransfersPerSecond);
    int groups = 0, dataReversals = 0;
    for (const Truth& t : c.truth) {
        if (t.kind[0] != 'S') continue;
        ++groups;
        SCOPED_TRACE(t.kind + " at " + std::to_string(t.sample));
        const std::size_t s = t.sample;
        EXPECT_EQ(c.mag[s + 4], t.p2);
        EXPECT_LE(std::abs(t.p2 - thr), 10);
        for (int n = 8; n <= 18; ++n)
            EXPECT_GE(c.mag[s + n], thr - 10) << "P6 at +" << n;
        for (int n = 40; n <= 48; ++n) {
            if (t.kind[1] == '>') {
                EXPECT_GE(c.mag[s + n], thr - 10) << "long P6 at +" << n;
            } else {
                EXPECT_LE(c.mag[s + n], NoiseMax) << "short P6 over by +" << n;
            }
        }
        // A phase reversal flips the sign of I, so +8 and +9 must agree and +10 must differ.
        EXPECT_EQ(c.i(s + 8) > 0, c.i(s + 9) > 0);
        EXPECT_NE(c.i(s + 9) > 0, c.i(s + 10) > 0) << "sync reversal between +9 and +10";
        for (int n = 11; n < 39; ++n)
            dataReversals += (c.i(s + n) > 0) != (c.i(s + n + 1) > 0);
    }
    EXPECT_GT(groups, 50);
    // An average over all groups, more than 5 reversals in the 28 sample pairs of each, since a
    // single group's data may reverse less often.
    EXPECT_GT(dataReversals, groups * 5) << "data chips reverse the phase";
}

TEST_F(SimScene, UvdRepliesCarryTheirCodeTwice) {
    struct Row {
        char kind;     // second character: K1..K4
        int codeStart; // first sample of the code after the first pulse
    };
    const Row rows[] = {{'1', 93}, {'2', 90}, {'3', 102}, {'4', 52}};
    const int low = lowFor(20);
    const Capture c = capture(2 * TransfersPerSecond);
    for (const Row& row : rows) {
        int replies = 0;
        for (const Truth& t : c.truth) {
            if (t.kind[0] != 'K' || t.kind[1] != row.kind) continue;
            ++replies;
            SCOPED_TRACE(t.kind + " code " + t.code);
            // The code below indexes up to the fifth character, so a shorter code must end the
            // test.
            ASSERT_EQ(t.code.size(), 5u);
            EXPECT_TRUE(std::all_of(t.code.begin(), t.code.begin() + 4,
                                    [](char d) { return d >= '0' && d <= '9'; }));
            if (row.kind == '3') {
                // The lowest bit of the first digit is sent first, in the slot at +102. An even
                // digit makes it 0, which keeps the quiet sample that the fixed-kinds test expects
                // there.
                EXPECT_EQ((t.code[0] - '0') % 2, 0) << "+102 stays quiet";
            }
            if (row.kind == '2') {
                // The lowest digit comes first, and only the low two bits of the fourth count:
                // "0025" is 2 * 1000 + (5 & 3) * 10000 = 12000.
                const int metres = (t.code[0] - '0') * 10 + (t.code[1] - '0') * 100 +
                                   (t.code[2] - '0') * 1000 + ((t.code[3] - '0') & 3) * 10000;
                EXPECT_TRUE(metres >= 300 && metres <= 12000) << metres;
            }
            // Ten digits of 64 samples, four bits of 16: a 1 pulses in the slot's
            // first half, a 0 in its second; the earliest bit is the lowest.
            for (int g = 0; g < 10; ++g) {
                // g % 5 runs through the five characters twice. The fifth may be a hex digit,
                // hence base 16.
                const int value = std::stoi(t.code.substr(g % 5, 1), nullptr, 16);
                for (int n = 0; n < 4; ++n) {
                    // For K1, digit 5 and bit 2 lie at 93 + 320 + 32 = +445.
                    const std::size_t slot = t.sample + row.codeStart + 64 * g + 16 * n;
                    const bool one = (value >> n) & 1;
                    EXPECT_EQ(c.mag[slot] > low, one) << "digit " << g << " bit " << n;
                    // Checking both halves proves that a slot holds exactly one pulse, so silence
                    // can't pass as a 0.
                    EXPECT_EQ(c.mag[slot + 8] > low, !one) << "digit " << g << " bit " << n;
                }
            }
        }
        EXPECT_GT(replies, 20) << row.kind;
    }
}

TEST_F(SimScene, SeedsRepeatAcrossTransferSizesAndDiffer) {
    // Returns the raw truth text beside the bytes, so a comparison covers every character of it.
    // The seed stays set after the call.
    const auto run = [this](const char* seed, uint32_t bufLen, int transfers) {
        set("VELTRAX_SIM_SEED", seed);
        Capture c = capture(transfers, bufLen);
        std::ifstream in(truthPath());
        std::stringstream text;
        text << in.rdbuf();
        return std::pair{c.bytes, text.str()};
    };
    const auto a = run("42", Transfer, 64);
    ASSERT_EQ(a.first.size(), 64u * Transfer);
    EXPECT_FALSE(a.second.empty());
    // Equality also shows that a new read starts the stream over and replaces the truth file
    // instead of appending to it.
    EXPECT_TRUE(run("42", Transfer, 64) == a);
    // Groups straddle transfers of 512 bytes (128 samples) all the time.
    EXPECT_TRUE(run("42", 512, 64 * 16) == a) << "the same stream whatever the transfer size";
    // read_sync in odd pieces cuts samples between I and Q.
    std::vector<unsigned char> synced, piece(1001);
    // Takes the stream back to its first byte. The seed is still 42 here, so this part must stay
    // ahead of the run with 43.
    ASSERT_EQ(sim.reset_buffer(dev), 0);
    int got = 0;
    while (synced.size() < a.first.size() &&
           sim.read_sync(dev, piece.data(), int(piece.size()), &got) == 0)
        synced.insert(synced.end(), piece.begin(), piece.begin() + got);
    // 524 full pieces make 524,524 bytes; the 236 beyond the reference are cut off.
    synced.resize(a.first.size());
    EXPECT_TRUE(synced == a.first);
    const auto b = run("43", Transfer, 64);
    EXPECT_NE(b.first, a.first);
    EXPECT_NE(b.second, a.second);
}

TEST_F(SimScene, PlainNoiseOnRequestAndAnUnwritableTruthFails) {
    set("VELTRAX_SIM_SCENE", "noise");
    const Capture quiet = capture(TransfersPerSecond / 2);
    EXPECT_TRUE(quiet.truth.empty()) << "no groups, an empty truth file";
    EXPECT_LE(*std::max_element(quiet.mag.begin(), quiet.mag.end()), 6) << "128 +- 3";

    set("VELTRAX_SIM_SCENE", "traffic");
    set("VELTRAX_SIM_TRUTH", "/nonexistent/simscene/truth.txt");
    // No cancel count is given, so the read has to end through its own failure, before the first
    // callback.
    Recorder r{&sim, dev};
    EXPECT_EQ(r.read(Transfer), -1);
    EXPECT_EQ(r.transfers(), 0u);
}

} // namespace
} // namespace simtest
