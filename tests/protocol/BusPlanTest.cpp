#include <gtest/gtest.h>

#include <set>

#include "protocol/BusPlan.h"

namespace vantori {
namespace {

using namespace std::chrono_literals;
using us = TrackerTime;

// 03 of one register: an 8-byte request, a 7-byte reply.
std::vector<BusMeter> Meters(size_t n, TrackerTime interval = 0us) {
    std::vector<BusMeter> meters;
    for (size_t i = 0; i < n; ++i)
        meters.push_back({uint8_t(i + 1), 8, 7, interval});
    return meters;
}

TrackerTime FrameTime(const BusSetup& line, size_t bytes) {
    const int64_t bits = BitsPerCharacter(line.parity, StopBitsFor(line.mode, line.parity));
    return us{int64_t(bytes) * bits * 1'000'000 / line.baud};
}

// The scheduler on a virtual line until `until`: a request takes its line time, an answer the
// turnaround and its own line time; a silent meter's request is given up at the timeout.
struct Trace {
    std::vector<size_t> asked;
    std::vector<TrackerTime> at;
};
Trace RunBus(BusScheduler& s, const BusSetup& line, const std::vector<BusMeter>& meters,
             const std::set<size_t>& silent, TrackerTime until, TrackerTime from = 0us) {
    Trace trace;
    TrackerTime now = from;
    while (now < until) {
        const auto meter = s.Next(now);
        if (!meter) {
            const auto next = s.NextAt();
            if (!next || *next <= now)
                break;  // nothing would ever become due: a fault
            now = *next;
            continue;
        }
        trace.asked.push_back(*meter);
        trace.at.push_back(now);
        now += FrameTime(line, meters[*meter].requestBytes);
        if (silent.count(*meter)) {
            now += TrackerTime(std::chrono::milliseconds(s.Timing().timeoutMs));
            s.Done(false, now);
        } else {
            now += kCycleTurnaround + FrameTime(line, meters[*meter].replyBytes);
            s.Done(true, now);
        }
    }
    return trace;
}

TEST(BusPlan, EveryMeterInTurnWithTheGapKept) {
    const BusSetup line{"", InterfaceMode::MODE_MODBUS, 9600, Parity::None, {}};
    BusScheduler s(line, Meters(4), {});
    std::vector<size_t> asked;
    TrackerTime now = 0us;
    for (int i = 0; i < 8; ++i) {
        const auto meter = s.Next(now);
        ASSERT_TRUE(meter);
        asked.push_back(*meter);
        EXPECT_EQ(s.Next(now), std::nullopt) << "one request at a time";
        EXPECT_EQ(s.NextAt(), std::nullopt);
        now += 20ms;
        s.Done(true, now);
        // 3.5 characters of 11 bits at 9600 baud: 4011 µs (rounded up).
        EXPECT_EQ(s.NextAt(), now + 4011us);
        EXPECT_EQ(s.Next(now + 4010us), std::nullopt);
        now += 4011us;
    }
    EXPECT_EQ(asked, (std::vector<size_t>{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(s.State(2).status, MeterStatus::Online);
    EXPECT_EQ(s.State(2).requests, 2u);
    EXPECT_EQ(s.State(2).answered, 2u);
}

TEST(BusPlan, EachMeterAtItsOwnInterval) {
    const BusSetup line{"", InterfaceMode::MODE_MODBUS, 115200, Parity::Even, {}};
    std::vector<BusMeter> meters = Meters(3);
    meters[0].interval = 1s;
    meters[1].interval = 250ms;
    BusScheduler s(line, meters, {});
    const Trace t = RunBus(s, line, meters, {}, 10s);
    std::vector<std::vector<TrackerTime>> times(3);
    for (size_t i = 0; i < t.asked.size(); ++i)
        times[t.asked[i]].push_back(t.at[i]);
    EXPECT_EQ(times[0].size(), 10u);
    EXPECT_EQ(times[1].size(), 40u);
    EXPECT_GT(times[2].size(), 500u);  // every turn: the rest of the line is its own
    for (size_t m : {0u, 1u}) {
        for (size_t i = 1; i < times[m].size(); ++i) {
            const TrackerTime period = times[m][i] - times[m][i - 1];
            EXPECT_GE(period, meters[m].interval) << m;
            EXPECT_LT(period, meters[m].interval + 10ms) << m;  // late by one exchange at most
        }
    }
}

// A meter that stays silent is asked again (retries), fails poll after poll, goes offline and
// is then asked once per re-probe period; when it answers again it is back in the turn.
TEST(BusPlan, ASilentMeterGoesOfflineAndComesBack) {
    const BusSetup line{"", InterfaceMode::MODE_MODBUS, 9600, Parity::None, {}};
    const std::vector<BusMeter> meters = Meters(3);
    BusTiming timing;
    timing.retries = 1;
    timing.offlineAfter = 2;
    timing.reprobeMs = 1000;
    BusScheduler s(line, meters, timing);
    Trace t = RunBus(s, line, meters, {1}, 1500ms);
    const std::vector<size_t> start(t.asked.begin(), t.asked.begin() + 10);
    EXPECT_EQ(start, (std::vector<size_t>{0, 1, 1, 2, 0, 1, 1, 2, 0, 2}));
    EXPECT_EQ(s.State(1).status, MeterStatus::Offline);
    EXPECT_EQ(s.State(1).failed, 2u);
    EXPECT_EQ(s.State(1).requests, 4u);
    EXPECT_EQ(s.State(0).status, MeterStatus::Online);

    // Offline: one request a second, no retry.
    t = RunBus(s, line, meters, {1}, 10'500ms, t.at.back() + 100ms);
    EXPECT_EQ(std::count(t.asked.begin(), t.asked.end(), 1u), 9);
    EXPECT_EQ(s.State(1).requests, 13u);
    EXPECT_EQ(s.State(1).status, MeterStatus::Offline);

    // It answers its next re-probe and is asked every turn again.
    t = RunBus(s, line, meters, {}, 12'500ms, t.at.back() + 100ms);
    EXPECT_EQ(s.State(1).status, MeterStatus::Online);
    EXPECT_EQ(s.State(1).failedInRow, 0);
    const auto first = std::find(t.asked.begin(), t.asked.end(), 1u);
    ASSERT_NE(first, t.asked.end());
    for (auto it = first; it + 3 <= t.asked.end(); it += 3)
        EXPECT_EQ(std::count(it, it + 3, 1u), 1);
}

// 32 meters, one silent: once it is offline, the other 31 go round within the line-time
// bound of 31 meters plus one re-probe's timeout now and then.
TEST(BusPlan, ASilentMeterDoesNotEatTheBus) {
    const BusSetup line{"", InterfaceMode::MODE_MODBUS, 9600, Parity::None, {}};
    const std::vector<BusMeter> meters = Meters(32);
    BusTiming timing;
    timing.reprobeMs = 5000;
    BusScheduler s(line, meters, timing);
    const Trace t = RunBus(s, line, meters, {7}, 60s);
    const std::vector<BusMeter> others(meters.begin() + 1, meters.end());
    const TrackerTime bound = CycleLineTime(line, others, kCycleTurnaround);
    std::vector<TrackerTime> asked0;
    size_t silentAsked = 0;
    for (size_t i = 0; i < t.asked.size(); ++i) {
        if (t.at[i] < 10s)
            continue;
        silentAsked += t.asked[i] == 7;
        if (t.asked[i] == 0)
            asked0.push_back(t.at[i]);
    }
    EXPECT_LE(silentAsked, 11u);  // 50 s at one re-probe per 5 s
    ASSERT_GT(asked0.size(), 2u);
    for (size_t i = 1; i < asked0.size(); ++i)
        EXPECT_LE(asked0[i] - asked0[i - 1],
                  bound + std::chrono::milliseconds(timing.timeoutMs) + 20ms);
}

// The bound computed by hand: characters × bits ÷ baud, two gaps and the turnaround a meter.
TEST(BusPlan, CycleLineTimeFromTheBytesOnTheWire) {
    const struct {
        BusSetup line;
        size_t meters, request, reply;
        TrackerTime turnaround;
        TrackerTime expected;
    } cases[] = {
        // 480 characters of 11 bits at 9600: 550,000 µs; gaps 2 × 4011 µs; 5 ms each.
        {{"", InterfaceMode::MODE_MODBUS, 9600, Parity::None, {}}, 32, 8, 7, 5ms, 966'704us},
        // 22 characters of 10 bits: 22,917 µs; a VARNO gap is one character, 1042 µs.
        {{"", InterfaceMode::MODE_RS485, 9600, Parity::None, {}}, 1, 8, 14, 5ms, 30'001us},
        // Above 19200 baud the MODBUS gap is 1.75 ms: 15 × 11 bits at 115200 = 1433 µs.
        {{"", InterfaceMode::MODE_MODBUS, 115200, Parity::None, {}}, 1, 8, 7, 0ms, 4'933us},
        {{"", InterfaceMode::MODE_MODBUS, 9600, Parity::None, {}}, 0, 8, 7, 5ms, 0us},
    };
    for (const auto& c : cases) {
        std::vector<BusMeter> meters(c.meters, BusMeter{1, c.request, c.reply, 0us});
        EXPECT_EQ(CycleLineTime(c.line, meters, c.turnaround), c.expected)
            << c.line.baud << " " << c.meters;
    }
}

// A cycle of 32 answering meters takes no longer than its bound.
TEST(BusPlan, ACycleStaysWithinItsBound) {
    const BusSetup line{"", InterfaceMode::MODE_MODBUS, 9600, Parity::None, {}};
    const std::vector<BusMeter> meters = Meters(32);
    BusScheduler s(line, meters, {});
    const Trace t = RunBus(s, line, meters, {}, 10s);
    const TrackerTime bound = CycleLineTime(line, meters, kCycleTurnaround);
    ASSERT_GT(t.asked.size(), 64u);
    for (size_t i = 32; i < t.asked.size(); ++i) {
        EXPECT_EQ(t.asked[i], t.asked[i - 32]);
        EXPECT_LE(t.at[i] - t.at[i - 32], bound);
    }
}

}  // namespace
}  // namespace vantori
