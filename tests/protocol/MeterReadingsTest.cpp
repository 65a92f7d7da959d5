// Reading state per meter: a point code scales only its own meter's measurements, whichever
// meter was read in between and on whichever port; a meter that moved address keeps its code.
// Replies are judged through the real tracker; MODBUS CRCs by the bit-by-bit oracle.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/MeterReadings.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"
#include "support/Judged.h"

namespace vantori {
namespace {

using test::BytesWithCrc;
using test::Judged;

constexpr auto kModbus = InterfaceMode::MODE_MODBUS;

// The generic map with a rule that scales: code 5 is no decimal, code 3 two.
MeterProfile Scaling() {
    MeterProfile profile = GenericProfile();
    profile.pointRule = PointRule::FiveMinusP;
    return profile;
}

// Meter `a` reports point code `point` (register 0005).
Transaction PointOf(const std::string& a, int point) {
    return Judged(kModbus, BytesWithCrc(a + " 03 00 05 00 01"),
                  BytesWithCrc(a + " 03 02 00 0" + std::to_string(point)));
}

// Meter `a` reads the count 0x0328 = 808 (register 0000).
Transaction Count808(const std::string& a) {
    return Judged(kModbus, BytesWithCrc(a + " 03 00 00 00 01"), BytesWithCrc(a + " 03 02 03 28"));
}

TEST(MeterReadings, APointCodeScalesOnlyItsOwnMeter) {
    const MeterProfile profile = Scaling();
    MeterReadings readings(profile);
    readings.Read("/dev/ttyUSB0", PointOf("2A", 3));
    EXPECT_DOUBLE_EQ(*readings.Read("/dev/ttyUSB0", Count808("2A")).scaled, 8.08);

    struct Row {
        const char* what;
        const char* port;
        const char* address;
    };
    for (const Row& row : {Row{"another address", "/dev/ttyUSB0", "05"},
                           Row{"the same address on another port", "/dev/ttyUSB1", "2A"}}) {
        SCOPED_TRACE(row.what);
        // Before it reported a code of its own: the count as it came, with no code.
        Reading r = readings.Read(row.port, Count808(row.address));
        EXPECT_EQ(r.raw, 808);
        EXPECT_EQ(r.scaled, 808.0);
        EXPECT_EQ(r.point, std::nullopt);
        readings.Read(row.port, PointOf(row.address, 5));
        r = readings.Read(row.port, Count808(row.address));
        EXPECT_EQ(r.scaled, 808.0);
        EXPECT_EQ(r.point, 5);
    }
    // The first meter's code stood through all of it.
    EXPECT_EQ(readings.PointCode({"/dev/ttyUSB0", 0x2A}), 3);
    EXPECT_DOUBLE_EQ(*readings.Read("/dev/ttyUSB0", Count808("2A")).scaled, 8.08);
    ASSERT_NE(readings.Last({"/dev/ttyUSB1", 0x2A}), nullptr);
    EXPECT_EQ(readings.Last({"/dev/ttyUSB1", 0x2A})->point, 5);
    EXPECT_EQ(readings.Last({"/dev/ttyUSB2", 0x2A}), nullptr);
}

TEST(MeterReadings, AMovedMeterKeepsItsCodeAndANewProfileForgetsAll) {
    MeterReadings readings(Scaling());
    readings.Read("COM3", PointOf("2A", 3));
    // 06 to register 0000 with 0007: the meter's new address, echoed back.
    const Transaction moved =
        Judged(kModbus, BytesWithCrc("2A 06 00 00 00 07"), BytesWithCrc("2A 06 00 00 00 07"));
    ASSERT_EQ(moved.verdict, Verdict::Valid);
    readings.Read("COM3", moved);
    EXPECT_EQ(readings.PointCode({"COM3", 0x2A}), std::nullopt);
    EXPECT_EQ(readings.PointCode({"COM3", 0x07}), 3);
    EXPECT_DOUBLE_EQ(*readings.Read("COM3", Count808("07")).scaled, 8.08);

    readings.SetProfile(Scaling());
    EXPECT_EQ(readings.MeterCount(), 0u);
    EXPECT_EQ(readings.Read("COM3", Count808("07")).point, std::nullopt);
}

TEST(MeterReadings, BytesNobodyAskedForChangeNothing) {
    MeterReadings readings(Scaling());
    TransactionTracker tracker;
    tracker.OnReceived(BytesWithCrc("05 03 02 00 03"), std::chrono::milliseconds(1));
    tracker.Settle(std::chrono::seconds(2));
    const Transaction stray = tracker.TakeCompleted().at(0);
    ASSERT_EQ(stray.verdict, Verdict::Unsolicited);
    EXPECT_TRUE(readings.Read("COM3", stray).fields.empty());
    EXPECT_EQ(readings.MeterCount(), 0u);
}

TEST(MeterReadings, KeepsAtMostItsBoundDroppingTheLeastRecent) {
    MeterReadings readings(Scaling());
    readings.Read("COM0", PointOf("01", 3));
    for (size_t i = 1; i < MeterReadings::kMaxMeters; ++i)
        readings.Read("COM" + std::to_string(i), PointOf("01", 4));
    readings.Read("COM0", Count808("01"));  // read again: now the most recent
    readings.Read("COM-new", PointOf("01", 2));
    EXPECT_EQ(readings.MeterCount(), MeterReadings::kMaxMeters);
    EXPECT_EQ(readings.PointCode({"COM0", 1}), 3);
    EXPECT_EQ(readings.PointCode({"COM1", 1}), std::nullopt);
    EXPECT_EQ(readings.PointCode({"COM-new", 1}), 2);
}

}  // namespace
}  // namespace vantori
