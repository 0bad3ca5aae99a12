/*
 * Fills an RtlSdrApi table with functions that take their answers from one process-wide Script and
 * note there what they were asked. A test sets the script up, lets the code under test call
 * through the table, then reads the recorded calls. Library hands out such a table and answers the
 * probes from the same script. As the state is shared by the whole process, a test that needs the
 * defaults calls reset() first, while no read is streaming.
 */
#pragma once
// A scripted receiver library in the test process: every call reads the
// script, so one test can describe two devices, odd tuners and failing calls.

#include "capture/rtlsdr_dll.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace veltrax::fake {

struct Device {
    int stringsResult = 0; // rtlsdr_get_device_usb_strings
    std::string manufacturer = "Realtek";
    std::string product = "RTL2838UHIDIR";
    std::string serial = "00000001";
    std::string name = "Generic RTL2832U OEM";
};

// The defaults describe one working receiver: each result is 0, which the calls return as success.
// Fields down to resetResult are set by the test; the rest is written by the calls.
struct Script {
    bool receiverPresent = true;
    bool usbPresent = true;
    bool cRuntimePresent = true;
    std::vector<Device> devices{Device{}};
    int openResult = 0;
    int tunerType = 5;
    int xtalResult = 0;
    int usbStringsResult = 0;
    std::vector<int> gains{0, 9, 14, 27, 37};
    int gainsResult = 0; // non-zero: get_tuner_gains returns it
    // Returned whatever rate was set, so a test can let the device report another rate than the
    // one requested.
    uint32_t sampleRateRead = 2000000;
    int freqResult = 0;
    int resetResult = 0;
    // Calls seen.
    std::vector<int> gainsSet;
    std::vector<int> gainModes;
    std::vector<int> agcModes;
    std::vector<uint32_t> frequencies;
    int tunerGain = 0;
    // Atomic because the read loop polls it while cancel_async may set it from another thread; the
    // other fields have no such protection.
    std::atomic<bool> cancelled{false};
};

inline Script& script() {
    static Script s;
    return s;
}
// The atomic member makes Script unassignable, so it is destroyed and built again in the same
// storage.
inline void reset() {
    Script& s = script();
    s.~Script();
    new (&s) Script();
}

// Only a non-null mark for an open device: the functions below ignore their device argument, and
// it must never be dereferenced.
inline rtlsdr_dev_t* theDevice() {
    return reinterpret_cast<rtlsdr_dev_t*>(0x1234);
}

// strncpy fills up with zeros to exactly 255 bytes: "Realtek" becomes 7 letters and 248 zeros. dst
// must have room for all of them, however short the string.
inline void copyString(char* dst, const std::string& s) {
    std::strncpy(dst, s.c_str(), 255);
}

// The lambdas capture nothing, so they convert to plain function pointers. They look the script up
// at each call, so a later change also reaches tables already made.
inline RtlSdrApi makeApi() {
    RtlSdrApi a;
    a.get_device_count = [] { return static_cast<uint32_t>(script().devices.size()); };
    // The pointer belongs to the script's string and ends with a reset() or a change of the name.
    // An index past the list makes at() throw.
    a.get_device_name = [](uint32_t i) { return script().devices.at(i).name.c_str(); };
    a.get_device_usb_strings = [](uint32_t i, char* m, char* p, char* s) {
        const Device& d = script().devices.at(i);
        if (d.stringsResult != 0) return d.stringsResult;
        copyString(m, d.manufacturer), copyString(p, d.product), copyString(s, d.serial);
        return 0;
    };
    // The index is ignored and each open gives the same handle. On a scripted failure *dev stays
    // as it was.
    a.open = [](rtlsdr_dev_t** dev, uint32_t) {
        if (script().openResult != 0) return script().openResult;
        *dev = theDevice();
        return 0;
    };
    a.get_tuner_type = [](rtlsdr_dev_t*) { return static_cast<rtlsdr_tuner>(script().tunerType); };
    a.get_xtal_freq = [](rtlsdr_dev_t*, uint32_t* rtl, uint32_t* tuner) {
        if (script().xtalResult != 0) return script().xtalResult;
        *rtl = 28800000, *tuner = 28800000;
        return 0;
    };
    // Answers for the first device whichever was opened, so the list must not be empty. Its
    // failure is scripted apart from the per-device stringsResult.
    a.get_usb_strings = [](rtlsdr_dev_t*, char* m, char* p, char* s) {
        if (script().usbStringsResult != 0) return script().usbStringsResult;
        const Device& d = script().devices.front();
        copyString(m, d.manufacturer), copyString(p, d.product), copyString(s, d.serial);
        return 0;
    };
    a.get_tuner_gains = [](rtlsdr_dev_t*, int* gains) {
        const Script& s = script();
        if (s.gainsResult != 0) return s.gainsResult;
        // With a null array only the count is returned, 5 by default, so a caller can size its
        // array before a second call.
        if (gains != nullptr)
            for (size_t i = 0; i < s.gains.size(); ++i)
                gains[i] = s.gains[i];
        return static_cast<int>(s.gains.size());
    };
    a.set_tuner_gain = [](rtlsdr_dev_t*, int g) {
        script().gainsSet.push_back(g);
        script().tunerGain = g;
        return 0;
    };
    a.get_tuner_gain = [](rtlsdr_dev_t*) { return script().tunerGain; };
    a.set_tuner_gain_mode = [](rtlsdr_dev_t*, int m) { return script().gainModes.push_back(m), 0; };
    a.set_agc_mode = [](rtlsdr_dev_t*, int on) { return script().agcModes.push_back(on), 0; };
    a.set_sample_rate = [](rtlsdr_dev_t*, uint32_t) { return 0; };
    a.get_sample_rate = [](rtlsdr_dev_t*) { return script().sampleRateRead; };
    a.set_freq_correction = [](rtlsdr_dev_t*, int) { return 0; };
    a.get_freq_correction = [](rtlsdr_dev_t*) { return 0; };
    // The frequency is recorded even when freqResult makes the call fail.
    a.set_center_freq = [](rtlsdr_dev_t*, uint32_t hz) {
        script().frequencies.push_back(hz);
        return script().freqResult;
    };
    a.set_testmode = [](rtlsdr_dev_t*, int) { return 0; };
    a.reset_buffer = [](rtlsdr_dev_t*) { return script().resetResult; };
    // Streams zero transfers until cancelled.
    a.read_async = [](rtlsdr_dev_t*, rtlsdr_read_async_cb_t cb, void* ctx, uint32_t, uint32_t len) {
        static unsigned char data[8192];
        // Tested before each transfer, so a read begun after a cancel returns 0 without a
        // callback. The flag stays set until reset().
        while (!script().cancelled.load()) {
            cb(data, len, ctx);
            // At most 5,000 transfers a second, about ten times the 488 of 8,192 bytes that 2 Msps
            // gives.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return 0;
    };
    a.cancel_async = [](rtlsdr_dev_t*) { return script().cancelled.store(true), 0; };
    return a;
}

class Library final : public ReceiverLibrary {
  public:
    bool probe(LibraryProbe which) override {
        switch (which) {
        case LibraryProbe::Receiver:
            return script().receiverPresent;
        case LibraryProbe::Usb:
            return script().usbPresent;
        case LibraryProbe::CRuntime:
            return script().cRuntimePresent;
        }
        return false;
    }
    const RtlSdrApi* api() override { return &api_; }

  private:
    RtlSdrApi api_ = makeApi();
};

} // namespace veltrax::fake
