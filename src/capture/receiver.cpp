/*
 * Drives one RTL-SDR device through the library's function table, from finding it to streaming,
 * and reports each outcome through lines_. open() sets the table and the device handle that the
 * other calls share. The crystal, USB string, gain table, sample rate, correction, buffer and
 * capture steps use both unchecked, so they may run only after open() returned a device. The
 * frequency, gain and AGC controls test the table themselves and can be called before any START.
 */
#include "capture/receiver.h"

#include <cstring>
#include <utility>

namespace veltrax {
namespace {

// Device strings: 256-byte buffers, zero-filled, shown up to the first zero byte.
struct DeviceStrings {
    char manufacturer[256]{};
    char product[256]{};
    char serial[256]{};
    void clear() { *this = DeviceStrings{}; }
};

// The bound keeps a string that fills all 256 bytes without a zero from being read past its end.
std::string text(const char (&buf)[256]) {
    return std::string(buf, strnlen(buf, sizeof buf));
}

} // namespace

Receiver::Receiver(ReceiverLibrary& library, CaptureHandOver& handOver, ReceiverLines lines)
    : library_(library), handOver_(handOver), lines_(std::move(lines)) {}

std::optional<OpenedDevice> Receiver::open() {
    lines_.add(report::started());
    if (!library_.probe(LibraryProbe::Receiver)) {
        lines_.add(report::cannotFind("rtlsdr.dll"));
        return std::nullopt;
    }
    if (!library_.probe(LibraryProbe::Usb)) {
        lines_.add(report::cannotFind("libusb-1.0.dll"));
        return std::nullopt;
    }
    // Unlike the two libraries above, a missing C runtime is only reported and START goes on.
    if (!library_.probe(LibraryProbe::CRuntime)) lines_.add(report::cannotFind("msvc100.dll"));

    api = library_.api();
    if (api == nullptr) {
        // Present a moment ago, gone now: report it as the probe would.
        lines_.add(report::cannotFind("rtlsdr.dll"));
        return std::nullopt;
    }

    const uint32_t n = api->get_device_count();
    if (n == 0) {
        lines_.add(report::noDevice());
        return std::nullopt;
    }
    lines_.add(report::deviceCount(n));

    DeviceStrings strings;
    uint32_t chosen = 0;
    bool found = false;
    std::string name;
    // Stops at the first device that answers: if device 0 fails and device 1 answers, chosen is 1.
    // Leaving at once also keeps that device's strings in the buffers for the caption below.
    for (uint32_t i = 0; i < n && !found; ++i) {
        strings.clear();
        const int r =
            api->get_device_usb_strings(i, strings.manufacturer, strings.product, strings.serial);
        if (r != 0) {
            lines_.add(report::deviceStringsFailed(i, r));
            continue;
        }
        lines_.add(report::deviceStrings(i, text(strings.manufacturer), text(strings.product),
                                         text(strings.serial)));
        const char* dn = api->get_device_name(i);
        // A std::string must not be built from a null pointer.
        name = dn != nullptr ? dn : "";
        lines_.add(report::deviceName(name));
        lines_.showNow();
        chosen = i;
        found = true;
    }
    // No line is needed here, as each device that failed has written its own.
    if (!found) return std::nullopt;

    const int r = api->open(&DeviceHandle, chosen);
    if (r != 0) {
        lines_.add(report::openFailed(chosen, r));
        return std::nullopt;
    }
    lines_.add(report::deviceOpened(reinterpret_cast<uintptr_t>(DeviceHandle)));

    OpenedDevice device{text(strings.manufacturer), name, std::nullopt};
    const int t = api->get_tuner_type(DeviceHandle);
    // The library answers 0 for an unknown tuner. The device stays open and is still returned,
    // with tuner left empty.
    if (t <= 0) {
        lines_.add(report::tunerTypeFailed(t));
    } else {
        device.tuner = report::tunerName(t);
        lines_.add(report::tunerType(*device.tuner));
    }
    return device;
}

void Receiver::readCrystals() {
    uint32_t rtlHz = 0, tunerHz = 0;
    const int r = api->get_xtal_freq(DeviceHandle, &rtlHz, &tunerHz);
    if (r == 0) {
        for (const std::string& line : report::crystals(rtlHz, tunerHz))
            lines_.add(line);
        lines_.showNow();
    } else {
        lines_.add(report::crystalsFailed(r));
    }
}

void Receiver::readUsbStrings() {
    DeviceStrings strings;
    const int r =
        api->get_usb_strings(DeviceHandle, strings.manufacturer, strings.product, strings.serial);
    if (r == 0)
        lines_.add(report::usbStrings(text(strings.manufacturer), text(strings.product),
                                      text(strings.serial)));
    else
        lines_.add(report::usbStringsFailed(r));
}

bool Receiver::readGainTable() {
    // Ask for the count first: the library writes as many steps as the tuner
    // has, and only MaxTunerGains fit the table.
    const int available = api->get_tuner_gains(DeviceHandle, nullptr);
    int g = available;
    if (available > 0) {
        std::vector<int> all(static_cast<size_t>(available), 0);
        g = api->get_tuner_gains(DeviceHandle, all.data());
        // The first limit keeps the copy inside all, the second inside TunerGains. Were 20 steps
        // announced and 25 returned, at most 20 would be copied.
        if (g > available) g = available;
        if (g > MaxTunerGains) g = MaxTunerGains;
        for (int i = 0; i < g; ++i)
            TunerGains[static_cast<size_t>(i)] = all[static_cast<size_t>(i)];
    }
    // Reached with the count's own result or that of the second read; in both cases nothing was
    // copied, so the old table and gainCount_ still match.
    if (g <= 0) {
        lines_.add(report::gainsFailed(g));
        return false;
    }
    gainCount_ = g;
    return true;
}

std::vector<int> Receiver::listedGains() const {
    // Qualified because the member of the same name hides the free function.
    return veltrax::listedGains(TunerGains.data(), gainCount_);
}

void Receiver::setSampleRate(uint32_t rate) {
    api->set_sample_rate(DeviceHandle, rate);
    // The set call's result is not examined; the line shows the rate read back, which can differ
    // from the one asked for. A rate of 0 means failure.
    const uint32_t r = api->get_sample_rate(DeviceHandle);
    lines_.add(r > 0 ? report::sampleRate(r) : report::sampleRateFailed(r));
}

void Receiver::resetFreqCorrection() {
    api->set_freq_correction(DeviceHandle, 0);
    lines_.add(report::freqCorrection(api->get_freq_correction(DeviceHandle)));
}

void Receiver::resetBuffer() {
    // Test mode makes the chip send a counter instead of samples, so it is switched off before the
    // buffer is reset for streaming.
    api->set_testmode(DeviceHandle, 0);
    const int r = api->reset_buffer(DeviceHandle);
    lines_.add(r == 0 ? report::bufferCleared() : report::bufferFailed(r));
}

bool Receiver::setFrequency(uint32_t hz) {
    // Without a loaded library the code -1 stands in for the call's result, so the caller gets
    // false and a line is still written.
    const int r = api != nullptr ? api->set_center_freq(DeviceHandle, hz) : -1;
    lines_.add(r == 0 ? report::freqSet(hz) : report::cannotSetFreq(r));
    return r == 0;
}

void Receiver::setTunerGain(int tenthsDb) {
    if (api == nullptr) return;
    api->set_tuner_gain(DeviceHandle, tenthsDb);
    // Reports the gain read back from the library rather than the one requested.
    lines_.add(report::gainLine(api->get_tuner_gain(DeviceHandle)));
}

void Receiver::setTunerAgc(bool automatic) {
    // The library's flag means manual gain, hence 0 for automatic. Switching to manual writes no
    // line; setTunerGain() writes one when a gain is set.
    if (api != nullptr) api->set_tuner_gain_mode(DeviceHandle, automatic ? 0 : 1);
    if (automatic) lines_.add("Tuner gain set to AUTO");
}

void Receiver::setRtlAgc(bool on) {
    // Written before the call and whatever its result, also with no library loaded.
    lines_.add(on ? "RTL AGC set ON" : "RTL AGC set OFF");
    if (api != nullptr) api->set_agc_mode(DeviceHandle, on ? 1 : 0);
}

void Receiver::startCapture() {
    // Replacing an earlier thread object destroys it, which joins a finished read and detaches one
    // still running.
    CaptureThread = std::make_unique<TMyOwnThread>(*api, DeviceHandle, handOver_);
    CaptureThread->start();
}

void Receiver::requestCaptureStop() {
    // Returns without waiting: the cancel is issued on the capture thread after its next transfer,
    // and captureStreaming() tells when the read has ended.
    if (CaptureThread) CaptureThread->terminate();
}

} // namespace veltrax
