// The bus engine on a virtual line with time passed in: every request takes its line time,
// a meter that answers takes a turnaround and its reply's line time, a silent one nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "monitor/BusMonitor.h"
#include "protocol/Frame.h"
#include "protocol/LineSettings.h"
#include "protocol/ModbusRtu.h"
#include "protocol/VarnoRequest.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace {

using namespace vantori;
using namespace std::chrono_literals;
using us = std::chrono::microseconds;

constexpr TrackerTime kTurnaround = 2ms;

// A meter's answer to a request, or nullopt for none.
using Answer = std::function<std::optional<std::vector<uint8_t>>(const std::vector<uint8_t>&)>;

MonitorTime At(TrackerTime t) {
    // Any fixed day will do: the lines carry it as text.
    return {t, std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)) + t};
}

struct Asked {
    uint8_t address;
    TrackerTime at;
};

struct VirtualLine {
    VirtualLine(BusMonitor& b, std::map<uint8_t, Answer> m) : bus(b), meters(std::move(m)) {}
    BusMonitor& bus;
    std::map<uint8_t, Answer> meters;  // by address; a missing one is silent
    TrackerTime now{1};
    std::vector<Asked> asked;
    std::vector<BusEvent> events;

    TrackerTime LineTime(size_t bytes) const {
        const BusSetup& b = bus.Bus();
        const int64_t bits = BitsPerCharacter(b.parity, StopBitsFor(b.mode, b.parity));
        return us{int64_t(bytes) * bits * 1'000'000 / int64_t(b.baud)};
    }

    void RunUntil(TrackerTime until) {
        while (now < until) {
            if (const std::vector<uint8_t>* frame = bus.Due(now)) {
                const std::vector<uint8_t> request = *frame;
                // MODBUS-RTU: the address first; RS485: after AA 55, the length and FE.
                const uint8_t address =
                    bus.Bus().mode == InterfaceMode::MODE_MODBUS ? request[0] : request[4];
                asked.push_back({address, now});
                now += LineTime(request.size());
                bus.Written(now);
                const auto meter = meters.find(address);
                if (meter != meters.end()) {
                    if (const auto reply = meter->second(request)) {
                        now += kTurnaround + LineTime(reply->size());
                        bus.Received(*reply, At(now));
                    }
                }
                Take();
                continue;
            }
            const auto wake = bus.WakeAt();
            if (!wake)
                return;
            now = std::max(now, *wake);
            bus.Tick(At(now));
            Take();
        }
    }
    void Take() {
        for (BusEvent& e : bus.TakeEvents())
            events.push_back(std::move(e));
    }
    std::vector<const MonitorReading*> Readings(size_t meter) const {
        std::vector<const MonitorReading*> out;
        for (const BusEvent& e : events) {
            if (e.meter == meter && e.reading)
                out.push_back(&*e.reading);
        }
        return out;
    }
    std::vector<StatusChange> Changes(size_t meter) const {
        std::vector<StatusChange> out;
        for (const BusEvent& e : events) {
            if (e.meter == meter && e.change)
                out.push_back(*e.change);
        }
        return out;
    }
};

// A MODBUS-RTU meter answering scan data (one register) with `value`, its CRC by the oracle.
Answer ModbusMeter(uint16_t value) {
    return [value](const std::vector<uint8_t>& request) -> std::optional<std::vector<uint8_t>> {
        std::vector<uint8_t> reply{request[0], 0x03, 0x02, uint8_t(value >> 8), uint8_t(value)};
        test::AppendBitwiseCrc(reply);
        return reply;
    };
}

BusSetup ModbusBus(std::vector<MeterSetup> meters) {
    return {"/dev/virtual0", InterfaceMode::MODE_MODBUS, 9600, Parity::None, std::move(meters)};
}

// Each meter at its own interval, the others at the timing's: counted from the first poll.
TEST(BusMonitor, EachMeterAtItsOwnInterval) {
    BusTiming timing;
    timing.intervalMs = 300;
    BusMonitor bus(ModbusBus({{0x01, "fast", {}, 100, {}, {}}, {0x02, "slow", {}, {}, {}, {}}}), {},
                   timing);
    VirtualLine line{bus, {{0x01, ModbusMeter(1234)}, {0x02, ModbusMeter(42)}}};
    line.RunUntil(1000ms);
    // Polls start at 0, 100, ... 900 ms and at 0, 300, 600, 900 ms.
    EXPECT_EQ(line.Readings(0).size(), 10u);
    EXPECT_EQ(line.Readings(1).size(), 4u);
    for (size_t i = 1; i < line.asked.size(); ++i) {
        // One request at a time, the MODBUS gap (3.5 characters, 4011 µs at 9600) between.
        EXPECT_GE(line.asked[i].at - line.asked[i - 1].at, 4011us);
    }
    const MonitorReading& r = *line.Readings(0).front();
    EXPECT_EQ(r.port, "/dev/virtual0");
    EXPECT_EQ(r.address, "01");
    EXPECT_EQ(r.name, "fast");
    EXPECT_EQ(r.transaction.verdict, Verdict::Valid);
    EXPECT_EQ(r.reading.raw, 1234);
    EXPECT_EQ(r.status, "online");
    // 1 µs, 8 request and 7 reply characters of 11 bits at 9600 baud and the turnaround:
    // 19,187 µs after the start.
    EXPECT_EQ(r.time, "2027-01-15T08:00:00.019Z");
    EXPECT_EQ(line.Readings(1).front()->reading.raw, 42);
}

// A silent meter: each poll asked again once (retries), offline after two failed polls, then
// asked once per re-probe without retries; when it answers again it is online.
TEST(BusMonitor, OfflineAfterFailedPollsThenReprobed) {
    BusTiming timing;
    timing.intervalMs = 100;
    timing.timeoutMs = 50;
    timing.retries = 1;
    timing.offlineAfter = 2;
    timing.reprobeMs = 1000;
    BusMonitor bus(ModbusBus({{0x01, {}, {}, {}, {}, {}}, {0x07, {}, {}, {}, {}, {}}}), {}, timing);
    VirtualLine line{bus, {{0x01, ModbusMeter(1)}}};
    line.RunUntil(2500ms);
    std::vector<TrackerTime> askedSeven;
    for (const Asked& a : line.asked) {
        if (a.address == 0x07)
            askedSeven.push_back(a.at);
    }
    // Two polls of two requests each, then one re-probe a second: 2 × 2 + 2.
    ASSERT_EQ(askedSeven.size(), 6u);
    EXPECT_GE(askedSeven[5] - askedSeven[4], 1000ms);
    const auto readings = line.Readings(1);
    ASSERT_EQ(readings.size(), 4u);  // one per poll, not per request
    EXPECT_EQ(readings[0]->transaction.verdict, Verdict::NoReply);
    EXPECT_EQ(readings[0]->status, "unknown");
    EXPECT_EQ(readings[1]->status, "offline");
    auto changes = line.Changes(1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].status, MeterStatus::Offline);
    EXPECT_EQ(changes[0].address, "07");
    EXPECT_TRUE(changes[0].why.empty());
    // The other meter ran on at its pace meanwhile.
    EXPECT_GE(line.Readings(0).size(), 20u);
    EXPECT_EQ(line.Changes(0).size(), 1u);  // unknown -> online, once

    line.meters[0x07] = ModbusMeter(7);
    line.RunUntil(4000ms);
    changes = line.Changes(1);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].status, MeterStatus::Online);
    EXPECT_EQ(line.Readings(1).back()->reading.raw, 7);
}

// A lost port: every meter is told offline with the reason, once, and nothing more is asked.
TEST(BusMonitor, LostPortIsAStatusChangeOfEveryMeter) {
    BusMonitor bus(ModbusBus({{0x01, "a", {}, {}, {}, {}}, {0x02, "b", {}, {}, {}, {}}}), {}, {});
    VirtualLine line{bus, {{0x01, ModbusMeter(1)}, {0x02, ModbusMeter(2)}}};
    line.RunUntil(500ms);
    const size_t askedBefore = line.asked.size();
    ASSERT_GT(askedBefore, 0u);
    line.events.clear();
    // Lost with a request out: its reply never comes.
    ASSERT_NE(bus.Due(line.now + 2s), nullptr);
    bus.PortLost("the port failed or went away", At(line.now + 2s));
    line.Take();
    ASSERT_EQ(line.events.size(), 2u);
    for (size_t meter = 0; meter < 2; ++meter) {
        const BusEvent& e = line.events[meter];
        EXPECT_EQ(e.meter, meter);
        EXPECT_FALSE(e.reading);
        ASSERT_TRUE(e.change);
        EXPECT_EQ(e.change->status, MeterStatus::Offline);
        EXPECT_EQ(e.change->why, "the port failed or went away");
        EXPECT_EQ(e.change->name, meter == 0 ? "a" : "b");
    }
    EXPECT_TRUE(bus.Lost());
    EXPECT_EQ(bus.WakeAt(), std::nullopt);
    EXPECT_EQ(bus.Due(line.now + 10s), nullptr);
    bus.PortLost("again", At(line.now + 11s));
    EXPECT_TRUE(bus.TakeEvents().empty());  // told once
}

// Each meter is read with its own profile and its own point code: meter 1's profile scales by
// the code its replies hold, meter 2 (the built-in profile) shows its count as it came.
TEST(BusMonitor, EachMeterReadWithItsOwnProfile) {
    MeterProfile coded;
    coded.name = "coded";
    coded.pointRule = PointRule::PMinusOne;
    coded.varno = {
        {VarnoReplyKind::Scan, "value", 0, 4, ByteOrder::LittleEndian, true,
         FieldMeaning::Measurement},
        {VarnoReplyKind::Scan, "point", 4, 1, ByteOrder::LittleEndian, false, FieldMeaning::Point}};
    const BusSetup setup{"COM7",
                         InterfaceMode::MODE_RS485,
                         9600,
                         Parity::None,
                         {{5, {}, "coded.toml", {}, {}, {}}, {3, {}, {}, {}, {}, {}}}};
    BusMonitor bus(setup, {coded, GenericProfile()}, {});
    // Scan data from RS485 meter `address`: count 12345 (39 30 00 00) and point code 3.
    auto varno = [](uint8_t address) -> Answer {
        return [address](const std::vector<uint8_t>&) {
            const uint8_t data[] = {0xFE, 0x39, 0x30, 0x00, 0x00, 0x03};
            return std::optional(BuildVarnoFrame(BuildVarnoReplyBody(address, data)));
        };
    };
    VirtualLine line{bus, {{5, varno(5)}, {3, varno(3)}}};
    line.RunUntil(1500ms);
    ASSERT_FALSE(line.Readings(0).empty());
    ASSERT_FALSE(line.Readings(1).empty());
    for (const MonitorReading* r : line.Readings(0)) {
        EXPECT_EQ(r->transaction.verdict, Verdict::Valid);
        EXPECT_EQ(r->reading.point, 3);
        EXPECT_DOUBLE_EQ(*r->reading.scaled, 123.45);
        EXPECT_EQ(r->rule, PointRule::PMinusOne);
    }
    for (const MonitorReading* r : line.Readings(1)) {
        EXPECT_EQ(r->address, "03");
        EXPECT_EQ(r->reading.point, std::nullopt);
        EXPECT_DOUBLE_EQ(*r->reading.scaled, 12345.0);
        EXPECT_EQ(r->rule, PointRule::None);
    }
}

// Limits give each valid reading its "limit"; new limits hold from the next reading on.
TEST(BusMonitor, LimitsJudgeEachReading) {
    BusMonitor bus(ModbusBus({{0x01, {}, {}, {}, 0.0, 1000.0}}), {}, {});
    VirtualLine line{bus, {{0x01, ModbusMeter(1500)}}};
    line.RunUntil(500ms);
    ASSERT_EQ(line.Readings(0).size(), 1u);
    EXPECT_EQ(line.Readings(0).back()->limit, "high");
    bus.SetLimits(0, 1000.0, 2000.0);
    line.RunUntil(1500ms);
    EXPECT_EQ(line.Readings(0).back()->limit, "ok");
    line.meters.erase(0x01);
    line.RunUntil(2500ms);
    EXPECT_EQ(line.Readings(0).back()->limit, "");  // no value, no limit
}

// An adapter that hears itself: our own request in front of the reply is no part of it, and
// bytes that come while nothing is asked answer nothing.
TEST(BusMonitor, EchoLeftOutLateBytesDropped) {
    BusMonitor bus(ModbusBus({{0x01, {}, {}, {}, {}, {}}}), {}, {});
    const Answer meter = ModbusMeter(99);
    VirtualLine line{bus, {{0x01, [&meter](const std::vector<uint8_t>& request) {
                                std::vector<uint8_t> bytes = request;
                                const auto reply = *meter(request);
                                bytes.insert(bytes.end(), reply.begin(), reply.end());
                                return std::optional(bytes);
                            }}}};
    line.RunUntil(100ms);
    ASSERT_EQ(line.Readings(0).size(), 1u);
    EXPECT_EQ(line.Readings(0)[0]->transaction.verdict, Verdict::Valid);
    EXPECT_EQ(line.Readings(0)[0]->reading.raw, 99);
    bus.Received(test::Bytes("01 03 02 00 05 78 47"), At(line.now + 1ms));
    bus.Tick(At(line.now + 100ms));
    EXPECT_TRUE(bus.TakeEvents().empty());
}

}  // namespace
