/*
 * Runs the MODBUS RTU helpers over literal byte frames, from both ends of the line. Requests are
 * taken apart and graded by status, replies are built with their CRC, and a reply still arriving
 * is measured so a reader knows how many bytes to wait for. A finished reply is then judged
 * against the request it answers. The helpers are called as free functions on whole buffers, so no
 * state passes between the tests and their order does not matter.
 */
#include "protocol/ModbusRtu.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace vantori {
namespace {

using test::Bytes;

// Check values: the frames of the command table's examples, the Modbus serial line
// documents' exception example (01 83 02 C0 F1), and CRCs from an independent bitwise CRC.
TEST(ModbusRtu, CrcOkOnlyForAnIntactFrame) {
    // The CRC travels low byte first, so 84 0A stands for the value 0x0A84.
    EXPECT_TRUE(ModbusCrcOk(Bytes("01 03 00 00 00 01 84 0A")));
    EXPECT_FALSE(ModbusCrcOk(Bytes("01 03 00 00 00 01 84 0B")));
    EXPECT_FALSE(ModbusCrcOk(Bytes("01 03 00 00 00 01 0A 84")));  // CRC bytes swapped
    EXPECT_FALSE(ModbusCrcOk(Bytes("FF FF FF")));                 // too short to be a frame
}

// One frame and what decoding must give. How much of a row counts depends on its status: a
// BadFrame row is checked for status alone, other refusals also for the function, and only Ok rows
// for register, count and values.
struct RequestCase {
    // Becomes the test's name suffix through the generator at the end of the table, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    const char* frame;
    ModbusRequestStatus status;
    uint8_t function;
    uint16_t reg;
    uint16_t count;
    // Registers to be written, high byte first in the frame; empty for reads.
    std::vector<uint16_t> values;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of a dump of the
// struct's bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class ModbusRequestDecode : public testing::TestWithParam<RequestCase> {};

TEST_P(ModbusRequestDecode, TakesTheFrameApart) {
    const RequestCase& c = GetParam();
    const DecodedModbusRequest got = DecodeModbusRequest(Bytes(c.frame));
    ASSERT_EQ(got.status, c.status);
    if (c.status == ModbusRequestStatus::BadFrame)
        return;
    // The function code is reported even for a refused request, which an exception reply needs in
    // order to name it.
    EXPECT_EQ(got.request.function, c.function);
    if (c.status != ModbusRequestStatus::Ok)
        return;
    // The expected address comes from the frame's first byte, so the table needs no column for it.
    EXPECT_EQ(got.request.address, Bytes(c.frame)[0]);
    EXPECT_EQ(got.request.reg, c.reg);
    EXPECT_EQ(got.request.count, c.count);
    EXPECT_EQ(got.request.values, c.values);
}

using S = ModbusRequestStatus;
// The refusals have distinct causes. 007E is 126 registers, one over the 125 a read may ask for.
// ReadTooLong has one extra 00 under a CRC that matches, so its length is at fault and not its
// CRC. The two byte count rows both carry a single register for a count of 2: a byte count of 02
// contradicts the count (BadQuantity), while 04 agrees with it but runs past the data present
// (BadLength).
INSTANTIATE_TEST_SUITE_P(
    Table, ModbusRequestDecode,
    testing::Values(
        RequestCase{"Read", "01 03 00 01 00 03 54 0B", S::Ok, 0x03, 1, 3, {}},
        RequestCase{"WriteSingle", "01 06 00 10 03 E8 88 B1", S::Ok, 0x06, 0x10, 1, {0x03E8}},
        RequestCase{"WriteMultiple",
                    "01 10 00 10 00 02 04 C3 50 00 00 CE F6",
                    S::Ok,
                    0x10,
                    0x10,
                    2,
                    {0xC350, 0x0000}},
        RequestCase{"BadCrc", "01 03 00 01 00 03 54 0C", S::BadFrame, 0, 0, 0, {}},
        RequestCase{"TooShort", "01 03", S::BadFrame, 0, 0, 0, {}},
        RequestCase{"ReadInput", "01 04 00 00 00 01 31 CA", S::Ok, 0x04, 0x00, 1, {}},
        RequestCase{
            "ReadInputOfTooMany", "01 04 00 00 00 7E 70 2A", S::BadQuantity, 0x04, 0, 0, {}},
        RequestCase{
            "UnknownFunction", "01 05 00 00 00 01 0C 0A", S::UnknownFunction, 0x05, 0, 0, {}},
        RequestCase{"ReadOfNothing", "01 03 00 01 00 00 14 0A", S::BadQuantity, 0x03, 0, 0, {}},
        RequestCase{"ReadOfTooMany", "01 03 00 01 00 7E 94 2A", S::BadQuantity, 0x03, 0, 0, {}},
        RequestCase{"ReadTooLong", "01 03 00 01 00 03 00 0A FF", S::BadLength, 0x03, 0, 0, {}},
        RequestCase{"ByteCountNotTwiceCount",
                    "01 10 00 10 00 02 02 C3 50 F4 48",
                    S::BadQuantity,
                    0x10,
                    0,
                    0,
                    {}},
        RequestCase{"ByteCountBeyondFrame",
                    "01 10 00 10 00 02 04 C3 50 14 49",
                    S::BadLength,
                    0x10,
                    0,
                    0,
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModbusRtu, RepliesCarryTheirCrc) {
    const uint16_t registers[] = {1, 2, 3};
    // Three registers give the byte count 06. With no function argument the reply uses 03.
    EXPECT_EQ(BuildModbusReadReply(1, registers), Bytes("01 03 06 00 01 00 02 00 03 FD 74"));
    EXPECT_EQ(BuildModbusWriteSingleReply(1, 0x0003, 5), Bytes("01 06 00 03 00 05 B9 C9"));
    EXPECT_EQ(BuildModbusWriteMultipleReply(1, 0x0010, 2), Bytes("01 10 00 10 00 02 40 0D"));
    // An exception answers with the request's function plus 0x80, here 03 to 83, followed by the
    // code.
    EXPECT_EQ(BuildModbusException(1, 0x03, 0x02), Bytes("01 83 02 C0 F1"));
    // An input register read answers with its own function code.
    const uint16_t input[] = {0x04D2};
    EXPECT_EQ(BuildModbusReadReply(1, input, kModbusReadInput),
              test::BytesWithCrc("01 04 02 04 D2"));
}

// A read reply is address, function, byte count, data and two CRC bytes, so its length is 5 plus
// the byte count: 06 gives 11, 00 gives 5. Write replies are fixed at 8 and exceptions at 5, known
// from the function byte alone. Functions 05 and 2B have no known length here, and the result
// stays empty.
TEST(ModbusRtu, ReplyLengthIsKnownOnceTheHeaderIsIn) {
    const struct {
        const char* start;
        std::optional<size_t> length;
    } cases[] = {
        {"", std::nullopt},
        {"01", std::nullopt},
        {"01 03", std::nullopt},
        {"01 03 06", 11},
        {"01 03 00", 5},
        {"01 06", 8},
        {"01 10", 8},
        {"01 83", 5},
        {"01 84", 5},
        {"01 04", std::nullopt},
        {"01 04 04", 9},
        {"01 05", std::nullopt},
        {"01 2B", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModbusReplyLength(Bytes(c.start)), c.length) << c.start;
}

// The count is what is missing from the shortest reply still possible, so a reader that blocks for
// that many bytes does not wait past the end of the reply. After 01 03 that shortest length is 5,
// leaving 3; once byte count 06 is in, it is 11, leaving 8. The result does not drop to 0, even
// for a whole reply.
TEST(ModbusRtu, BytesToAwaitLeadToTheWholeReply) {
    const struct {
        const char* start;
        size_t more;
    } cases[] = {
        {"", 5},                                  // an exception is the shortest reply
        {"01", 4},                                //
        {"01 03", 3},                             // a read: its count byte is yet to come
        {"01 03 06", 8},                          // 3 registers: 11 bytes in all
        {"01 03 06 00 01 00 02", 4},              //
        {"01 03 06 00 01 00 02 00 03 AA BB", 1},  // whole: wake at the next byte
        {"01 83 02", 2},                          //
        {"01 06 00 01", 4},                       // a write is echoed: 8 bytes
        {"01 2B 00 00 00", 1},                    // an unknown function: every byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModbusBytesToAwait(Bytes(c.start)), c.more) << c.start;
}

TEST(ModbusRtu, ExceptionsHaveTheirStandardNames) {
    EXPECT_EQ(ModbusExceptionName(0x01), "illegal function");
    EXPECT_EQ(ModbusExceptionName(0x02), "illegal data address");
    EXPECT_EQ(ModbusExceptionName(0x03), "illegal data value");
    EXPECT_EQ(ModbusExceptionName(0x04), "server device failure");
    EXPECT_EQ(ModbusExceptionName(0x7F), "unknown exception");
}

TEST(ModbusRtu, CheckJudgesAReplyAgainstItsRequest) {
    // The request goes in without its CRC, while the replies carry theirs.
    const auto request = Bytes("05 03 00 01 00 03");
    // The third reply is the first with only its last byte changed. Function 83 counts as an
    // exception to 03 and not as a wrong function, and the code is 0 for the other verdicts.
    const struct {
        const char* reply;
        ModbusVerdict verdict;
        uint8_t code;
    } cases[] = {
        {"05 03 06 00 05 56 01 00 01 5E 3D", ModbusVerdict::Valid, 0},
        {"05 83 02 81 30", ModbusVerdict::Exception, 0x02},
        {"05 03 06 00 05 56 01 00 01 5E 3E", ModbusVerdict::BadCrc, 0},
        {"01 03 06 00 01 00 02 00 03 FD 74", ModbusVerdict::WrongAddress, 0},
        {"05 06 00 03 00 05 B8 4D", ModbusVerdict::WrongFunction, 0},
    };
    for (const auto& c : cases) {
        const ModbusReplyCheck got = CheckModbusReply(request, Bytes(c.reply));
        EXPECT_EQ(got.verdict, c.verdict) << c.reply;
        EXPECT_EQ(got.exceptionCode, c.code) << c.reply;
    }
}

}  // namespace
}  // namespace vantori
