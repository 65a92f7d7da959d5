// Request data in TTL-RS232 starts a stream: each frame the meter sends back is a transaction of
// its own, paired with that request, until the next frame is sent.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "protocol/TransactionTracker.h"
#include "support/ByteList.h"

namespace vantori {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

constexpr TrackerTime kRequestedAt = 1000ms;

TEST(TransactionTracker, RequestDataStreamsFramesUntilStopData) {
    TransactionTracker tracker;
    const auto requestData = Bytes("AA 55 02 F1 00 F3");  // 02 + F1 = 0xF3
    const auto stopData = Bytes("AA 55 02 F2 00 F4");
    // 04 + F3 + 00 + 10 = 0x0107, 04 + F3 + 00 + 20 = 0x0117; the third frame's sum is off.
    const auto a = Bytes("AA 55 04 F3 00 10 01 07");
    const auto b = Bytes("AA 55 04 F3 00 20 01 17");
    const auto bad = Bytes("AA 55 04 F3 00 30 01 00");
    tracker.OnSent(requestData, InterfaceMode::MODE_RS232, kRequestedAt, "request data");
    tracker.OnReceived(a, kRequestedAt + 100ms);
    // Two frames in one read, the second split with the next read.
    std::vector<uint8_t> twoAndABit = b;
    twoAndABit.insert(twoAndABit.end(), bad.begin(), bad.begin() + 3);
    tracker.OnReceived(twoAndABit, kRequestedAt + 200ms);
    tracker.OnReceived(std::span(bad).subspan(3), kRequestedAt + 210ms);
    // A stream is not over when it pauses beyond the timeout.
    tracker.OnTick(kRequestedAt + 5000ms);
    EXPECT_TRUE(tracker.Outstanding());
    tracker.OnSent(stopData, InterfaceMode::MODE_RS232, kRequestedAt + 5000ms);
    tracker.OnReceived(a, kRequestedAt + 5005ms);  // one more frame already on its way

    const auto done = tracker.TakeCompleted();
    ASSERT_EQ(done.size(), 4u);
    const struct {
        const std::vector<uint8_t>* reply;
        Verdict verdict;
        TrackerTime first, last;
        std::optional<TrackerTime> sincePrevious;
    } expected[] = {
        {&a, Verdict::Valid, 100ms, 100ms, std::nullopt},
        {&b, Verdict::Valid, 200ms, 200ms, 100ms},
        {&bad, Verdict::BadSum, 200ms, 210ms, 0ms},  // began in the same read as the one before
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(done[i].request, requestData);
        EXPECT_EQ(done[i].label, "request data");
        EXPECT_TRUE(done[i].fromStream);
        EXPECT_EQ(done[i].reply, *expected[i].reply);
        EXPECT_EQ(done[i].verdict, expected[i].verdict);
        EXPECT_EQ(done[i].sentAt, kRequestedAt);
        EXPECT_EQ(done[i].toFirstByte, expected[i].first);
        EXPECT_EQ(done[i].toLastByte, expected[i].last);
        EXPECT_EQ(done[i].sincePrevious, expected[i].sincePrevious);
    }
    // After stop data the stream is over: the late frame answers the stop request.
    EXPECT_EQ(done[3].request, stopData);
    EXPECT_FALSE(done[3].fromStream);
    EXPECT_EQ(done[3].toFirstByte, TrackerTime(5ms));
    EXPECT_FALSE(done[3].sincePrevious.has_value());
}

// A stream's frames come at the meter's pace: each after the first carries the time since the
// frame before it arrived (a frame cut short counts, stray bytes do not), and stray bytes are
// timed from their own first byte, as bytes nobody asked for are.
TEST(TransactionTracker, AStreamFrameCarriesTheIntervalSinceThePreviousFrame) {
    const auto requestData = Bytes("AA 55 02 F1 00 F3");
    // 04 + F3 + 00 + 10 = 0x0107, 04 + F3 + 00 + 20 = 0x0117.
    const auto a = Bytes("AA 55 04 F3 00 10 01 07");
    const auto b = Bytes("AA 55 04 F3 00 20 01 17");
    const auto head = Bytes("AA 55 04 F3");
    TransactionTracker tracker;
    tracker.OnSent(requestData, InterfaceMode::MODE_RS232, kRequestedAt);
    tracker.OnReceived(a, kRequestedAt + 120ms);
    tracker.OnReceived(Bytes("11 22"), kRequestedAt + 500ms);
    tracker.OnReceived(Bytes("33"), kRequestedAt + 510ms);
    tracker.OnTick(kRequestedAt + 560ms);  // stray bytes: no frame to wait for
    tracker.OnReceived(b, kRequestedAt + 1120ms);
    tracker.OnReceived(head, kRequestedAt + 2120ms);
    tracker.OnTick(kRequestedAt + 2180ms);
    tracker.OnTick(kRequestedAt + 2200ms);
    tracker.OnReceived(a, kRequestedAt + 3125ms);
    // A new request starts counting again.
    tracker.OnSent(requestData, InterfaceMode::MODE_RS232, kRequestedAt + 4000ms);
    tracker.OnReceived(b, kRequestedAt + 4100ms);

    const struct {
        Verdict verdict;
        TrackerTime sentAt;  // after kRequestedAt
        TrackerTime first, last;
        std::optional<TrackerTime> sincePrevious;
    } expected[] = {
        {Verdict::Valid, 0ms, 120ms, 120ms, std::nullopt},
        {Verdict::Unsolicited, 500ms, 0ms, 10ms, std::nullopt},
        {Verdict::Valid, 0ms, 1120ms, 1120ms, 1000ms},
        {Verdict::Truncated, 0ms, 2120ms, 2120ms, 1000ms},
        {Verdict::Valid, 0ms, 3125ms, 3125ms, 1005ms},
        {Verdict::Valid, 4000ms, 100ms, 100ms, std::nullopt},
    };
    const auto done = tracker.TakeCompleted();
    ASSERT_EQ(done.size(), std::size(expected));
    for (size_t i = 0; i < done.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(VerdictKey(done[i].verdict), VerdictKey(expected[i].verdict));
        EXPECT_TRUE(done[i].fromStream);
        EXPECT_EQ(done[i].request.empty(), expected[i].verdict == Verdict::Unsolicited);
        EXPECT_EQ(done[i].sentAt, kRequestedAt + expected[i].sentAt);
        EXPECT_EQ(done[i].toFirstByte, expected[i].first);
        EXPECT_EQ(done[i].toLastByte, expected[i].last);
        EXPECT_EQ(done[i].sincePrevious, expected[i].sincePrevious);
    }
}

TEST(TransactionTracker, AStreamThatNeverStartsIsOneNoReply) {
    TransactionTracker tracker;
    tracker.OnSent(Bytes("AA 55 02 F1 00 F3"), InterfaceMode::MODE_RS232, kRequestedAt);
    for (int i = 1; i <= 10; ++i)
        tracker.OnTick(kRequestedAt + i * 1000ms);
    const auto done = tracker.TakeCompleted();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].verdict, Verdict::NoReply);
    EXPECT_TRUE(done[0].fromStream);
    EXPECT_TRUE(tracker.Outstanding());
}

}  // namespace
}  // namespace vantori
