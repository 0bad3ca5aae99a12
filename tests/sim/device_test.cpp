// The receiver's identity, its settings and the failures it can be told to
// show; streaming is in stream_test.cpp.

#include "sim_api.h"

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace simtest {
namespace {

TEST(SimExports, ExportsEveryFunctionOfTheHeader) {
    // Every function of <rtl-sdr.h> (librtlsdr 0.6), so no dlsym of a program fails.
    const char* names[] = {"rtlsdr_get_device_count",
                           "rtlsdr_get_device_name",
                           "rtlsdr_get_device_usb_strings",
                           "rtlsdr_get_index_by_serial",
                           "rtlsdr_open",
                           "rtlsdr_close",
                           "rtlsdr_set_xtal_freq",
                           "rtlsdr_get_xtal_freq",
                           "rtlsdr_get_usb_strings",
                           "rtlsdr_write_eeprom",
                           "rtlsdr_read_eeprom",
                           "rtlsdr_set_center_freq",
                           "rtlsdr_get_center_freq",
                           "rtlsdr_set_freq_correction",
                           "rtlsdr_get_freq_correction",
                           "rtlsdr_get_tuner_type",
                           "rtlsdr_get_tuner_gains",
                           "rtlsdr_set_tuner_gain",
                           "rtlsdr_set_tuner_bandwidth",
                           "rtlsdr_get_tuner_gain",
                           "rtlsdr_set_tuner_if_gain",
                           "rtlsdr_set_tuner_gain_mode",
                           "rtlsdr_set_sample_rate",
                           "rtlsdr_get_sample_rate",
                           "rtlsdr_set_testmode",
                           "rtlsdr_set_agc_mode",
                           "rtlsdr_set_direct_sampling",
                           "rtlsdr_get_direct_sampling",
                           "rtlsdr_set_offset_tuning",
                           "rtlsdr_get_offset_tuning",
                           "rtlsdr_reset_buffer",
                           "rtlsdr_read_sync",
                           "rtlsdr_wait_async",
                           "rtlsdr_read_async",
                           "rtlsdr_cancel_async",
                           "rtlsdr_set_bias_tee",
                           "rtlsdr_set_bias_tee_gpio"};
    // The loop can only check names that are listed, so the count guards against one being dropped
    // from the list.
    EXPECT_EQ(std::size(names), 37u);
    // The lookup goes through the simulator's own handle, so a function that is found belongs to
    // what that handle loaded. Names are looked up but not called.
    for (const char* name : names)
        EXPECT_NE(dlsym(SimApi::get().handle(), name), nullptr) << name;
}

using SimDevice = SimTest;

TEST_F(SimDevice, IdentifiesAsOneR820tStick) {
    EXPECT_EQ(sim.get_device_count(), 1u);
    EXPECT_STREQ(sim.get_device_name(0), "Simulated RTL2832U");

    // 256 bytes is the size librtlsdr asks callers to provide for each of the three strings.
    char m[256], p[256], s[256];
    ASSERT_EQ(sim.get_device_usb_strings(0, m, p, s), 0);
    EXPECT_STREQ(m, "Veltrax");
    EXPECT_STREQ(p, "Simulated RTL2832U");
    EXPECT_STREQ(s, "00000001");

    rtlsdr_dev_t* dev = openDevice();
    ASSERT_NE(dev, nullptr);
    // Wiped so that the call on the open handle has to fill the buffers itself; the strings left
    // by the call on the index would otherwise pass.
    std::memset(m, 0, sizeof m), std::memset(p, 0, sizeof p), std::memset(s, 0, sizeof s);
    ASSERT_EQ(sim.get_usb_strings(dev, m, p, s), 0);
    EXPECT_STREQ(m, "Veltrax");
    EXPECT_STREQ(p, "Simulated RTL2832U");
    EXPECT_STREQ(s, "00000001");

    EXPECT_EQ(sim.get_tuner_type(dev), RTLSDR_TUNER_R820T);
    // The type crosses the library boundary as a number, so the number is fixed along with the
    // name.
    EXPECT_EQ(static_cast<int>(RTLSDR_TUNER_R820T), 5);

    // Gains are in tenths of a dB: 496 stands for 49.6 dB. Order matters, since the whole list is
    // compared.
    const std::vector<int> r820t = {0,   9,   14,  27,  37,  77,  87,  125, 144, 157,
                                    166, 197, 207, 229, 254, 280, 297, 328, 338, 364,
                                    372, 386, 402, 421, 434, 439, 445, 480, 496};
    // Larger than needed and filled with -7, which is not in the gain list, so an untouched entry
    // can be told from a written one.
    std::vector<int> gains(40, -7);
    // A null buffer asks only for the number of steps, which lets a caller size its array before
    // the second call.
    EXPECT_EQ(sim.get_tuner_gains(dev, nullptr), 29);
    ASSERT_EQ(sim.get_tuner_gains(dev, gains.data()), 29);
    EXPECT_EQ(std::vector<int>(gains.begin(), gains.begin() + 29), r820t);
    EXPECT_EQ(gains[29], -7) << "writes past the 29 steps";

    uint32_t rtl = 0, tuner = 0;
    ASSERT_EQ(sim.get_xtal_freq(dev, &rtl, &tuner), 0);
    EXPECT_EQ(rtl, 28'800'000u);
    EXPECT_EQ(tuner, 28'800'000u);

    EXPECT_EQ(sim.get_index_by_serial("00000001"), 0);
    // The two failures have their own codes: -3 when no device has this serial, -1 when no serial
    // is given at all. The third, -2 for no devices, is checked with the "nodevice" failure.
    EXPECT_EQ(sim.get_index_by_serial("00000002"), -3);
    EXPECT_EQ(sim.get_index_by_serial(nullptr), -1);
}

TEST_F(SimDevice, RejectsUnknownIndexAndNullHandle) {
    char m[256], p[256], s[256];
    // Any non-null value would do. It is never used as a device; it only makes visible whether a
    // failed open sets the pointer to null.
    rtlsdr_dev_t* dev = reinterpret_cast<rtlsdr_dev_t*>(&m); // must be overwritten
    EXPECT_STREQ(sim.get_device_name(1), "");
    EXPECT_LT(sim.get_device_usb_strings(1, m, p, s), 0);
    EXPECT_LT(sim.open(&dev, 1), 0);
    EXPECT_EQ(dev, nullptr);
    EXPECT_LT(sim.open(nullptr, 0), 0);

    // Each call is wrapped so that it runs in the loop below, and its name tells which one failed.
    // A null handle has to give exactly -1, while the bad index above only needs a negative
    // result.
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"close", [&] { return sim.close(nullptr); }},
        {"get_usb_strings", [&] { return sim.get_usb_strings(nullptr, m, p, s); }},
        {"get_xtal_freq", [&] { return sim.get_xtal_freq(nullptr, nullptr, nullptr); }},
        {"set_xtal_freq", [&] { return sim.set_xtal_freq(nullptr, 1, 1); }},
        {"get_tuner_gains", [&] { return sim.get_tuner_gains(nullptr, nullptr); }},
        {"set_tuner_gain", [&] { return sim.set_tuner_gain(nullptr, 0); }},
        {"set_tuner_gain_mode", [&] { return sim.set_tuner_gain_mode(nullptr, 1); }},
        {"set_agc_mode", [&] { return sim.set_agc_mode(nullptr, 0); }},
        {"set_sample_rate", [&] { return sim.set_sample_rate(nullptr, 2'000'000); }},
        {"set_freq_correction", [&] { return sim.set_freq_correction(nullptr, 0); }},
        {"set_center_freq", [&] { return sim.set_center_freq(nullptr, 1'090'000'000); }},
        {"set_testmode", [&] { return sim.set_testmode(nullptr, 0); }},
        {"reset_buffer", [&] { return sim.reset_buffer(nullptr); }},
        {"read_async", [&] { return sim.read_async(nullptr, &Recorder::callback, nullptr, 0, 0); }},
        {"cancel_async", [&] { return sim.cancel_async(nullptr); }},
        {"read_sync", [&] { return sim.read_sync(nullptr, m, 16, nullptr); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(call(), -1) << name;

    // These three return a value and not a status, so a null handle shows as the unknown type or
    // as 0.
    EXPECT_EQ(sim.get_tuner_type(nullptr), RTLSDR_TUNER_UNKNOWN);
    EXPECT_EQ(sim.get_sample_rate(nullptr), 0u);
    EXPECT_EQ(sim.get_center_freq(nullptr), 0u);
}

TEST_F(SimDevice, GetReturnsWhatSetStored) {
    using Set = std::function<int(rtlsdr_dev_t*, int64_t)>;
    using Get = std::function<int64_t(rtlsdr_dev_t*)>;
    // Both crystals come back from one call through pointers; this picks one of them, so that each
    // can have a row of its own.
    const auto xtal = [this](rtlsdr_dev_t* d, bool rtl) {
        uint32_t r = 0, t = 0;
        sim.get_xtal_freq(d, &r, &t);
        return int64_t{rtl ? r : t};
    };
    // One setting with its setter and getter brought to a common 64-bit form, which holds a
    // negative ppm as well as 4,294,967,295. The handle is a parameter, so the table can be built
    // before a device is open.
    struct Row {
        const char* what;
        Set set;
        Get get;
        std::vector<int64_t> values;
    };
    // Each row has several values, so a getter with a fixed answer fails. Gain 150 lies between
    // the steps 144 and 157 and must come back as 150, not rounded to a step. The crystal rows
    // hold the other crystal at 28,800,000, so a mix-up of the two returns the wrong number.
    const std::vector<Row> rows = {
        {"tuner gain, tenths of dB",
         [&](rtlsdr_dev_t* d, int64_t v) { return sim.set_tuner_gain(d, int(v)); },
         [&](rtlsdr_dev_t* d) { return int64_t{sim.get_tuner_gain(d)}; },
         {297, 0, 496, 150}},
        {"sample rate, Hz",
         [&](rtlsdr_dev_t* d, int64_t v) { return sim.set_sample_rate(d, uint32_t(v)); },
         [&](rtlsdr_dev_t* d) { return int64_t{sim.get_sample_rate(d)}; },
         {2'000'000, 2'400'000, 250'000}},
        {"frequency correction, ppm",
         [&](rtlsdr_dev_t* d, int64_t v) { return sim.set_freq_correction(d, int(v)); },
         [&](rtlsdr_dev_t* d) { return int64_t{sim.get_freq_correction(d)}; },
         {-12, 0, 57}},
        {"centre frequency, Hz",
         [&](rtlsdr_dev_t* d, int64_t v) { return sim.set_center_freq(d, uint32_t(v)); },
         [&](rtlsdr_dev_t* d) { return int64_t{sim.get_center_freq(d)}; },
         {1'090'000'000, 1'030'000'000, 4'294'967'295}},
        {"RTL2832 crystal, Hz",
         [&](rtlsdr_dev_t* d, int64_t v) { return sim.set_xtal_freq(d, uint32_t(v), 28'800'000); },
         [&](rtlsdr_dev_t* d) { return xtal(d, true); },
         {28'800'123, 28'799'000}},
        {"tuner crystal, Hz",
         [&](rtlsdr_dev_t* d, int64_t v) { return sim.set_xtal_freq(d, 28'800'000, uint32_t(v)); },
         [&](rtlsdr_dev_t* d) { return xtal(d, false); },
         {28'800'456, 16'000'000}},
        {"direct sampling",
         [&](rtlsdr_dev_t* d, int64_t v) { return sim.set_direct_sampling(d, int(v)); },
         [&](rtlsdr_dev_t* d) { return int64_t{sim.get_direct_sampling(d)}; },
         {2, 1, 0}},
        {"offset tuning",
         [&](rtlsdr_dev_t* d, int64_t v) { return sim.set_offset_tuning(d, int(v)); },
         [&](rtlsdr_dev_t* d) { return int64_t{sim.get_offset_tuning(d)}; },
         {1, 0}},
    };
    rtlsdr_dev_t* dev = openDevice();
    ASSERT_NE(dev, nullptr);
    for (const Row& row : rows) {
        for (int64_t v : row.values) {
            EXPECT_EQ(row.set(dev, v), 0) << row.what << " " << v;
            // Read back at once, before the next set replaces the value. The two crystal rows in
            // particular overwrite each other's setting.
            EXPECT_EQ(row.get(dev), v) << row.what;
        }
    }
    // A second handle starts from its own defaults.
    rtlsdr_dev_t* other = openDevice();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(sim.get_center_freq(other), 0u);
    // This is the last value of the centre frequency row, so changing that row means changing this
    // line. It shows that opening a second handle left the first one's state alone.
    EXPECT_EQ(sim.get_center_freq(dev), 4'294'967'295u);

    // Set calls without a getter still answer success.
    EXPECT_EQ(sim.set_tuner_gain_mode(dev, 1), 0);
    EXPECT_EQ(sim.set_agc_mode(dev, 0), 0);
    EXPECT_EQ(sim.set_testmode(dev, 0), 0);
    EXPECT_EQ(sim.set_tuner_bandwidth(dev, 2'000'000), 0);
    EXPECT_EQ(sim.set_tuner_if_gain(dev, 1, 30), 0);
    EXPECT_EQ(sim.set_bias_tee(dev, 0), 0);
    EXPECT_EQ(sim.set_bias_tee_gpio(dev, 0, 0), 0);
    EXPECT_EQ(sim.reset_buffer(dev), 0);
}

TEST_F(SimDevice, EepromKeepsWhatWasWritten) {
    rtlsdr_dev_t* dev = openDevice();
    ASSERT_NE(dev, nullptr);
    // Starts as zeros, so each 0xff found below must have been put there by the read.
    std::array<uint8_t, 256> blank{};
    ASSERT_EQ(sim.read_eeprom(dev, blank.data(), 0, 256), 0);
    for (uint8_t b : blank)
        ASSERT_EQ(b, 0xff);

    std::array<uint8_t, 4> data = {0x28, 0x32, 0x09, 0x01};
    // The highest place where four bytes fit: 252 + 4 = 256.
    ASSERT_EQ(sim.write_eeprom(dev, data.data(), 252, 4), 0);
    std::array<uint8_t, 6> back{};
    // Starts two bytes early, so the answer also shows that the write touched nothing just before
    // its offset.
    ASSERT_EQ(sim.read_eeprom(dev, back.data(), 250, 6), 0);
    EXPECT_EQ(back, (std::array<uint8_t, 6>{0xff, 0xff, 0x28, 0x32, 0x09, 0x01}));

    // 253 + 4 = 257, one byte too many. The read below has the same end, 251 + 6 = 257, so both
    // directions share the limit and the code -2.
    EXPECT_EQ(sim.write_eeprom(dev, data.data(), 253, 4), -2) << "past 256 bytes";
    EXPECT_EQ(sim.read_eeprom(dev, back.data(), 251, 6), -2);
}

// Whether one call of the list works, on a handle opened before the failure
// was switched on.
struct FailRow {
    const char* name;
    // True when the call gives its normal result. Rows that need no open device ignore the handle.
    std::function<bool(const SimApi&, rtlsdr_dev_t*)> works;
    // Under that failure this row is left out of the check that other calls still work. The empty
    // default matches no failure name.
    const char* alsoBrokenBy = ""; // the failure of a call this one needs
};

// True when an asynchronous read ended with 0 after at least one transfer. The count is stored
// even when the answer is false, and cancelAfter is the transfer at which the callback cancels.
bool readStreams(const SimApi& sim, rtlsdr_dev_t* dev, int cancelAfter, std::size_t* transfers) {
    Recorder r{&sim, dev, cancelAfter};
    const int result = r.read(8192);
    *transfers = r.transfers();
    return result == 0 && r.transfers() > 0;
}

TEST_F(SimDevice, EachFailNameBreaksItsCallOnly) {
    char m[256], p[256], s[256];
    const std::vector<FailRow> rows = {
        {"nodevice", [](const SimApi& a, rtlsdr_dev_t*) { return a.get_device_count() == 1; }},
        {"strings0",
         [&](const SimApi& a, rtlsdr_dev_t*) { return a.get_device_usb_strings(0, m, p, s) == 0; },
         "nodevice"},
        {"open",
         [](const SimApi& a, rtlsdr_dev_t*) {
             rtlsdr_dev_t* d = nullptr;
             const bool ok = a.open(&d, 0) == 0 && d != nullptr;
             // Closes the handle it opened itself, because this row runs many times during the
             // test.
             if (d != nullptr) a.close(d);
             return ok;
         },
         "nodevice"},
        {"tuner", [](const SimApi& a,
                     rtlsdr_dev_t* d) { return a.get_tuner_type(d) == RTLSDR_TUNER_R820T; }},
        {"xtal",
         [](const SimApi& a, rtlsdr_dev_t* d) {
             uint32_t r = 0, t = 0;
             return a.get_xtal_freq(d, &r, &t) == 0;
         }},
        {"usbstrings",
         [&](const SimApi& a, rtlsdr_dev_t* d) { return a.get_usb_strings(d, m, p, s) == 0; }},
        {"gains",
         [](const SimApi& a, rtlsdr_dev_t* d) {
             int g[29];
             // The count is asked first, and && skips the second call unless it is 29, the exact
             // size of g.
             return a.get_tuner_gains(d, nullptr) == 29 && a.get_tuner_gains(d, g) == 29;
         }},
        {"samplerate",
         [](const SimApi& a, rtlsdr_dev_t* d) {
             // The result is not looked at: under this failure the getter answers 0, and that is
             // what the row tests.
             a.set_sample_rate(d, 2'000'000);
             return a.get_sample_rate(d) == 2'000'000u;
         }},
        {"freq",
         [](const SimApi& a, rtlsdr_dev_t* d) { return a.set_center_freq(d, 1'090'000'000) == 0; }},
        {"reset", [](const SimApi& a, rtlsdr_dev_t* d) { return a.reset_buffer(d) == 0; }},
        {"read",
         [](const SimApi& a, rtlsdr_dev_t* d) {
             std::size_t n = 0;
             unsigned char buf[512];
             int got = 0;
             // One failure name covers both ways of reading, so the row needs a stream of at least
             // one transfer and then a full synchronous read of 512 bytes.
             return readStreams(a, d, 1, &n) && a.read_sync(d, buf, 512, &got) == 0 && got == 512;
         }},
        {"unplug",
         [](const SimApi& a, rtlsdr_dev_t* d) {
             // Unplugged, the read stops by itself at 300 transfers; else it
             // runs on until the callback cancels it at 301.
             std::size_t n = 0;
             return readStreams(a, d, 301, &n) && n == 301;
         },
         "read"},
    };
    set("VELTRAX_SIM_SPEED", "100000");
    // Opened before any failure is set, since "open" and "nodevice" would prevent it. The variable
    // changes while this handle stays open, so the failures have to take effect on later calls.
    rtlsdr_dev_t* dev = openDevice();
    ASSERT_NE(dev, nullptr);
    for (const FailRow& row : rows) {
        const std::string name = row.name;
        // The row before left its own name set, which would spoil this check of the normal case.
        unsetenv("VELTRAX_SIM_FAIL");
        EXPECT_TRUE(row.works(sim, dev)) << name << " without failures";
        // For "read" the lists are "read", "bogus, read ,xtal2" and "readx". The first two must
        // break the call, so spaces and unknown names are skipped; the third must not, so a name
        // counts only as a whole.
        for (const std::string& list : {name, "bogus, " + name + " ,xtal2", name + "x"}) {
            set("VELTRAX_SIM_FAIL", list);
            // The right side is true for the third list alone, the one where the call should still
            // work.
            EXPECT_EQ(row.works(sim, dev), list == name + "x") << "VELTRAX_SIM_FAIL=" << list;
        }
        // Every other call keeps working.
        set("VELTRAX_SIM_FAIL", name);
        for (const FailRow& other : rows) {
            // Skips the row itself and rows that depend on the broken call: without a device
            // neither "strings0" nor "open" can work. The reverse needs no exception: with
            // "unplug" set, the "read" row still passes because it stops long before 300
            // transfers.
            if (&other == &row || name == other.alsoBrokenBy) continue;
            EXPECT_TRUE(other.works(sim, dev)) << other.name << " with " << name;
        }
    }
}

TEST_F(SimDevice, FailureDetailsMatchTheRealLibrary) {
    set("VELTRAX_SIM_FAIL", "nodevice");
    EXPECT_EQ(sim.get_device_count(), 0u);
    EXPECT_STREQ(sim.get_device_name(0), "");
    rtlsdr_dev_t* dev = nullptr;
    EXPECT_EQ(sim.open(&dev, 0), -1);
    // -2 means that there are no devices to search, unlike the -3 for a serial that is not found
    // among them.
    EXPECT_EQ(sim.get_index_by_serial("00000001"), -2);

    unsetenv("VELTRAX_SIM_FAIL");
    dev = openDevice();
    ASSERT_NE(dev, nullptr);
    // Known values are stored while the calls still work, so the checks below can tell a kept
    // value from one that was never set.
    ASSERT_EQ(sim.set_center_freq(dev, 1'090'000'000), 0);
    ASSERT_EQ(sim.set_sample_rate(dev, 2'000'000), 0);
    set("VELTRAX_SIM_FAIL", "freq,samplerate,tuner,read,gains");
    // Tries a frequency other than the stored one; with the same one, the next check could not
    // show that the failed call stored nothing.
    EXPECT_EQ(sim.set_center_freq(dev, 1'030'000'000), -1);
    EXPECT_EQ(sim.get_center_freq(dev), 1'090'000'000u) << "a failed tune keeps the old frequency";
    // The getter reports the failure as 0 without clearing the rate, which is back at the end of
    // the test once the failure is off.
    EXPECT_EQ(sim.get_sample_rate(dev), 0u);
    EXPECT_EQ(sim.get_tuner_type(dev), RTLSDR_TUNER_UNKNOWN);
    EXPECT_EQ(sim.get_tuner_gains(dev, nullptr), -1);
    Recorder r{&sim, dev};
    // The failure comes before the first callback: the result is -1 and no transfer is counted.
    EXPECT_EQ(r.read(8192), -1);
    EXPECT_EQ(r.transfers(), 0u);
    unsetenv("VELTRAX_SIM_FAIL");
    EXPECT_EQ(sim.get_sample_rate(dev), 2'000'000u) << "the stored rate survives";
}

TEST_F(SimDevice, CloseDuringReadEndsTheRead) {
    set("VELTRAX_SIM_SPEED", "1");
    rtlsdr_dev_t* dev = openDevice();
    ASSERT_NE(dev, nullptr);
    // The test closes this handle itself, so the fixture has to let go of it; a second close would
    // act on a device that is gone.
    forget(dev);
    // Atomic because the reader thread counts while this thread polls. result can be a plain int,
    // as it is read only after join.
    std::atomic<int> transfers{0};
    int result = 1;
    std::thread reader([&] {
        // The library takes a C function pointer, so the lambda cannot capture and gets the
        // counter through the context argument.
        result = sim.read_async(
            dev,
            [](unsigned char*, uint32_t, void* ctx) { ++*static_cast<std::atomic<int>*>(ctx); },
            &transfers, 0, 8192);
    });
    // Waits for the first transfer, so that close meets a read in progress and not one that has
    // yet to start.
    while (transfers.load() == 0)
        std::this_thread::yield();
    EXPECT_EQ(sim.close(dev), 0); // waits until the read has returned
    // Taken after close returns and before join. If a callback still ran after close, the final
    // count would be higher than this one.
    const int afterClose = transfers.load();
    reader.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(transfers.load(), afterClose);
}

TEST_F(SimDevice, CloseFromInsideTheCallbackEndsTheRead) {
    set("VELTRAX_SIM_SPEED", "100000");
    rtlsdr_dev_t* dev = openDevice();
    ASSERT_NE(dev, nullptr);
    forget(dev);
    // The callback's context. It can live on the stack because read_async returns only when the
    // read is over. closeResult starts at 1, so a 0 must come from close.
    struct Ctx {
        const SimApi* sim;
        rtlsdr_dev_t* dev;
        int transfers = 0;
        int closeResult = 1;
    } ctx{&sim, dev};
    // Here the read runs on the test's own thread. A close that waited for the read to return, as
    // in the test above, would wait for itself; it has to come back first and let the read end
    // after the callback.
    const int result = sim.read_async(
        dev,
        [](unsigned char*, uint32_t, void* p) {
            auto& c = *static_cast<Ctx*>(p);
            // Closes at the second transfer, when the stream is already running. The count must
            // then stay at 2, which shows that no callback follows the close.
            if (++c.transfers == 2) c.closeResult = c.sim->close(c.dev);
        },
        &ctx, 0, 8192);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ctx.transfers, 2);
    EXPECT_EQ(ctx.closeResult, 0);
}

} // namespace
} // namespace simtest
