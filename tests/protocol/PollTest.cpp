#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/PollPlan.h"
#include "protocol/PollStats.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"
#include "support/Judged.h"

namespace vantori {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::BytesWithCrc;
using test::Judged;

TEST(PollStats, NothingBeforeTheFirstValue) {
    PollStats stats;
    stats.AddFailure();
    EXPECT_FALSE(stats.Last());
    EXPECT_FALSE(stats.Min());
    EXPECT_FALSE(stats.Max());
    EXPECT_FALSE(stats.Mean());
    EXPECT_EQ(stats.Values(), 0u);
    EXPECT_EQ(stats.Failures(), 1u);
}

TEST(PollStats, LastMinMaxMeanAndFailures) {
    const struct {
        std::vector<double> values;
        double last, min, max, mean;
    } cases[] = {
        {{5}, 5, 5, 5, 5},
        {{3, -7, 10, 2}, 2, -7, 10, 2},
        {{-1, -1, -1}, -1, -1, -1, -1},
        {{1e9, 1, -1e9, 4}, 4, -1e9, 1e9, 1.25},
    };
    for (const auto& c : cases) {
        PollStats stats;
        for (double v : c.values) {
            stats.AddValue(v);
            stats.AddFailure();
        }
        EXPECT_EQ(*stats.Last(), c.last);
        EXPECT_EQ(*stats.Min(), c.min);
        EXPECT_EQ(*stats.Max(), c.max);
        EXPECT_NEAR(*stats.Mean(), c.mean, 1e-6);
        EXPECT_EQ(stats.Values(), c.values.size());
        EXPECT_EQ(stats.Failures(), c.values.size());
        stats.Clear();
        EXPECT_FALSE(stats.Last());
        EXPECT_EQ(stats.Failures(), 0u);
    }
}

// A long run keeps the mean exact where a growing sum would lose the small steps.
TEST(PollStats, MeanOfALongRunStaysExact) {
    PollStats stats;
    for (int i = 0; i < 1'000'000; ++i)
        stats.AddValue(1e6 + (i % 2 ? 0.5 : -0.5));
    EXPECT_NEAR(*stats.Mean(), 1e6, 1e-6);
}

TEST(PollPlan, ATickSendsOnlyWhenNothingIsAwaited) {
    EXPECT_EQ(DecidePollTick(true, false), PollTick::Send);
    EXPECT_EQ(DecidePollTick(true, true), PollTick::Skip);
    EXPECT_EQ(DecidePollTick(false, false), PollTick::Stop);
    EXPECT_EQ(DecidePollTick(false, true), PollTick::Stop);
}

TEST(PollPlan, OnlyReadsArePolled) {
    for (const CommandRow& row : CommandTable()) {
        const bool reads = row.command == Command::ScanData || row.command == Command::GetInfo;
        EXPECT_EQ(IsPollable(row.command), reads) << static_cast<int>(row.command);
    }
    EXPECT_EQ(PollableCommands().size(), 2u);
}

// A meter whose VARNO scan data holds the measurement (signed 32-bit, least significant byte
// first), its point code and its range code, with the point rule "value ÷ 10^(p−1)"; its
// registers as the command set fixes them (register 0 the measurement, 5 the point code).
MeterProfile PolledProfile() {
    MeterProfile p = GenericProfile();
    p.pointRule = PointRule::PMinusOne;
    p.varno.push_back(
        {VarnoReplyKind::Scan, "point", 4, 1, ByteOrder::LittleEndian, false, FieldMeaning::Point});
    p.varno.push_back(
        {VarnoReplyKind::Scan, "range", 5, 1, ByteOrder::LittleEndian, false, FieldMeaning::Range});
    return p;
}

// Every mode's poll replies read under the profile: the scaled measurement is plotted with its
// count, a valid reply without a measurement is neither, anything else failed. VARNO sums and
// scaled values worked out by hand (1234 with code 2 is 123.4; -1234 with code 3 is -12.34).
TEST(PollPlan, APollGivesItsScaledMeasurementOrCountsAsFailed) {
    const auto rs232 = InterfaceMode::MODE_RS232;
    const auto rs485 = InterfaceMode::MODE_RS485;
    const auto modbus = InterfaceMode::MODE_MODBUS;
    const PollOutcome failed{true, {}, {}};
    const PollOutcome neither{};
    auto plots = [](double value, int64_t raw) { return PollOutcome{false, value, raw}; };
    const auto varnoScan = Bytes("AA 55 02 FE 01 00");
    const auto modbusScan = BytesWithCrc("01 03 00 00 00 01");
    const struct {
        const char* name;
        InterfaceMode mode;
        std::vector<uint8_t> request, reply;
        uint16_t pointInForce;  // read from an earlier reply; 0: none
        PollOutcome want;
    } cases[] = {
        {"rs232 scan", rs232, varnoScan, Bytes("AA 55 0A F3 00 FE D2 04 00 00 02 00 02 D3"), 0,
         plots(123.4, 1234)},
        {"rs232 scan too short for the measurement", rs232, varnoScan,
         Bytes("AA 55 06 F3 00 FE 2E FB 03 20"), 0, neither},
        {"rs232 bad sum", rs232, varnoScan, Bytes("AA 55 0A F3 00 FE D2 04 00 00 02 00 02 D4"), 0,
         failed},
        {"rs232 no reply", rs232, varnoScan, {}, 0, failed},
        {"rs485 scan", rs485, Bytes("AA 55 04 FE 05 80 01 87"),
         Bytes("AA 55 0A F3 05 FE 2E FB FF FF 03 00 05 2A"), 0, plots(-12.34, -1234)},
        {"rs485 info", rs485, Bytes("AA 55 04 F4 01 80 01 79"),
         Bytes("AA 55 0A F3 01 F4 01 02 B6 03 02 05 02 B5"), 0, neither},
        {"modbus scan", modbus, modbusScan, BytesWithCrc("01 03 02 FB 2E"), 0, plots(-1234, -1234)},
        {"modbus scan with a point code read before", modbus, modbusScan,
         BytesWithCrc("01 03 02 04 D2"), 2, plots(123.4, 1234)},
        {"modbus info", modbus, BytesWithCrc("01 03 00 01 00 03"),
         BytesWithCrc("01 03 06 00 05 56 01 00 01"), 0, neither},
        {"modbus exception", modbus, modbusScan, BytesWithCrc("01 83 02"), 0, failed},
        {"modbus bad crc", modbus, modbusScan, Bytes("01 03 02 FB 2E 00 00"), 0, failed},
        {"modbus no reply", modbus, modbusScan, {}, 0, failed},
    };
    const MeterProfile profile = PolledProfile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Transaction t = Judged(c.mode, c.request, c.reply);
        ProfileReader reader(profile);
        if (c.pointInForce != 0)
            reader.SetPointCode(c.pointInForce);
        const PollOutcome out = OutcomeOfPoll(t, reader.Read(t));
        EXPECT_EQ(out.failed, c.want.failed);
        EXPECT_EQ(out.value, c.want.value);
        EXPECT_EQ(out.raw, c.want.raw);
    }
}

// A measurement without a count (a Float32 register) is plotted as it came, with no count.
TEST(PollPlan, AFloatMeasurementIsPlottedWithoutACount) {
    MeterProfile profile;
    profile.pointRule = PointRule::PMinusOne;
    profile.registers = {{0x0000, "measurement", RegisterFormat::Float32, WordOrder::HighFirst,
                          FieldMeaning::Measurement}};
    // 0x40490FDB is the float nearest pi.
    const Transaction t = Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 00 00 02"),
                                 BytesWithCrc("01 03 04 40 49 0F DB"));
    ProfileReader reader(profile);
    const PollOutcome out = OutcomeOfPoll(t, reader.Read(t));
    EXPECT_FALSE(out.failed);
    EXPECT_EQ(out.value, double{3.14159274101257324});
    EXPECT_EQ(out.raw, std::nullopt);
}

}  // namespace
}  // namespace vantori
