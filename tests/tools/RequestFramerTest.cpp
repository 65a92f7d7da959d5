#include "sim/RequestFramer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sim/Meter.h"
#include "support/ByteList.h"

namespace vantori::sim {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using test::Bytes;

constexpr Clock::time_point kT0{};
constexpr auto kSilence = milliseconds(4);  // about 3.5 characters at 9600 baud

struct Arrival {
    int atMs;  // after kT0
    const char* bytes;
};

struct FramerCase {
    const char* name;
    std::vector<Arrival> line;
    std::vector<const char*> requests;  // "M" and the MODBUS-RTU frame, or "V" and the body
    bool varno = true;
};

void PrintTo(const FramerCase& c, std::ostream* os) {
    *os << c.name;
}

// Plays the arrivals as the simulator's loop meets them: it wakes at each deadline before the
// next bytes come, and at the end the line stays silent.
std::vector<Request> Play(RequestFramer& framer, const std::vector<Arrival>& line) {
    std::vector<Request> got;
    auto take = [&got](std::vector<Request> requests) {
        got.insert(got.end(), requests.begin(), requests.end());
    };
    for (const Arrival& a : line) {
        const Clock::time_point at = kT0 + milliseconds(a.atMs);
        if (auto deadline = framer.Deadline(); deadline && *deadline <= at) {
            EXPECT_FALSE(framer.Poll(*deadline - microseconds(1)).has_value());
            take(framer.Poll(*deadline).value());
        }
        take(framer.Receive(Bytes(a.bytes), at));
        EXPECT_FALSE(framer.Poll(at).has_value());  // no silence yet at the last byte
    }
    if (auto deadline = framer.Deadline())
        take(framer.Poll(*deadline).value());
    EXPECT_FALSE(framer.Deadline().has_value());
    EXPECT_EQ(framer.Held(), 0u);
    return got;
}

class Framer : public testing::TestWithParam<FramerCase> {};

TEST_P(Framer, CutsTheLineIntoRequests) {
    const FramerCase& c = GetParam();
    const Meter meter(Protocol::Auto, 5);
    RequestFramer framer(kSilence, c.varno, [&meter](std::span<const uint8_t> burst) {
        return meter.TakesModbusFrame(burst);
    });
    const std::vector<Request> got = Play(framer, c.line);
    ASSERT_EQ(got.size(), c.requests.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const std::string_view want = c.requests[i];
        EXPECT_EQ(got[i].modbus, want[0] == 'M') << i;
        EXPECT_EQ(got[i].bytes, Bytes(want.substr(1))) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Framer,
    testing::Values(
        FramerCase{"VarnoRequest", {{0, "AA 55 02 F4 00 F6"}}, {"V 02 F4"}},
        FramerCase{
            "ModbusRequest", {{0, "05 03 00 01 00 03 55 8F"}}, {"M 05 03 00 01 00 03 55 8F"}},
        FramerCase{"TwoVarnoRequestsInOneBurst",
                   {{0, "AA 55 02 F4 00 F6 11 AA 55 04 FE 05 80 01 87"}},
                   {"V 02 F4", "V 04 FE 05 80"}},
        // The header alone promises a body of 170 bytes (the next AA): the silence after it
        // drops it, so the request after the silence is read from its own header.
        FramerCase{"StrayHeaderThenSilenceThenRequest",
                   {{0, "AA 55"}, {10, "AA 55 02 F4 00 F6"}},
                   {"V 02 F4"}},
        // Without a silence the stray header is a frame still arriving, as for a meter: it
        // swallows the request, but only until the line falls silent.
        FramerCase{"StrayHeaderWithoutSilenceSwallowsTheRequest",
                   {{0, "AA 55"}, {1, "AA 55 02 F4 00 F6"}, {10, "AA 55 02 FE 01 00"}},
                   {"V 02 FE"}},
        FramerCase{"VarnoFrameWithAShortPause", {{0, "AA 55 02"}, {3, "F4 00 F6"}}, {"V 02 F4"}},
        FramerCase{"VarnoFrameCutBySilence", {{0, "AA 55 02"}, {5, "F4 00 F6"}}, {}},
        FramerCase{"ModbusFrameCutBySilence", {{0, "05 03 00 01"}, {5, "00 03 55 8F"}}, {}},
        FramerCase{"ModbusThenVarnoAfterSilence",
                   {{0, "05 03 00 01 00 03 55 8F"}, {20, "AA 55 02 F4 00 F6"}},
                   {"M 05 03 00 01 00 03 55 8F", "V 02 F4"}},
        FramerCase{"VarnoIgnoredWhenNotRead",
                   {{0, "AA 55 02 F4 00 F6"}, {20, "05 03 00 01 00 03 55 8F"}},
                   {"M 05 03 00 01 00 03 55 8F"},
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// A line that never falls silent: the framer holds no more than a frame's worth, whatever it
// is fed, and VARNO requests in the stream are still answered as they complete.
TEST(Framer, ContinuousInputHoldsABoundedAmount) {
    const Meter meter(Protocol::Auto, 5);
    const auto takesModbus = [&meter](std::span<const uint8_t> burst) {
        return meter.TakesModbusFrame(burst);
    };
    const auto request = Bytes("AA 55 02 F4 00 F6");
    for (const bool anyByte : {true, false}) {
        SCOPED_TRACE(anyByte ? "random bytes" : "noise without AA, a request every 4 KiB");
        RequestFramer framer(kSilence, true, takesModbus);
        std::mt19937 rng(3);
        size_t sent = 0;
        size_t answered = 0;
        size_t mostHeld = 0;
        Clock::time_point t = kT0;
        for (int piece = 0; piece < 4096; ++piece) {  // 16 MiB, a piece every 0.1 ms
            std::vector<uint8_t> bytes(4096);
            for (auto& b : bytes)
                b = static_cast<uint8_t>(anyByte ? rng() : rng() & 0x7F);
            if (!anyByte) {
                std::copy(request.begin(), request.end(), bytes.begin() + 100);
                ++sent;
            }
            t += microseconds(100);
            for (const Request& r : framer.Receive(bytes, t))
                answered += !r.modbus && r.bytes == Bytes("02 F4");
            ASSERT_FALSE(framer.Poll(t).has_value());
            mostHeld = std::max(mostHeld, framer.Held());
        }
        EXPECT_LE(mostHeld, RequestFramer::kMaxHeld);
        if (anyByte) {
            EXPECT_GT(mostHeld, 0u);  // false headers in the noise held partial frames
        }
        EXPECT_EQ(answered, sent);
        ASSERT_TRUE(framer.Poll(t + kSilence).has_value());
        EXPECT_EQ(framer.Held(), 0u);
    }
}

TEST(Framer, AModbusOnlyMeterHoldsNothingOfALongBurst) {
    RequestFramer framer(kSilence, false, [](std::span<const uint8_t>) { return true; });
    const std::vector<uint8_t> bytes(RequestFramer::kMaxBurst, 0x05);
    framer.Receive(bytes, kT0);
    EXPECT_EQ(framer.Held(), RequestFramer::kMaxBurst);  // may still be one frame
    framer.Receive(bytes, kT0 + microseconds(100));
    EXPECT_EQ(framer.Held(), 0u);  // can no longer be: dropped as it comes
    const auto requests = framer.Poll(kT0 + microseconds(100) + kSilence);
    ASSERT_TRUE(requests.has_value());
    EXPECT_TRUE(requests->empty());
}

}  // namespace
}  // namespace vantori::sim
