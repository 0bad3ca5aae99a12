#include "capture/callback.h"

#include <cstring>

namespace veltrax {

void CaptureHandOver::setBufferFullSignal(BufferFullSignal signal, void* context) {
    signalContext_.store(context, std::memory_order_relaxed);
    signal_.store(signal, std::memory_order_release);
}

void CaptureHandOver::setReceiver(const RtlSdrApi* api, rtlsdr_dev_t* device) {
    api_ = api;
    device_ = device;
}

void CaptureHandOver::SampleCallback(unsigned char* buf, uint32_t /*len*/, void* ctx) {
    // The library hands out transfers of the requested 8,192 bytes while it
    // streams; the length it reports plays no part.
    static_cast<CaptureHandOver*>(ctx)->onTransfer(buf);
}

void CaptureHandOver::onTransfer(const unsigned char* data) {
    std::memcpy(buffers_[fillIndex_].data() + fillOffset_, data, AsyncBufLen);
    fillOffset_ += AsyncBufLen;
    if (fillOffset_ > IqBufferBytes - 1) {
        fillOffset_ = 0;
        fillIndex_ = fillIndex_ + 1 > 2 ? 0 : fillIndex_ + 1;
        // Published with release after the last byte was copied, so the decoder's
        // acquire load sees the whole buffer.
        const int full = fullBufIndex_.load(std::memory_order_relaxed);
        fullBufIndex_.store(full + 1 > 2 ? 0 : full + 1, std::memory_order_release);
        if (BufferFullSignal signal = signal_.load(std::memory_order_acquire))
            signal(signalContext_.load(std::memory_order_relaxed));
    }
    callbackCount_.fetch_add(1, std::memory_order_relaxed);
    if (stopRequested() && api_ != nullptr && api_->cancel_async != nullptr)
        api_->cancel_async(device_);
}

TMyOwnThread::TMyOwnThread(const RtlSdrApi& api, rtlsdr_dev_t* device, CaptureHandOver& handOver)
    : handOver_(handOver), body_(std::make_shared<Body>()) {
    body_->api = api;
    body_->device = device;
    body_->handOver = &handOver;
}

TMyOwnThread::~TMyOwnThread() {
    // The program ends without waiting for the read beyond its fixed pauses; a
    // thread still inside the library is left to the end of the process.
    if (!thread_.joinable()) return;
    if (finished())
        thread_.join();
    else
        thread_.detach();
}

void TMyOwnThread::start() {
    handOver_.setReceiver(&body_->api, body_->device);
    thread_ = std::thread([body = body_] { Execute(body); });
}

void TMyOwnThread::Execute(const std::shared_ptr<Body>& body) {
    // 0 transfer buffers: the library's default number. The result is not
    // examined: the read ends when it is cancelled or the receiver goes away.
    body->api.read_async(body->device, &CaptureHandOver::SampleCallback, body->handOver, 0,
                         AsyncBufLen);
    body->finished.store(true, std::memory_order_release);
}

} // namespace veltrax
