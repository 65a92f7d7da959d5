// Register blocks: the read request of a block of values in each format, the values a reply
// holds, and the write request of numbers. Requests and replies are written out byte by byte
// (address, function, big-endian start and count, byte count, data); CRCs by the bit-by-bit
// oracle. Float bits from python3's struct.pack('>f', ...).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/RegisterBlock.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"
#include "support/Judged.h"

namespace vantori {
namespace {

using test::BytesWithCrc;
using test::Judged;

// Runs tables of register blocks through the read and write request builders and the reply reader,
// comparing whole frames or exact numbers. A block counts values, not registers, so a 32-bit
// format doubles the registers asked for, and the limits are checked on that doubled number.
// Replies are first judged into a Transaction, and values come out only when that transaction is
// valid and its request matches the block in function, start and register count.
TEST(RegisterBlock, ReadRequestsAndTheirFaults) {
    struct Row {
        const char* what;
        RegisterBlock block;
        BlockFault fault;
        const char* frame;  // without its CRC; empty when refused
    };
    const auto u16 = RegisterFormat::U16;
    const auto f32 = RegisterFormat::Float32;
    const auto hi = WordOrder::HighFirst;
    // The rows sit on both sides of each limit. 125 registers (0x7D) pass and 126 fail, also when
    // they come from 63 floats of two registers each. A u16 at 0xFFFF is the last register there
    // is, while a float there would need 0x10000 as well.
    const std::vector<Row> rows{
        {"one u16 at 1", {0x03, 1, 1, u16, hi}, BlockFault::None, "2A 03 00 01 00 01"},
        {"three input registers", {0x04, 0x10, 3, u16, hi}, BlockFault::None, "2A 04 00 10 00 03"},
        {"three floats take six", {0x03, 100, 3, f32, hi}, BlockFault::None, "2A 03 00 64 00 06"},
        {"125 registers", {0x03, 0, 125, u16, hi}, BlockFault::None, "2A 03 00 00 00 7D"},
        {"the last register", {0x03, 0xFFFF, 1, u16, hi}, BlockFault::None, "2A 03 FF FF 00 01"},
        {"126 registers", {0x03, 0, 126, u16, hi}, BlockFault::TooMany, ""},
        {"63 floats are 126", {0x03, 0, 63, f32, hi}, BlockFault::TooMany, ""},
        {"past 65535", {0x03, 0xFFFF, 1, f32, hi}, BlockFault::PastEnd, ""},
        {"no value", {0x03, 0, 0, u16, hi}, BlockFault::NoValue, ""},
        {"a write function", {0x06, 0, 1, u16, hi}, BlockFault::BadFunction, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ReadFault(row.block), row.fault);
        // The frame is compared only for a block without a fault; a refused block is never handed
        // to the request builder here.
        if (row.fault == BlockFault::None) {
            EXPECT_EQ(BlockReadRequest(0x2A, row.block), BytesWithCrc(row.frame));
        }
    }
}

TEST(RegisterBlock, ValuesOfAReplyInEachFormat) {
    // Four registers from 0x0010: 0x3F80 0x0000 0xC2F6 0xE979.
    const Transaction t2 = Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("2A 03 00 10 00 04"),
                                  BytesWithCrc("2A 03 08 3F 80 00 00 C2 F6 E9 79"));
    ASSERT_EQ(t2.verdict, Verdict::Valid);
    struct Row {
        RegisterFormat format;
        WordOrder order;
        // A double holds each 32-bit integer and each float exactly, so the values are compared
        // with no tolerance.
        std::vector<double> values;
    };
    const auto hi = WordOrder::HighFirst;
    const auto lo = WordOrder::LowFirst;
    const std::vector<Row> two{
        // 3F800000 is 1.0f and C2F6E979 -123.456f; as s32 1065353216 and -1024005767; low word
        // first 00003F80 = 16256 and E979C2F6 = 3917071094.
        {RegisterFormat::Float32, hi, {1.0, -123.45600128173828}},
        {RegisterFormat::S32, hi, {1065353216.0, -1024005767.0}},
        {RegisterFormat::U32, lo, {16256.0, 3917071094.0}},
    };
    for (const Row& row : two) {
        SCOPED_TRACE(static_cast<int>(row.format));
        // Two values of two registers each make the four registers the request asked for, so the
        // block matches the transaction.
        const auto got = BlockValues(t2, {0x03, 0x10, 2, row.format, row.order});
        ASSERT_TRUE(got);
        ASSERT_EQ(got->size(), 2u);
        EXPECT_EQ((*got)[0].reg, 0x10);
        // The second value starts two registers on, at 0x10 + 2 = 0x12, because reg is the first
        // register a value occupies.
        EXPECT_EQ((*got)[1].reg, 0x12);
        // The words stay in the order they arrived, whatever the word order: the low-first row
        // expects C2F6 E979 here too, though its value is built as E979C2F6.
        EXPECT_EQ((*got)[1].words, (std::vector<uint16_t>{0xC2F6, 0xE979}));
        EXPECT_EQ((*got)[0].value, row.values[0]);
        EXPECT_EQ((*got)[1].value, row.values[1]);
    }
    // The same eight data bytes read as four one-register values. 0xC2F6 is 49910, and as s16
    // 49910 - 65536 = -15626; 0xE979 gives 59769 - 65536 = -5767.
    const auto s16 = BlockValues(t2, {0x03, 0x10, 4, RegisterFormat::S16, hi});
    ASSERT_TRUE(s16);
    ASSERT_EQ(s16->size(), 4u);
    EXPECT_EQ((*s16)[0].value, 16256.0);
    EXPECT_EQ((*s16)[2].value, -15626.0);
    EXPECT_EQ((*s16)[3].value, -5767.0);
    EXPECT_EQ((*s16)[3].reg, 0x13);
    // Another block than the one asked for, or another function: nothing.
    EXPECT_FALSE(BlockValues(t2, {0x03, 0x10, 3, RegisterFormat::U16, hi}));
    // Start and count match the request; function 04 instead of 03 is enough to give nothing.
    EXPECT_FALSE(BlockValues(t2, {0x04, 0x10, 4, RegisterFormat::U16, hi}));
    EXPECT_FALSE(BlockValues(t2, {0x03, 0x11, 4, RegisterFormat::U16, hi}));
    // An exception reply holds no values.
    const Transaction ex = Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("2A 03 00 10 00 04"),
                                  BytesWithCrc("2A 83 02"));
    // 0x83 is function 03 with its top bit set, and 02 is the exception code. The verdict is
    // asserted first so that the refusal below is known to come from an exception and not from a
    // badly formed reply.
    ASSERT_EQ(ex.verdict, Verdict::Exception);
    EXPECT_FALSE(BlockValues(ex, {0x03, 0x10, 4, RegisterFormat::U16, hi}));
}

TEST(RegisterBlock, WriteRequests) {
    struct Row {
        const char* what;
        RegisterFormat format;
        WordOrder order;
        std::vector<double> values;
        uint16_t start;
        BlockFault fault;
        // Counts from 1 and names the value at fault: 2.5 in {1, 2.5} gives 2. It is 0 when no
        // single value is to blame, as with a block past the end or an empty list.
        size_t position;
        const char* frame;  // without its CRC
    };
    const auto hi = WordOrder::HighFirst;
    const auto lo = WordOrder::LowFirst;
    // The function follows the number of registers, not of values: one register goes out as 06,
    // two or more as 10 with a byte count, so a single float already needs 10. 1387 is 0x056B, and
    // -2 as s16 is FFFE.
    const std::vector<Row> rows{
        {"one u16: 06",
         RegisterFormat::U16,
         hi,
         {1387},
         5,
         BlockFault::None,
         0,
         "2A 06 00 05 05 6B"},
        {"a negative s16",
         RegisterFormat::S16,
         hi,
         {-2},
         5,
         BlockFault::None,
         0,
         "2A 06 00 05 FF FE"},
        {"two u16: 10",
         RegisterFormat::U16,
         hi,
         {1, 2},
         1,
         BlockFault::None,
         0,
         "2A 10 00 01 00 02 04 00 01 00 02"},
        {"a float takes two",
         RegisterFormat::Float32,
         hi,
         {1.0},
         0x10,
         BlockFault::None,
         0,
         "2A 10 00 10 00 02 04 3F 80 00 00"},
        {"s32 low word first",
         RegisterFormat::S32,
         lo,
         {-1024005767},
         0x10,
         BlockFault::None,
         0,
         "2A 10 00 10 00 02 04 E9 79 C2 F6"},
        {"a fraction in u16", RegisterFormat::U16, hi, {1, 2.5}, 0, BlockFault::BadValue, 2, ""},
        {"65536 in u16", RegisterFormat::U16, hi, {65536}, 0, BlockFault::BadValue, 1, ""},
        {"past 65535", RegisterFormat::U32, hi, {1}, 0xFFFF, BlockFault::PastEnd, 0, ""},
        {"nothing", RegisterFormat::U16, hi, {}, 0, BlockFault::NoValue, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const BlockWrite w = BlockWriteRequest(0x2A, row.start, row.format, row.order, row.values);
        EXPECT_EQ(w.fault, row.fault);
        EXPECT_EQ(w.position, row.position);
        // A refused write must give back no bytes at all, so an empty vector is expected instead
        // of a CRC added to an empty text.
        EXPECT_EQ(w.frame,
                  row.fault == BlockFault::None ? BytesWithCrc(row.frame) : std::vector<uint8_t>{});
    }
    // A write of several registers holds at most 123, fewer than the 125 of a read, so 124 u16
    // values are one too many. From start 0 they stay far from 65535, which leaves the count as
    // the only fault.
    const std::vector<double> many(124, 7);
    EXPECT_EQ(BlockWriteRequest(1, 0, RegisterFormat::U16, hi, many).fault, BlockFault::TooMany);
}

}  // namespace
}  // namespace vantori
