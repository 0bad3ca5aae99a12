// The capture hand-over: fill, rotation, wake-ups that do not queue, and the
// stop request that cancels at the end of the callback that sees it.

#include "capture/callback.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace veltrax {
namespace {

// A receiver whose cancel call is counted.
int cancelCalls = 0;
int countCancel(rtlsdr_dev_t*) {
    return ++cancelCalls, 0;
}

struct HandOverFixture : ::testing::Test {
    std::unique_ptr<CaptureHandOver> h = std::make_unique<CaptureHandOver>();
    std::vector<unsigned char> transfer = std::vector<unsigned char>(AsyncBufLen, 0);
    RtlSdrApi api;
    int signals = 0;

    void SetUp() override {
        cancelCalls = 0;
        api.cancel_async = &countCancel;
        h->setReceiver(&api, nullptr);
        h->setBufferFullSignal([](void* self) { ++static_cast<HandOverFixture*>(self)->signals; },
                               this);
    }
    // One transfer whose bytes all carry the given value.
    void feed(unsigned char value) {
        std::fill(transfer.begin(), transfer.end(), value);
        CaptureHandOver::SampleCallback(transfer.data(), AsyncBufLen, h.get());
    }
    void feedBuffer(unsigned char value) {
        for (int i = 0; i < IqBufferBytes / AsyncBufLen; ++i)
            feed(value);
    }
};

TEST_F(HandOverFixture, TwoHundredFiftyTransfersFillTheFirstBuffer) {
    for (int i = 0; i < 249; ++i)
        feed(7);
    EXPECT_EQ(h->FullBufIndex(), -1);
    EXPECT_EQ(h->FillOffset(), 249 * AsyncBufLen);
    EXPECT_EQ(signals, 0);
    feed(7);
    EXPECT_EQ(h->FullBufIndex(), 0);
    EXPECT_EQ(h->FillIndex(), 1);
    EXPECT_EQ(h->FillOffset(), 0);
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(h->IqBuffer(0)[0], 7);
    EXPECT_EQ(h->IqBuffer(0)[IqBufferBytes - 1], 7);
    EXPECT_EQ(h->takeCallbackCount(), 250);
    EXPECT_EQ(h->takeCallbackCount(), 0);
}

TEST_F(HandOverFixture, BuffersRotateZeroOneTwoZeroOneBehindTheFill) {
    const int expectedFull[] = {0, 1, 2, 0, 1};
    for (int b = 0; b < 5; ++b) {
        feedBuffer(static_cast<unsigned char>(10 + b));
        EXPECT_EQ(h->FullBufIndex(), expectedFull[b]) << "buffer " << b;
        EXPECT_EQ(h->FillIndex(), (expectedFull[b] + 1) % 3) << "buffer " << b;
        EXPECT_EQ(h->IqBuffer(expectedFull[b])[12345], 10 + b) << "buffer " << b;
    }
    EXPECT_EQ(signals, 5);
}

TEST_F(HandOverFixture, StopRequestCancelsAtTheEndOfTheSameCallback) {
    feed(1);
    h->requestStop();
    EXPECT_EQ(cancelCalls, 0);
    feed(2); // still copied and counted
    EXPECT_EQ(cancelCalls, 1);
    EXPECT_EQ(h->IqBuffer(0)[AsyncBufLen], 2);
    EXPECT_EQ(h->takeCallbackCount(), 2);
    feed(3); // every further callback the library still makes cancels again
    EXPECT_EQ(cancelCalls, 2);
}

TEST_F(HandOverFixture, StopBeforeTheFirstTransferStillTakesIt) {
    h->requestStop();
    feed(9);
    EXPECT_EQ(h->IqBuffer(0)[0], 9);
    EXPECT_EQ(h->takeCallbackCount(), 1);
    EXPECT_EQ(cancelCalls, 1);
}

// The capture thread runs the library's read with the hand-over as its context
// and ends when the read returns.
int scriptedTransfers = 0;
int scriptedRead(rtlsdr_dev_t*, rtlsdr_read_async_cb_t cb, void* ctx, uint32_t bufNum,
                 uint32_t bufLen) {
    EXPECT_EQ(bufNum, 0u);
    EXPECT_EQ(bufLen, static_cast<uint32_t>(AsyncBufLen));
    static unsigned char data[AsyncBufLen];
    auto* h = static_cast<CaptureHandOver*>(ctx);
    for (int i = 0; i < scriptedTransfers && !h->stopRequested(); ++i)
        cb(data, bufLen, ctx);
    return 0;
}

TEST(CaptureThread, StreamsIntoTheHandOverUntilTheReadEnds) {
    auto h = std::make_unique<CaptureHandOver>();
    RtlSdrApi api;
    api.read_async = &scriptedRead;
    api.cancel_async = &countCancel;
    scriptedTransfers = 600; // two whole buffers and a part
    TMyOwnThread thread(api, nullptr, *h);
    EXPECT_FALSE(thread.finished());
    thread.start();
    for (int i = 0; i < 2000 && !thread.finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(thread.finished());
    EXPECT_EQ(h->FullBufIndex(), 1);
    EXPECT_EQ(h->takeCallbackCount(), 600);
}

} // namespace
} // namespace veltrax
