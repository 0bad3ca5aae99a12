// libveltrax-simrtl: librtlsdr's C API over one simulated RTL2832U with an
// R820T tuner, so that the program, its capture thread and its callbacks run
// end to end without a stick. Every function of <rtl-sdr.h> is exported with
// the signature given there.
//
// Receiver
//   one device, "Simulated RTL2832U"; USB strings "Veltrax",
//   "Simulated RTL2832U", "00000001"; tuner R820T with its 29 gain steps;
//   both crystals 28,800,000 Hz. Set calls store their value and the matching
//   get calls return it; a fresh handle reads 0 for frequency, rate, gain and
//   correction. A null handle or unknown index gives -1 (0 from the getters
//   that return a frequency or a gain, "" from rtlsdr_get_device_name).
//
// Streaming (rtlsdr_read_async, on the caller's thread)
//   Transfers of buf_len bytes (0 or not a multiple of 512: 262,144 =
//   16 * 32 * 512), paced against a steady clock from the start of the read at
//   4,000,000 bytes/s (2 MS/s of 8-bit I/Q) times VELTRAX_SIM_SPEED. Each read
//   starts its source afresh. It returns 0 after rtlsdr_cancel_async (at the
//   next transfer boundary; a pacing wait is cut short at once), at the end of
//   the recording, or after a simulated unplug; -1 at once when the recording
//   cannot be opened (or the truth file created); -2 while another read runs on
//   the same handle.
//
// Environment, read at the call that uses it
//   VELTRAX_SIM_IQ     recording of interleaved unsigned 8-bit I/Q as rtl_sdr
//                      writes it; the last partial transfer is padded with 128.
//                      Unset: the traffic scene (scene.h), pulse groups of every
//                      kind over noise of 128 +- 2.
//   VELTRAX_SIM_SCENE  noise: plain receiver noise, 128 +- 3, instead of the scene.
//   VELTRAX_SIM_THR    threshold setting the scene's levels are made for,
//                      15..200 (clamped); default 20.
//   VELTRAX_SIM_TRUTH  file for one line per group the scene sent:
//                      "<sample> <kind> level=<n> [p2=<n>] [code=<5 chars>]",
//                      blanks of the kind as '_', sample 0 = the read's first;
//                      rewritten at each read, flushed after each transfer. One
//                      that cannot be created makes the read return -1 at once.
//   VELTRAX_SIM_LOOP   1: the recording starts over instead of ending; the
//                      stream runs on from its first byte without padding.
//   VELTRAX_SIM_SPEED  pacing factor, a positive number; default 1.
//   VELTRAX_SIM_SEED   seed of the noise and the scene (decimal, or 0x hex);
//                      default fixed.
//   VELTRAX_SIM_FAIL   comma list of calls that fail:
//     nodevice    rtlsdr_get_device_count returns 0 (so every index is unknown)
//     strings0    rtlsdr_get_device_usb_strings for index 0 returns -1
//     open        rtlsdr_open returns -1
//     tuner       rtlsdr_get_tuner_type returns RTLSDR_TUNER_UNKNOWN (0)
//     xtal        rtlsdr_get_xtal_freq returns -1
//     usbstrings  rtlsdr_get_usb_strings returns -1
//     gains       rtlsdr_get_tuner_gains returns -1
//     samplerate  rtlsdr_get_sample_rate returns 0
//     freq        rtlsdr_set_center_freq returns -1 and keeps the old value
//     reset       rtlsdr_reset_buffer returns -1
//     read        rtlsdr_read_async and rtlsdr_read_sync return -1 at once,
//                 without a callback
//     unplug      rtlsdr_read_async returns 0 on its own after 300 transfers
//                 (one capture buffer of 250 transfers of 8,192 bytes and 50
//                 more), as when the stick is pulled
//
// Also: rtlsdr_set_testmode(dev, 1) streams an 8-bit counter instead of
// samples; rtlsdr_read_sync reads the same sources, paced from its first call
// after rtlsdr_reset_buffer, and returns -1 once the recording is used up;
// the EEPROM is 256 bytes of memory, blank (0xff) at open.
//
// Threads: the set and get calls come from the main thread while the read
// runs on the capture thread, so every setting is atomic. rtlsdr_close during
// a read cancels it and waits for it to return; from inside the callback it
// leaves the handle to be freed when the read returns.

#include <rtl-sdr.h>

#include "sample_source.h"
#include "sim_config.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace veltrax::sim;
using Clock = std::chrono::steady_clock;

constexpr const char* Manufacturer = "Veltrax";
constexpr const char* Product = "Simulated RTL2832U";
constexpr const char* Serial = "00000001";
constexpr std::uint32_t DeviceCount = 1;
constexpr std::uint32_t CrystalHz = 28'800'000;
constexpr std::uint32_t DefaultBufLen = 16 * 32 * 512; // 262,144 bytes
constexpr std::size_t EepromSize = 256;
constexpr unsigned char ZeroLevel = 128; // unsigned 8-bit I/Q: 128 is 0

// R820T gain steps in tenths of a dB.
constexpr std::array<int, 29> R820tGains = {0,   9,   14,  27,  37,  77,  87,  125, 144, 157,
                                            166, 197, 207, 229, 254, 280, 297, 328, 338, 364,
                                            372, 386, 402, 421, 434, 439, 445, 480, 496};

std::uint32_t deviceCount() {
    return failing("nodevice") ? 0 : DeviceCount;
}

void copyString(char* dst, const char* src) {
    // librtlsdr's callers pass 256-byte buffers; ours are far shorter.
    if (dst != nullptr) std::strcpy(dst, src);
}

void copyUsbStrings(char* manufact, char* product, char* serial) {
    copyString(manufact, Manufacturer);
    copyString(product, Product);
    copyString(serial, Serial);
}

// When the first `bytes` bytes of a read are due, as on a stick that fills
// each transfer at the sample rate before handing it over.
class Pacer {
  public:
    explicit Pacer(double bytesPerSecond) : start_(Clock::now()), bytesPerSecond_(bytesPerSecond) {}
    Clock::time_point due(std::uint64_t bytes) const {
        // Capped at ~30 years so that a tiny speed factor cannot overflow the clock.
        const double seconds = std::min(static_cast<double>(bytes) / bytesPerSecond_, 1e9);
        return start_ +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

  private:
    Clock::time_point start_;
    double bytesPerSecond_;
};

struct SyncStream {
    std::unique_ptr<SampleSource> source;
    Pacer pacer;
    std::uint64_t bytes = 0;
};

} // namespace

struct rtlsdr_dev {
    std::atomic<std::uint32_t> centerFreq{0};
    std::atomic<std::uint32_t> sampleRate{0};
    std::atomic<std::uint32_t> rtlXtal{CrystalHz};
    std::atomic<std::uint32_t> tunerXtal{CrystalHz};
    std::atomic<std::uint32_t> bandwidth{0};
    std::atomic<int> ppm{0};
    std::atomic<int> gain{0};
    std::atomic<int> manualGain{0};
    std::atomic<int> agc{0};
    std::atomic<int> testMode{0};
    std::atomic<int> directSampling{0};
    std::atomic<int> offsetTuning{0};
    std::atomic<int> biasTee{0};

    std::mutex eepromMutex;
    std::array<std::uint8_t, EepromSize> eeprom{};

    std::mutex syncMutex;
    std::unique_ptr<SyncStream> sync; // rtlsdr_read_sync's stream, under syncMutex

    // Asynchronous read state, under streamMutex; `wake` signals a change of
    // `cancel` or `streaming`.
    std::mutex streamMutex;
    std::condition_variable wake;
    bool streaming = false;
    bool closing = false;      // closed: no new read may start
    bool freeOnReturn = false; // closed from inside the callback
    std::thread::id streamThread;
    std::atomic<bool> cancel{false};

    rtlsdr_dev() { eeprom.fill(0xff); }

    // Waits until `t`; false when the read was cancelled first.
    bool waitUntil(Clock::time_point t) {
        if (cancel.load(std::memory_order_acquire)) return false;
        if (Clock::now() >= t) return true;
        std::unique_lock lock(streamMutex);
        return !wake.wait_until(lock, t, [this] { return cancel.load(std::memory_order_acquire); });
    }
};

namespace {

// One asynchronous read from start to end; 0 or a negative code.
int stream(rtlsdr_dev& dev, rtlsdr_read_async_cb_t cb, void* ctx, std::uint32_t len) {
    try {
        const StreamConfig config = StreamConfig::fromEnvironment();
        const auto source = openSource(config, dev.testMode.load() != 0);
        if (source == nullptr) return -1;
        // One buffer for the whole read: the callback may hold on to its address.
        std::vector<unsigned char> buf(len);
        const Pacer pacer(config.bytesPerSecond());
        std::uint64_t bytes = 0;
        for (std::uint32_t n = 0; !config.unplug || n < UnplugAfterTransfers; ++n) {
            if (dev.cancel.load(std::memory_order_acquire)) break;
            const std::size_t got = source->fill(buf.data(), len);
            if (got == 0) break; // the recording is over: the stick is gone
            std::fill(buf.begin() + static_cast<std::ptrdiff_t>(got), buf.end(), ZeroLevel);
            bytes += len;
            if (!dev.waitUntil(pacer.due(bytes))) break;
            cb(buf.data(), len, ctx);
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return -1; // a buf_len too large for memory
    }
}

} // namespace

extern "C" {

uint32_t rtlsdr_get_device_count(void) {
    return deviceCount();
}

const char* rtlsdr_get_device_name(uint32_t index) {
    return index < deviceCount() ? Product : "";
}

int rtlsdr_get_device_usb_strings(uint32_t index, char* manufact, char* product, char* serial) {
    if (index >= deviceCount()) return -1;
    if (index == 0 && failing("strings0")) return -1;
    copyUsbStrings(manufact, product, serial);
    return 0;
}

int rtlsdr_get_index_by_serial(const char* serial) {
    if (serial == nullptr) return -1;
    if (deviceCount() == 0) return -2;
    return std::string_view(serial) == Serial ? 0 : -3;
}

int rtlsdr_open(rtlsdr_dev_t** dev, uint32_t index) {
    if (dev == nullptr) return -1;
    *dev = nullptr;
    if (index >= deviceCount() || failing("open")) return -1;
    *dev = new (std::nothrow) rtlsdr_dev;
    return *dev != nullptr ? 0 : -1;
}

int rtlsdr_close(rtlsdr_dev_t* dev) {
    if (dev == nullptr) return -1;
    {
        std::unique_lock lock(dev->streamMutex);
        if (dev->streaming) {
            dev->closing = true;
            dev->cancel.store(true, std::memory_order_release);
            dev->wake.notify_all();
            // From inside the callback the read cannot end while we wait: it
            // frees the handle itself when it returns.
            if (dev->streamThread == std::this_thread::get_id()) {
                dev->freeOnReturn = true;
                return 0;
            }
            dev->wake.wait(lock, [dev] { return !dev->streaming; });
        }
    }
    delete dev;
    return 0;
}

int rtlsdr_set_xtal_freq(rtlsdr_dev_t* dev, uint32_t rtl_freq, uint32_t tuner_freq) {
    if (dev == nullptr) return -1;
    dev->rtlXtal.store(rtl_freq);
    dev->tunerXtal.store(tuner_freq);
    return 0;
}

int rtlsdr_get_xtal_freq(rtlsdr_dev_t* dev, uint32_t* rtl_freq, uint32_t* tuner_freq) {
    if (dev == nullptr || failing("xtal")) return -1;
    if (rtl_freq != nullptr) *rtl_freq = dev->rtlXtal.load();
    if (tuner_freq != nullptr) *tuner_freq = dev->tunerXtal.load();
    return 0;
}

int rtlsdr_get_usb_strings(rtlsdr_dev_t* dev, char* manufact, char* product, char* serial) {
    if (dev == nullptr || failing("usbstrings")) return -1;
    copyUsbStrings(manufact, product, serial);
    return 0;
}

int rtlsdr_write_eeprom(rtlsdr_dev_t* dev, uint8_t* data, uint8_t offset, uint16_t len) {
    if (dev == nullptr || data == nullptr) return -1;
    if (std::size_t{offset} + len > EepromSize) return -2;
    std::lock_guard lock(dev->eepromMutex);
    std::memcpy(dev->eeprom.data() + offset, data, len);
    return 0;
}

int rtlsdr_read_eeprom(rtlsdr_dev_t* dev, uint8_t* data, uint8_t offset, uint16_t len) {
    if (dev == nullptr || data == nullptr) return -1;
    if (std::size_t{offset} + len > EepromSize) return -2;
    std::lock_guard lock(dev->eepromMutex);
    std::memcpy(data, dev->eeprom.data() + offset, len);
    return 0;
}

int rtlsdr_set_center_freq(rtlsdr_dev_t* dev, uint32_t freq) {
    if (dev == nullptr || failing("freq")) return -1;
    dev->centerFreq.store(freq);
    return 0;
}

uint32_t rtlsdr_get_center_freq(rtlsdr_dev_t* dev) {
    return dev != nullptr ? dev->centerFreq.load() : 0;
}

int rtlsdr_set_freq_correction(rtlsdr_dev_t* dev, int ppm) {
    if (dev == nullptr) return -1;
    dev->ppm.store(ppm);
    return 0;
}

int rtlsdr_get_freq_correction(rtlsdr_dev_t* dev) {
    return dev != nullptr ? dev->ppm.load() : 0;
}

enum rtlsdr_tuner rtlsdr_get_tuner_type(rtlsdr_dev_t* dev) {
    if (dev == nullptr || failing("tuner")) return RTLSDR_TUNER_UNKNOWN;
    return RTLSDR_TUNER_R820T;
}

int rtlsdr_get_tuner_gains(rtlsdr_dev_t* dev, int* gains) {
    if (dev == nullptr || failing("gains")) return -1;
    if (gains != nullptr) std::copy(R820tGains.begin(), R820tGains.end(), gains);
    return static_cast<int>(R820tGains.size());
}

int rtlsdr_set_tuner_gain(rtlsdr_dev_t* dev, int gain) {
    if (dev == nullptr) return -1;
    dev->gain.store(gain);
    return 0;
}

int rtlsdr_set_tuner_bandwidth(rtlsdr_dev_t* dev, uint32_t bw) {
    if (dev == nullptr) return -1;
    dev->bandwidth.store(bw);
    return 0;
}

int rtlsdr_get_tuner_gain(rtlsdr_dev_t* dev) {
    return dev != nullptr ? dev->gain.load() : 0;
}

int rtlsdr_set_tuner_if_gain(rtlsdr_dev_t* dev, int /*stage*/, int /*gain*/) {
    // The R820T has no separately settable IF stages.
    return dev != nullptr ? 0 : -1;
}

int rtlsdr_set_tuner_gain_mode(rtlsdr_dev_t* dev, int manual) {
    if (dev == nullptr) return -1;
    dev->manualGain.store(manual);
    return 0;
}

int rtlsdr_set_sample_rate(rtlsdr_dev_t* dev, uint32_t rate) {
    if (dev == nullptr) return -1;
    dev->sampleRate.store(rate);
    return 0;
}

uint32_t rtlsdr_get_sample_rate(rtlsdr_dev_t* dev) {
    if (dev == nullptr || failing("samplerate")) return 0;
    return dev->sampleRate.load();
}

int rtlsdr_set_testmode(rtlsdr_dev_t* dev, int on) {
    if (dev == nullptr) return -1;
    dev->testMode.store(on);
    return 0;
}

int rtlsdr_set_agc_mode(rtlsdr_dev_t* dev, int on) {
    if (dev == nullptr) return -1;
    dev->agc.store(on);
    return 0;
}

int rtlsdr_set_direct_sampling(rtlsdr_dev_t* dev, int on) {
    if (dev == nullptr) return -1;
    dev->directSampling.store(on);
    return 0;
}

int rtlsdr_get_direct_sampling(rtlsdr_dev_t* dev) {
    return dev != nullptr ? dev->directSampling.load() : -1;
}

int rtlsdr_set_offset_tuning(rtlsdr_dev_t* dev, int on) {
    if (dev == nullptr) return -1;
    dev->offsetTuning.store(on);
    return 0;
}

int rtlsdr_get_offset_tuning(rtlsdr_dev_t* dev) {
    return dev != nullptr ? dev->offsetTuning.load() : -1;
}

int rtlsdr_reset_buffer(rtlsdr_dev_t* dev) {
    if (dev == nullptr || failing("reset")) return -1;
    std::lock_guard lock(dev->syncMutex);
    dev->sync.reset();
    return 0;
}

int rtlsdr_read_sync(rtlsdr_dev_t* dev, void* buf, int len, int* n_read) {
    if (n_read != nullptr) *n_read = 0;
    if (dev == nullptr || buf == nullptr || len < 0 || failing("read")) return -1;
    std::lock_guard lock(dev->syncMutex);
    try {
        if (dev->sync == nullptr) {
            const StreamConfig config = StreamConfig::fromEnvironment();
            auto source = openSource(config, dev->testMode.load() != 0);
            if (source == nullptr) return -1;
            dev->sync.reset(new SyncStream{std::move(source), Pacer(config.bytesPerSecond())});
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    SyncStream& s = *dev->sync;
    const std::size_t got =
        s.source->fill(static_cast<unsigned char*>(buf), static_cast<std::size_t>(len));
    s.bytes += got;
    std::this_thread::sleep_until(s.pacer.due(s.bytes));
    if (n_read != nullptr) *n_read = static_cast<int>(got);
    return got == 0 && len > 0 ? -1 : 0;
}

int rtlsdr_wait_async(rtlsdr_dev_t* dev, rtlsdr_read_async_cb_t cb, void* ctx) {
    return rtlsdr_read_async(dev, cb, ctx, 0, 0);
}

int rtlsdr_read_async(rtlsdr_dev_t* dev, rtlsdr_read_async_cb_t cb, void* ctx,
                      uint32_t /*buf_num: no USB transfers to queue*/, uint32_t buf_len) {
    if (dev == nullptr || cb == nullptr || failing("read")) return -1;
    const std::uint32_t len = buf_len > 0 && buf_len % 512 == 0 ? buf_len : DefaultBufLen;
    {
        std::lock_guard lock(dev->streamMutex);
        if (dev->closing) return -1;
        if (dev->streaming) return -2;
        dev->streaming = true;
        dev->streamThread = std::this_thread::get_id();
        dev->cancel.store(false, std::memory_order_release); // a cancel ends only its own read
    }
    const int result = stream(*dev, cb, ctx, len);
    bool release = false;
    {
        std::lock_guard lock(dev->streamMutex);
        dev->streaming = false;
        release = dev->freeOnReturn;
        dev->wake.notify_all();
    }
    if (release) delete dev;
    return result;
}

int rtlsdr_cancel_async(rtlsdr_dev_t* dev) {
    if (dev == nullptr) return -1;
    std::lock_guard lock(dev->streamMutex);
    if (!dev->streaming) return -2;
    dev->cancel.store(true, std::memory_order_release);
    dev->wake.notify_all();
    return 0;
}

int rtlsdr_set_bias_tee(rtlsdr_dev_t* dev, int on) {
    if (dev == nullptr) return -1;
    dev->biasTee.store(on);
    return 0;
}

int rtlsdr_set_bias_tee_gpio(rtlsdr_dev_t* dev, int gpio, int on) {
    if (dev == nullptr) return -1;
    // GPIO 0 feeds the bias tee on the common sticks; other pins drive nothing here.
    if (gpio == 0) dev->biasTee.store(on);
    return 0;
}

} // extern "C"
