#pragma once
// The receiver as START, STOP and the tuning controls drive it: the library,
// the open device, its gain steps and the capture thread. Each step writes its
// lines for the list; a failed call whose result is tested reads
// "Cannot <what>:<code>". Main thread only.

#include "capture/callback.h"
#include "capture/receiver_report.h"
#include "capture/rtlsdr_dll.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veltrax {

// Where the receiver's lines go, and a moment to show them: the window shows
// what came so far before a call that may keep the main thread a while.
struct ReceiverLines {
    std::function<void(const std::string&)> add;
    std::function<void()> showNow;
};

// The device START opened, for the window's caption.
struct OpenedDevice {
    std::string manufacturer;
    std::string name;
    std::optional<std::string> tuner; // empty when the tuner type could not be read
};

class Receiver {
  public:
    // The hand-over must outlive any capture thread.
    Receiver(ReceiverLibrary& library, CaptureHandOver& handOver, ReceiverLines lines);
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    // Probes the libraries, takes the first device whose strings can be read,
    // opens it and reads its tuner type. Empty when START ends here.
    std::optional<OpenedDevice> open();
    void readCrystals();
    void readUsbStrings();
    // The tuner's gain steps, at most MaxTunerGains; false when they cannot be
    // read (the table of an earlier START is kept then).
    bool readGainTable();
    void setSampleRate(uint32_t rate);
    void resetFreqCorrection();
    void resetBuffer();
    // True when the receiver is tuned to hz.
    bool setFrequency(uint32_t hz);
    void setTunerGain(int tenthsDb);
    void setTunerAgc(bool automatic);
    void setRtlAgc(bool on);

    void startCapture();
    // Asks a running read to end at its next transfer.
    void requestCaptureStop();
    // A capture thread was started and its read has not returned yet.
    bool captureStreaming() const { return CaptureThread && !CaptureThread->finished(); }
    // Lets go of the capture thread; one still inside the read is left to the
    // end of the process.
    void dropCaptureThread() { CaptureThread.reset(); }

    const std::array<int, MaxTunerGains>& tunerGains() const { return TunerGains; }
    int gainCount() const { return gainCount_; }
    // The gain box's items of the table read last.
    std::vector<int> listedGains() const;

  private:
    ReceiverLibrary& library_;
    CaptureHandOver& handOver_;
    ReceiverLines lines_;
    // Set once the library is loaded, also when no device opens after it.
    const RtlSdrApi* api = nullptr;
    rtlsdr_dev_t* DeviceHandle = nullptr;
    std::array<int, MaxTunerGains> TunerGains{};
    int gainCount_ = 0; // entries of TunerGains the library filled
    std::unique_ptr<TMyOwnThread> CaptureThread;
};

} // namespace veltrax
