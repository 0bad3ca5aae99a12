#pragma once
// The simulated receiver as a program sees it: loaded with dlopen from the
// build tree, each function resolved by name into a pointer of the type
// <rtl-sdr.h> declares. A fixture clears the simulator's environment around
// every test, since the library reads it at each call.

#include <rtl-sdr.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace simtest {

class SimApi {
  public:
    static const SimApi& get() {
        static const SimApi api;
        return api;
    }
    void* handle() const { return handle_; }

  private:
    void* handle_;

    static void* load() {
        void* h = dlopen(SIMRTL_PATH, RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
        return h;
    }
    template <typename Fn> Fn resolve(const char* name) const {
        // A missing symbol leaves nullptr; ExportsEveryFunctionOfTheHeader names it.
        return reinterpret_cast<Fn>(dlsym(handle_, name));
    }
    SimApi() : handle_(load()) {}

  public:
#define SIM_FN(name)                                                                               \
    decltype(&rtlsdr_##name) name = resolve<decltype(&rtlsdr_##name)>("rtlsdr_" #name)
    SIM_FN(get_device_count);
    SIM_FN(get_device_name);
    SIM_FN(get_device_usb_strings);
    SIM_FN(get_index_by_serial);
    SIM_FN(open);
    SIM_FN(close);
    SIM_FN(set_xtal_freq);
    SIM_FN(get_xtal_freq);
    SIM_FN(get_usb_strings);
    SIM_FN(write_eeprom);
    SIM_FN(read_eeprom);
    SIM_FN(set_center_freq);
    SIM_FN(get_center_freq);
    SIM_FN(set_freq_correction);
    SIM_FN(get_freq_correction);
    SIM_FN(get_tuner_type);
    SIM_FN(get_tuner_gains);
    SIM_FN(set_tuner_gain);
    SIM_FN(set_tuner_bandwidth);
    SIM_FN(get_tuner_gain);
    SIM_FN(set_tuner_if_gain);
    SIM_FN(set_tuner_gain_mode);
    SIM_FN(set_sample_rate);
    SIM_FN(get_sample_rate);
    SIM_FN(set_testmode);
    SIM_FN(set_agc_mode);
    SIM_FN(set_direct_sampling);
    SIM_FN(get_direct_sampling);
    SIM_FN(set_offset_tuning);
    SIM_FN(get_offset_tuning);
    SIM_FN(reset_buffer);
    SIM_FN(read_sync);
    SIM_FN(wait_async);
    SIM_FN(read_async);
    SIM_FN(cancel_async);
    SIM_FN(set_bias_tee);
    SIM_FN(set_bias_tee_gpio);
#undef SIM_FN
};

inline constexpr const char* SimEnvironment[] = {
    "VELTRAX_SIM_IQ",   "VELTRAX_SIM_LOOP",  "VELTRAX_SIM_SPEED", "VELTRAX_SIM_SEED",
    "VELTRAX_SIM_FAIL", "VELTRAX_SIM_SCENE", "VELTRAX_SIM_TRUTH", "VELTRAX_SIM_THR"};

class SimTest : public ::testing::Test {
  protected:
    const SimApi& sim = SimApi::get();

    void SetUp() override { clearEnvironment(); }
    void TearDown() override { clearEnvironment(); }
    static void clearEnvironment() {
        for (const char* name : SimEnvironment)
            unsetenv(name);
    }
    static void set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

    // An open handle, closed at the end of the test.
    rtlsdr_dev_t* openDevice() {
        rtlsdr_dev_t* dev = nullptr;
        EXPECT_EQ(sim.open(&dev, 0), 0);
        if (dev != nullptr) opened_.push_back(dev);
        return dev;
    }
    void forget(rtlsdr_dev_t* dev) { std::erase(opened_, dev); }
    ~SimTest() override {
        for (rtlsdr_dev_t* dev : opened_)
            sim.close(dev);
    }

  private:
    std::vector<rtlsdr_dev_t*> opened_;
};

// What a read delivered. The callback can cancel the read, once it has seen
// cancelAfter transfers.
struct Recorder {
    Recorder(const SimApi* api, rtlsdr_dev_t* device, int cancelAt = -1)
        : sim(api), dev(device), cancelAfter(cancelAt) {}

    const SimApi* sim;
    rtlsdr_dev_t* dev;
    int cancelAfter;
    std::vector<unsigned char> bytes;
    std::vector<uint32_t> lengths;
    std::vector<const unsigned char*> buffers;

    static void callback(unsigned char* buf, uint32_t len, void* ctx) {
        auto& r = *static_cast<Recorder*>(ctx);
        r.bytes.insert(r.bytes.end(), buf, buf + len);
        r.lengths.push_back(len);
        r.buffers.push_back(buf);
        if (static_cast<int>(r.lengths.size()) == r.cancelAfter) r.sim->cancel_async(r.dev);
    }
    int read(uint32_t bufLen) { return sim->read_async(dev, &callback, this, 0, bufLen); }
    std::size_t transfers() const { return lengths.size(); }
};

} // namespace simtest
