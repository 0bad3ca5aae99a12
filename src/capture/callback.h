#pragma once
// Capture buffers and their hand-over from the capture thread to the decoder.
//
//   transfer (8,192 bytes) --SampleCallback--> IqBuffer[FillIndex] at FillOffset
//   250 transfers = 2,048,000 bytes = 1,024,000 I/Q samples = 0.512 s = one buffer
//
//   buffers:   [0] [1] [2]   filled in the rotation 0, 1, 2, 0, ...
//   FullBufIndex is the buffer completed last (-1 before the first), always the
//   one just before FillIndex; a completed buffer is rewritten only after the two
//   others were filled (1.024 s), so the decoder has at least 0.512 s to read it.
//
// Threads: SampleCallback and TMyOwnThread::Execute run on the capture thread;
// everything else on the main thread. Shared: the buffers, FullBufIndex,
// CallbackCount and the stop request; no locks are taken.

#include "capture/rtlsdr_dll.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace veltrax {

constexpr int AsyncBufLen = 8192;      // bytes per library transfer
constexpr int IqBufferBytes = 2048000; // 250 transfers, 1,024,000 samples
constexpr int SamplesPerBuffer = IqBufferBytes / 2;
constexpr int CaptureBufferCount = 3;
static_assert(IqBufferBytes % AsyncBufLen == 0, "a transfer never straddles two buffers");

class CaptureHandOver {
  public:
    // Raised on the capture thread after each completed buffer. It must not
    // block or allocate; the main thread answers it by arming the decoder.
    using BufferFullSignal = void (*)(void* context);

    CaptureHandOver() = default;
    CaptureHandOver(const CaptureHandOver&) = delete;
    CaptureHandOver& operator=(const CaptureHandOver&) = delete;

    // Main thread, before streaming: where completed buffers are signalled and
    // how the read is cancelled.
    void setBufferFullSignal(BufferFullSignal signal, void* context);
    void setReceiver(const RtlSdrApi* api, rtlsdr_dev_t* device);

    // The library's per-transfer callback; ctx is the CaptureHandOver.
    // Capture thread; allocation-free, never blocks.
    static void SampleCallback(unsigned char* buf, uint32_t len, void* ctx);
    // The body of one transfer, exposed for tests and benchmarks.
    void onTransfer(const unsigned char* data);

    // Main thread: asks the read to end at the next transfer.
    void requestStop() { stopRequested_.store(true, std::memory_order_release); }
    bool stopRequested() const { return stopRequested_.load(std::memory_order_acquire); }

    // Decoder: the buffer completed last, -1 before the first. Read once per run.
    int FullBufIndex() const { return fullBufIndex_.load(std::memory_order_acquire); }
    const unsigned char* IqBuffer(int index) const { return buffers_[index].data(); }

    // Status tick: transfers since the last take, reset in the same exchange.
    int32_t takeCallbackCount() { return callbackCount_.exchange(0, std::memory_order_acq_rel); }

    // Capture-thread state, readable for tests once the thread is quiet.
    int FillIndex() const { return fillIndex_; }
    int FillOffset() const { return fillOffset_; }

  private:
    std::array<std::array<unsigned char, IqBufferBytes>, CaptureBufferCount> buffers_{};
    int fillIndex_ = 0;  // capture thread only
    int fillOffset_ = 0; // capture thread only, a multiple of AsyncBufLen
    std::atomic<int> fullBufIndex_{-1};
    std::atomic<int32_t> callbackCount_{0};
    std::atomic<bool> stopRequested_{false};
    // Set on the main thread while the capture thread may be streaming.
    std::atomic<BufferFullSignal> signal_{nullptr};
    std::atomic<void*> signalContext_{nullptr};
    const RtlSdrApi* api_ = nullptr;
    rtlsdr_dev_t* device_ = nullptr;
};

// The capture thread: one blocking rtlsdr_read_async on the open receiver.
// Created without running, so that its owner holds it (and its stop request)
// before the first callback; start() then runs Execute on a new thread.
class TMyOwnThread {
  public:
    TMyOwnThread(const RtlSdrApi& api, rtlsdr_dev_t* device, CaptureHandOver& handOver);
    ~TMyOwnThread();
    TMyOwnThread(const TMyOwnThread&) = delete;
    TMyOwnThread& operator=(const TMyOwnThread&) = delete;

    void start();
    void terminate() { handOver_.requestStop(); }
    // True once the read has returned and the body has ended.
    bool finished() const { return body_->finished.load(std::memory_order_acquire); }

  private:
    // What the body uses; shared with the thread so that a thread left running
    // at the end of the process never touches a destroyed object.
    struct Body {
        RtlSdrApi api;
        rtlsdr_dev_t* device;
        CaptureHandOver* handOver;
        std::atomic<bool> finished{false};
    };
    static void Execute(const std::shared_ptr<Body>& body);

    CaptureHandOver& handOver_; // must live as long as the process may stream
    std::shared_ptr<Body> body_;
    std::thread thread_;
};

} // namespace veltrax
