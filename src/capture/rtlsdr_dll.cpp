/*
 * Loads the receiver library at run time and turns its exported symbols into a table of typed
 * function pointers. A probe opens the library, tests it and closes it again, while api() opens it
 * to stay and hands out the same table on every later call. Both use resolveRtlSdrApi, so a
 * library lacking a single symbol counts as absent either way. The file is settled once, at
 * construction.
 */
#include "capture/rtlsdr_dll.h"

#include <dlfcn.h>

#include <cstdlib>

namespace veltrax {
namespace {

// Fn is deduced from the slot, so the cast takes the signature that rtl-sdr.h declares for that
// call. A missing symbol leaves the slot null.
template <typename Fn> bool resolve(void* handle, const char* name, Fn& slot) {
    slot = reinterpret_cast<Fn>(dlsym(handle, name));
    return slot != nullptr;
}

// Loads a library only to see whether it is there, and releases it at once.
bool loadable(const char* file) {
    void* h = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) return false;
    dlclose(h);
    return true;
}

} // namespace

std::string defaultReceiverLibraryPath() {
    const char* env = std::getenv("VELTRAX_RTLSDR_LIB");
    // A variable that is set but empty counts as not set.
    if (env != nullptr && *env != '\0') return env;
    return "librtlsdr.so.0";
}

bool resolveRtlSdrApi(void* handle, RtlSdrApi& a) {
    bool ok = true;
    // &= does not short-circuit: every slot is looked up and overwritten even after a miss, and
    // one miss is enough to make the result false.
    ok &= resolve(handle, "rtlsdr_get_device_count", a.get_device_count);
    ok &= resolve(handle, "rtlsdr_get_device_name", a.get_device_name);
    ok &= resolve(handle, "rtlsdr_get_device_usb_strings", a.get_device_usb_strings);
    ok &= resolve(handle, "rtlsdr_open", a.open);
    ok &= resolve(handle, "rtlsdr_get_tuner_type", a.get_tuner_type);
    ok &= resolve(handle, "rtlsdr_get_xtal_freq", a.get_xtal_freq);
    ok &= resolve(handle, "rtlsdr_get_usb_strings", a.get_usb_strings);
    ok &= resolve(handle, "rtlsdr_get_tuner_gains", a.get_tuner_gains);
    ok &= resolve(handle, "rtlsdr_set_tuner_gain", a.set_tuner_gain);
    ok &= resolve(handle, "rtlsdr_get_tuner_gain", a.get_tuner_gain);
    ok &= resolve(handle, "rtlsdr_set_tuner_gain_mode", a.set_tuner_gain_mode);
    ok &= resolve(handle, "rtlsdr_set_agc_mode", a.set_agc_mode);
    ok &= resolve(handle, "rtlsdr_set_sample_rate", a.set_sample_rate);
    ok &= resolve(handle, "rtlsdr_get_sample_rate", a.get_sample_rate);
    ok &= resolve(handle, "rtlsdr_set_freq_correction", a.set_freq_correction);
    ok &= resolve(handle, "rtlsdr_get_freq_correction", a.get_freq_correction);
    ok &= resolve(handle, "rtlsdr_set_center_freq", a.set_center_freq);
    ok &= resolve(handle, "rtlsdr_set_testmode", a.set_testmode);
    ok &= resolve(handle, "rtlsdr_reset_buffer", a.reset_buffer);
    ok &= resolve(handle, "rtlsdr_read_async", a.read_async);
    ok &= resolve(handle, "rtlsdr_cancel_async", a.cancel_async);
    return ok;
}

RtlSdrDll::RtlSdrDll(std::string path)
    : path_(path.empty() ? defaultReceiverLibraryPath() : std::move(path)) {}

RtlSdrDll::~RtlSdrDll() {
    // The library is never unloaded: a capture thread may still be inside it
    // while the process ends.
}

bool RtlSdrDll::probe(LibraryProbe which) {
    switch (which) {
    case LibraryProbe::Usb:
        return loadable("libusb-1.0.so.0");
    case LibraryProbe::CRuntime:
        return loadable("libc.so.6");
    case LibraryProbe::Receiver:
        break;
    }
    void* h = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) return false;
    // A local table keeps api_ free of pointers into a library that is closed two lines further
    // on.
    RtlSdrApi scratch;
    const bool complete = resolveRtlSdrApi(h, scratch);
    dlclose(h);
    return complete;
}

const RtlSdrApi* RtlSdrDll::api() {
    // handle_ is set only after every symbol was found, so a non-null handle means api_ is
    // complete. Later calls neither load again nor change the table's address.
    if (handle_ != nullptr) return &api_;
    void* h = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) return nullptr;
    if (!resolveRtlSdrApi(h, api_)) {
        dlclose(h);
        // Symbols found before the miss would point into the library just closed, so the whole
        // table goes back to null.
        api_ = RtlSdrApi{};
        return nullptr;
    }
    handle_ = h;
    return &api_;
}

} // namespace veltrax
