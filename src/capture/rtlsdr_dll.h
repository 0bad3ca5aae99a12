#pragma once
// The receiver library, reached only through this table of librtlsdr calls.
// It is filled at START by dlopen/dlsym of librtlsdr.so.0 (or of the file named
// by VELTRAX_RTLSDR_LIB); tests may fill it with scripted functions instead.
// Main thread: every call but read_async/cancel_async; the capture thread makes
// those two.

#include <rtl-sdr.h>

#include <string>

namespace veltrax {

struct RtlSdrApi {
    decltype(&rtlsdr_get_device_count) get_device_count = nullptr;
    decltype(&rtlsdr_get_device_name) get_device_name = nullptr;
    decltype(&rtlsdr_get_device_usb_strings) get_device_usb_strings = nullptr;
    decltype(&rtlsdr_open) open = nullptr;
    decltype(&rtlsdr_get_tuner_type) get_tuner_type = nullptr;
    decltype(&rtlsdr_get_xtal_freq) get_xtal_freq = nullptr;
    decltype(&rtlsdr_get_usb_strings) get_usb_strings = nullptr;
    decltype(&rtlsdr_get_tuner_gains) get_tuner_gains = nullptr;
    decltype(&rtlsdr_set_tuner_gain) set_tuner_gain = nullptr;
    decltype(&rtlsdr_get_tuner_gain) get_tuner_gain = nullptr;
    decltype(&rtlsdr_set_tuner_gain_mode) set_tuner_gain_mode = nullptr;
    decltype(&rtlsdr_set_agc_mode) set_agc_mode = nullptr;
    decltype(&rtlsdr_set_sample_rate) set_sample_rate = nullptr;
    decltype(&rtlsdr_get_sample_rate) get_sample_rate = nullptr;
    decltype(&rtlsdr_set_freq_correction) set_freq_correction = nullptr;
    decltype(&rtlsdr_get_freq_correction) get_freq_correction = nullptr;
    decltype(&rtlsdr_set_center_freq) set_center_freq = nullptr;
    decltype(&rtlsdr_set_testmode) set_testmode = nullptr;
    decltype(&rtlsdr_reset_buffer) reset_buffer = nullptr;
    decltype(&rtlsdr_read_async) read_async = nullptr;
    decltype(&rtlsdr_cancel_async) cancel_async = nullptr;
};

// The three libraries START looks for before it opens a receiver.
enum class LibraryProbe { Receiver, Usb, CRuntime };

// What START needs of the receiver library: the presence probes and the table.
// Implemented over dlopen by RtlSdrDll; tests provide their own.
class ReceiverLibrary {
  public:
    virtual ~ReceiverLibrary() = default;
    // Loads the library and releases it again at once; false when it is missing
    // (for the receiver library also when one of the table's symbols is).
    virtual bool probe(LibraryProbe which) = 0;
    // The filled table, or nullptr when the library cannot be loaded.
    virtual const RtlSdrApi* api() = 0;
};

// dlopen-based receiver library. The library stays loaded once api() succeeded:
// the capture thread runs inside it until the process ends.
class RtlSdrDll final : public ReceiverLibrary {
  public:
    // path: the receiver library's file; empty takes VELTRAX_RTLSDR_LIB or, when
    // that is not set, librtlsdr.so.0.
    explicit RtlSdrDll(std::string path = {});
    ~RtlSdrDll() override;
    RtlSdrDll(const RtlSdrDll&) = delete;
    RtlSdrDll& operator=(const RtlSdrDll&) = delete;

    bool probe(LibraryProbe which) override;
    const RtlSdrApi* api() override;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    void* handle_ = nullptr;
    RtlSdrApi api_;
};

// Fills every entry of api from the loaded library handle; false when any
// symbol is missing (api is then left partly filled and must not be used).
bool resolveRtlSdrApi(void* handle, RtlSdrApi& api);

// The receiver library's file name: VELTRAX_RTLSDR_LIB when set, else librtlsdr.so.0.
std::string defaultReceiverLibraryPath();

} // namespace veltrax
