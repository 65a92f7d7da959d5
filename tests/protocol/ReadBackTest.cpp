/*
 * Checks the way back from a meter's register codes to the positions of the settings controls.
 * SettingsOfFields turns register fields into optional indexes for rate, point, baud and range,
 * and is tested on fields built directly. ReadBackOf takes a judged transaction and gives indexes
 * only for a valid MODBUS read of holding registers. An empty index means that nothing was
 * reported for that control.
 */
#include "protocol/ReadBack.h"

#include <gtest/gtest.h>

#include "protocol/CommandSet.h"
#include "protocol/Settings.h"
#include "support/CrcOracle.h"
#include "support/Judged.h"

namespace vantori {
namespace {
using test::Judged;

// Each register's code back to the control that sets it: the inverse of the codes the
// settings commands send.
TEST(ReadBack, EveryCodeFindsItsControl) {
    for (int i = 0; i < 5; ++i) {
        const ReadBackSettings s = SettingsOfFields({RegisterField(kRegRate, *RateCode(i), false),
                                                     RegisterField(kRegPoint, *PointCode(i), false),
                                                     RegisterField(kRegBaud, *BaudCode(i), false)});
        EXPECT_EQ(s.rateIndex, i);
        EXPECT_EQ(s.pointIndex, i);
        EXPECT_EQ(s.baudIndex, i);
        // No range field was passed in, so its index must stay empty while the other three are
        // set.
        EXPECT_FALSE(s.rangeIndex);
    }
    // The range codes come from a table, so the loop follows its size and covers an added item by
    // itself. Two items sharing a code would fail here, since one code can lead back to only one
    // index.
    for (size_t i = 0; i < kRangeItems.size(); ++i) {
        const ReadBackSettings s =
            SettingsOfFields({RegisterField(kRegRange, kRangeItems[i].code, false)});
        EXPECT_EQ(s.rangeIndex, static_cast<int>(i));
    }
}

// Rate 0, baud 6 and range 0xEE match no control, and the model and measurement have none. The
// result must be empty, not index 0, which is a real choice.
TEST(ReadBack, UnknownCodesAndOtherFieldsLeaveTheControls) {
    const ReadBackSettings s = SettingsOfFields(
        {RegisterField(kRegRate, 0, false), RegisterField(kRegBaud, 6, false),
         RegisterField(kRegRange, 0xEE, false), RegisterField(kRegModel, 0x5601, false),
         RegisterField(kRegMeasurement, 12, false)});
    EXPECT_TRUE(s.Empty());
}

// Only what a meter reported: reads of holding registers, judged valid.
TEST(ReadBack, OnlyAValidReadOfHoldingRegistersReportsSettings) {
    using test::BytesWithCrc;
    using test::Judged;
    // An index is not the code: in the first row baud 4 and rate 2 both give index 1, in the
    // second baud 1 and rate 5 both give 4. The first read stops before range and point, so those
    // stay empty. The echo and the bad CRC row both carry rate 2, a code the first row shows to be
    // known, so it is the function or the verdict that keeps it out.
    const struct {
        const char* name;
        InterfaceMode mode;
        std::vector<uint8_t> request, reply;
        ReadBackSettings want;
    } cases[] = {
        {"get information",
         InterfaceMode::MODE_MODBUS,
         BytesWithCrc("01 03 00 01 00 03"),
         BytesWithCrc("01 03 06 00 04 56 01 00 02"),
         {1, {}, 1, {}}},
        {"five registers",
         InterfaceMode::MODE_MODBUS,
         BytesWithCrc("01 03 00 01 00 05"),
         BytesWithCrc("01 03 0A 00 01 56 01 00 05 00 B6 00 03"),
         {4, 2, 4, 5}},
        {"a write's echo",
         InterfaceMode::MODE_MODBUS,
         BytesWithCrc("01 06 00 03 00 02"),
         BytesWithCrc("01 06 00 03 00 02"),
         {}},
        {"input registers",
         InterfaceMode::MODE_MODBUS,
         BytesWithCrc("01 04 00 01 00 01"),
         BytesWithCrc("01 04 02 00 02"),
         {}},
        {"an exception",
         InterfaceMode::MODE_MODBUS,
         BytesWithCrc("01 03 00 01 00 03"),
         BytesWithCrc("01 83 02"),
         {}},
        {"a bad crc",
         InterfaceMode::MODE_MODBUS,
         BytesWithCrc("01 03 00 03 00 01"),
         test::Bytes("01 03 02 00 02 00 00"),
         {}},
        {"varno",
         InterfaceMode::MODE_RS232,
         test::Bytes("AA 55 02 F4 00 F6"),
         test::Bytes("AA 55 04 F3 00 00 00 F7"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadBackSettings got = ReadBackOf(Judged(c.mode, c.request, c.reply));
        EXPECT_EQ(got.rateIndex, c.want.rateIndex);
        EXPECT_EQ(got.pointIndex, c.want.pointIndex);
        EXPECT_EQ(got.baudIndex, c.want.baudIndex);
        EXPECT_EQ(got.rangeIndex, c.want.rangeIndex);
    }
}

}  // namespace
}  // namespace vantori
