// Streaming: recordings, loop, plain noise, buffer sizes, cancel, read_sync.
// Reads run at VELTRAX_SIM_SPEED=100000 (400 MB/s of pacing), so every test
// takes milliseconds; the pacing rate itself is for the benchmarks.

#include "sim_api.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <thread>

namespace simtest {
namespace {

constexpr uint32_t Transfer = 8192; // the program's transfer size

// Byte i of a test recording: period 251, prime to the transfer size, so a
// dropped, repeated or shifted piece shows.
unsigned char patternByte(std::size_t i) {
    return static_cast<unsigned char>((i * 37 + 11) % 251);
}

std::vector<unsigned char> pattern(std::size_t n) {
    std::vector<unsigned char> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = patternByte(i);
    return v;
}

class SimStream : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        char templ[] = "/tmp/simrtl-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
        set("VELTRAX_SIM_SPEED", "100000");
        dev = openDevice();
        ASSERT_NE(dev, nullptr);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        SimTest::TearDown();
    }

    // A recording of `bytes` in the temp dir, named by VELTRAX_SIM_IQ.
    void useRecording(const std::vector<unsigned char>& bytes) {
        const auto path = dir_ / "capture.iq";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        set("VELTRAX_SIM_IQ", path.string());
    }
    Recorder recorder(int cancelAfter = -1) { return Recorder{&sim, dev, cancelAfter}; }

    rtlsdr_dev_t* dev = nullptr;

  private:
    std::filesystem::path dir_;
};

TEST_F(SimStream, RecordingArrivesInOrderWithTheLastTransferPadded) {
    struct Case {
        std::size_t fileBytes;
        std::size_t transfers;
    };
    const Case cases[] = {
        {Transfer * 7 / 2, 4}, // 3.5 transfers: the 4th half recording, half 128
        {Transfer * 2, 2},     // whole transfers: no padding
        {1, 1},                // one byte and 8,191 of padding
        {0, 0},                // empty: the read ends at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileBytes);
        const auto file = pattern(c.fileBytes);
        useRecording(file);
        Recorder r = recorder();
        EXPECT_EQ(r.read(Transfer), 0) << "the end of the recording ends the read";
        ASSERT_EQ(r.transfers(), c.transfers);
        for (uint32_t len : r.lengths)
            EXPECT_EQ(len, Transfer);
        for (const unsigned char* b : r.buffers)
            EXPECT_EQ(b, r.buffers.front()) << "one buffer";
        auto expected = file;
        expected.resize(c.transfers * Transfer, 128);
        EXPECT_TRUE(r.bytes == expected);
    }
}

TEST_F(SimStream, LoopRunsOnFromTheFirstByteUntilCancelled) {
    const auto file = pattern(Transfer * 7 / 2);
    useRecording(file);
    set("VELTRAX_SIM_LOOP", "1");
    Recorder r = recorder(10);
    EXPECT_EQ(r.read(Transfer), 0);
    ASSERT_EQ(r.transfers(), 10u);
    // 10 transfers = the recording 2 6/7 times, without padding at the seams.
    for (std::size_t i = 0; i < r.bytes.size(); ++i)
        ASSERT_EQ(r.bytes[i], file[i % file.size()]) << "byte " << i;
}

TEST_F(SimStream, BufferLengthFollowsLibrtlsdrRules) {
    struct Case {
        uint32_t requested;
        uint32_t delivered;
    };
    const Case cases[] = {
        {0, 262'144},    // the default, 16 * 32 * 512
        {8192, 8192},    // the program's size
        {512, 512},      // the smallest multiple of 512
        {1000, 262'144}, // not a multiple of 512: the default
    };
    for (const Case& c : cases) {
        Recorder r = recorder(2);
        EXPECT_EQ(r.read(c.requested), 0);
        ASSERT_EQ(r.transfers(), 2u);
        EXPECT_EQ(r.lengths[0], c.delivered) << c.requested;
        EXPECT_EQ(r.bytes.size(), 2u * c.delivered);
    }
}

TEST_F(SimStream, NoiseStaysNearZeroAndFollowsTheSeed) {
    set("VELTRAX_SIM_SCENE", "noise"); // no traffic over it
    const auto noise = [this](const char* seed) {
        if (seed != nullptr)
            set("VELTRAX_SIM_SEED", seed);
        else
            unsetenv("VELTRAX_SIM_SEED");
        Recorder r = recorder(16);
        EXPECT_EQ(r.read(Transfer), 0);
        return r.bytes;
    };
    const auto bytes = noise(nullptr);
    ASSERT_EQ(bytes.size(), 16u * Transfer);
    int histogram[256] = {};
    for (unsigned char b : bytes)
        ++histogram[b];
    for (int v = 0; v < 256; ++v) {
        if (v < 125 || v > 131)
            EXPECT_EQ(histogram[v], 0) << v;
        else
            EXPECT_GT(histogram[v], 0) << v; // every level of 128 +- 3 occurs
    }
    const double mean =
        std::accumulate(bytes.begin(), bytes.end(), 0.0) / static_cast<double>(bytes.size());
    EXPECT_NEAR(mean, 128.0, 0.05);

    EXPECT_EQ(noise(nullptr), bytes) << "the default seed is fixed";
    EXPECT_EQ(noise("42"), noise("42"));
    EXPECT_NE(noise("42"), noise("43"));
    EXPECT_NE(noise("0"), bytes);
}

TEST_F(SimStream, TestModeStreamsACounter) {
    ASSERT_EQ(sim.set_testmode(dev, 1), 0);
    Recorder r = recorder(3);
    EXPECT_EQ(r.read(512), 0);
    ASSERT_EQ(r.bytes.size(), 3u * 512);
    for (std::size_t i = 0; i < r.bytes.size(); ++i)
        ASSERT_EQ(r.bytes[i], i % 256) << i;
}

TEST_F(SimStream, CancelInTheCallbackEndsTheReadAfterIt) {
    for (int cancelAfter : {1, 3, 250}) {
        Recorder r = recorder(cancelAfter);
        EXPECT_EQ(r.read(Transfer), 0);
        EXPECT_EQ(r.transfers(), std::size_t(cancelAfter)) << "a new read clears the old cancel";
    }
    // Without a read a cancel has nothing to end and leaves the next read alone.
    EXPECT_LT(sim.cancel_async(dev), 0);
    Recorder r = recorder(2);
    EXPECT_EQ(r.read(Transfer), 0);
    EXPECT_EQ(r.transfers(), 2u);
}

TEST_F(SimStream, CancelFromAnotherThreadEndsAtATransferBoundary) {
    set("VELTRAX_SIM_SPEED", "1"); // 2 ms per transfer
    std::atomic<int> transfers{0};
    int result = 1;
    std::thread reader([&] {
        result = sim.read_async(
            dev,
            [](unsigned char*, uint32_t, void* ctx) { ++*static_cast<std::atomic<int>*>(ctx); },
            &transfers, 0, Transfer);
    });
    while (transfers.load() < 3)
        std::this_thread::yield();
    const int before = transfers.load();
    EXPECT_EQ(sim.cancel_async(dev), 0);
    reader.join();
    EXPECT_EQ(result, 0);
    // At most the transfer already past its cancel check when the flag was set.
    EXPECT_LE(transfers.load(), before + 1);
}

TEST_F(SimStream, CancelCutsAPacingWaitShort) {
    // 8,192 bytes at 4 B/s: the first transfer is due after 34 minutes, so the
    // read can only end in time through the cancel.
    set("VELTRAX_SIM_SPEED", "0.000001");
    Recorder r = recorder();
    int result = 1;
    std::thread reader([&] { result = r.read(Transfer); });
    while (sim.cancel_async(dev) != 0)
        std::this_thread::yield(); // until the read runs
    reader.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(r.transfers(), 0u);
}

TEST_F(SimStream, SecondReadOnTheSameHandleIsRefused) {
    struct Ctx {
        const SimApi* sim;
        rtlsdr_dev_t* dev;
        int nested = 1;
    } ctx{&sim, dev};
    const int result = sim.read_async(
        dev,
        [](unsigned char*, uint32_t, void* p) {
            auto& c = *static_cast<Ctx*>(p);
            c.nested = c.sim->read_async(c.dev, &Recorder::callback, nullptr, 0, 0);
            c.sim->cancel_async(c.dev);
        },
        &ctx, 0, Transfer);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ctx.nested, -2);
}

TEST_F(SimStream, UnplugEndsTheReadAfter300Transfers) {
    set("VELTRAX_SIM_FAIL", "unplug");
    Recorder r = recorder();
    EXPECT_EQ(r.read(Transfer), 0);
    EXPECT_EQ(r.transfers(), 300u); // 250 transfers fill one capture buffer
    // A recording that ends first ends the read first.
    useRecording(pattern(Transfer * 5));
    Recorder shorter = recorder();
    EXPECT_EQ(shorter.read(Transfer), 0);
    EXPECT_EQ(shorter.transfers(), 5u);
}

TEST_F(SimStream, MissingRecordingFailsAtOnce) {
    set("VELTRAX_SIM_IQ", "/nonexistent/simrtl/capture.iq");
    Recorder r = recorder();
    EXPECT_LT(r.read(Transfer), 0);
    EXPECT_EQ(r.transfers(), 0u);
    unsigned char buf[512];
    int got = 7;
    EXPECT_LT(sim.read_sync(dev, buf, 512, &got), 0);
    EXPECT_EQ(got, 0);
}

TEST_F(SimStream, ReadSyncWalksTheRecordingUntilReset) {
    const auto file = pattern(25'000);
    useRecording(file);
    std::vector<unsigned char> all;
    std::vector<int> pieces;
    std::vector<unsigned char> buf(10'000);
    int got = 0;
    while (sim.read_sync(dev, buf.data(), int(buf.size()), &got) == 0) {
        pieces.push_back(got);
        all.insert(all.end(), buf.begin(), buf.begin() + got);
    }
    EXPECT_EQ(got, 0);
    EXPECT_EQ(pieces, (std::vector<int>{10'000, 10'000, 5'000})) << "a short read, then -1";
    EXPECT_TRUE(all == file);

    ASSERT_EQ(sim.reset_buffer(dev), 0); // starts the recording over
    ASSERT_EQ(sim.read_sync(dev, buf.data(), 100, &got), 0);
    EXPECT_EQ(got, 100);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 100, file.begin()));
}

} // namespace
} // namespace simtest
