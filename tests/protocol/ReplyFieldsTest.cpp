/*
 * Checks how register values and whole replies turn into named fields, each with a text, a raw
 * number and sometimes a caption. One table gives single values to RegisterField; another pairs a
 * request with a reply through Judged and passes the result to ReplyDecoder, because many replies
 * cannot be read without their request. The last test keeps a single decoder over several replies:
 * the decoder remembers the decimal point it last read, so the order of those calls is part of
 * what is tested. The comparisons of fields go through ExpectFields, which is strict about count
 * and order.
 */
#include "protocol/ReplyFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ByteList.h"
#include "support/CrcOracle.h"
#include "support/Judged.h"

namespace vantori {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::BytesWithCrc;
using test::Judged;

// One field as a row wants it. raw is nullopt where the field has no single number, as with the
// data bytes of a VARNO reply; the comparison then demands that the decoder gives none either.
struct Expected {
    std::string name;
    std::string text;  // the machine key
    std::optional<int64_t> raw;
    const char* caption = nullptr;  // checked where given: the radio's caption for people
};

// Compares by position, so a field in the wrong place fails even if it is otherwise right. The
// size is asserted first because the loop indexes both lists with one i. An ASSERT here leaves
// only this function: the calling test goes on with its next step.
void ExpectFields(const std::vector<ReplyField>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].raw, want[i].raw);
        // A null caption in the row means "not looked at", not "must be absent". To pin that a
        // field has no caption, a row would need another check.
        if (want[i].caption) {
            // A field without the wanted caption ends the comparison here, so the fields after it
            // are not reported in that run.
            ASSERT_NE(got[i].caption, nullptr);
            EXPECT_STREQ(got[i].caption, want[i].caption);
        }
    }
}

// The captions, items and speeds are those of the window's radios and range list.
TEST(RegisterField, NamesEachRegisterTheCommandsUse) {
    // written tells a value sent to the meter from one read out of it. The same register can mean
    // two things: 0x0000 holds the measurement when read and takes the new address when written.
    struct Case {
        uint16_t reg;
        uint16_t value;
        bool written;
        Expected field;
    };
    // Measurement and display value are signed 16-bit: 0xFB2E is 64302, less 65536 gives -1234. An
    // address is shown as two hex digits, the model as 0x and four. Baud codes run against the
    // speed, 5 for 9600 up to 1 for 115200. A value outside a known list becomes "code N" in
    // decimal and keeps its raw number. An unlisted register is named by its four hex digits and
    // shown unsigned, so 0x1234 in 0x0006 reads 4660.
    const std::vector<Case> cases{
        {0x0000, 0x04D2, false, {"measurement", "1234", 1234}},
        {0x0000, 0xFB2E, false, {"measurement", "-1234", -1234}},
        {0x0000, 0x0002, true, {"address", "02", 2}},
        {0x0000, 0x00F7, true, {"address", "F7", 0xF7}},
        {0x0001, 5, false, {"baud", "9600", 5}},
        {0x0001, 4, false, {"baud", "19200", 4}},
        {0x0001, 3, true, {"baud", "38400", 3}},
        {0x0001, 2, false, {"baud", "57600", 2}},
        {0x0001, 1, false, {"baud", "115200", 1}},
        {0x0001, 0, false, {"baud", "code 0", 0}},
        {0x0001, 6, false, {"baud", "code 6", 6}},
        {0x0002, 0x0102, false, {"model", "0x0102", 0x0102}},
        {0x0003, 1, false, {"rate", "1", 1, "03_04 次"}},
        {0x0003, 2, false, {"rate", "2", 2, "06_10 次"}},
        {0x0003, 3, false, {"rate", "3", 3, "12_20 次"}},
        {0x0003, 4, false, {"rate", "4", 4, "00_33 次"}},
        {0x0003, 5, true, {"rate", "5", 5, "00_50 次"}},
        {0x0003, 0, false, {"rate", "code 0", 0}},
        {0x0004, 0x00, false, {"range", ".AUTO", 0x00}},
        {0x0004, 0x04, false, {"range", "F.2000K", 0x04}},
        {0x0004, 0xB6, true, {"range", "I.10A", 0xB6}},
        {0x0004, 0xBE, false, {"range", "I.20A", 0xBE}},
        {0x0004, 0xB7, false, {"range", "I.30A", 0xB7}},
        {0x0004, 0xED, false, {"range", "I.2000A", 0xED}},
        {0x0004, 0x05, false, {"range", "code 5", 0x05}},
        {0x0005, 1, false, {"point", "1", 1, "第 1 位"}},
        {0x0005, 2, false, {"point", "2", 2, "第 2 位"}},
        {0x0005, 3, false, {"point", "3", 3, "第 3 位"}},
        {0x0005, 4, false, {"point", "4", 4, "第 4 位"}},
        {0x0005, 5, true, {"point", "5", 5, "第 5 位"}},
        {0x0005, 9, false, {"point", "code 9", 9}},
        {0x0010, 0x270F, true, {"display_value", "9999", 9999}},
        {0x0010, 0xF831, true, {"display_value", "-1999", -1999}},
        {0x0011, 0xFFFF, false, {"display_value_high", "0xFFFF", 0xFFFF}},
        {0x0006, 0x1234, false, {"reg_0006", "4660", 0x1234}},
        {0xABCD, 0x0000, true, {"reg_ABCD", "0", 0}},
    };
    for (const Case& c : cases) {
        // The trace prints both numbers in decimal: the row 0x0000, 0xFB2E appears as "0 64302".
        SCOPED_TRACE(testing::Message() << c.reg << " " << c.value);
        ExpectFields({RegisterField(c.reg, c.value, c.written)}, {c.field});
    }
}

// One exchange and the fields it must give. Both sides are full frames with their checksums, so a
// changed data byte needs a new CRC or sum, or the row ends up testing a bad frame.
struct DecodeCase {
    const char* name;
    InterfaceMode mode;
    // A MODBUS read reply carries data but no register numbers, so the names come from the start
    // address in the request. For a write of several registers the reply holds only start and
    // count, so even the value comes from here: C3 50 00 00 is low word first, 0x0000C350 = 50000,
    // and EC 78 FF FF is 0xFFFFEC78 = -5000.
    std::vector<uint8_t> request;
    // The bytes as received, which may hold noise before a VARNO header. A VARNO length counts
    // itself and the code F3, so 06 F3 00 12 34 56 leaves an address and three data bytes, while
    // 02 F3 leaves neither.
    std::vector<uint8_t> reply;
    // Empty where the reply must yield nothing: a bad CRC, a bad sum, or a data length that does
    // not fit the request, as when two input registers are asked for and two bytes, one register,
    // come back.
    std::vector<Expected> fields;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in its messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplyDecode : public testing::TestWithParam<DecodeCase> {};

// Registers 0x0010 and 0x0011 read together make one 32-bit display value, while 0x0006 and 0x0007
// stay two fields. Input registers, function 04, have names of their own and are shown unsigned:
// FB 2E gives 64302 there, but -1234 as a measurement.
TEST_P(ReplyDecode, GivesTheFieldsOfAJudgedReply) {
    const DecodeCase& c = GetParam();
    // New for each row: with a shared decoder, a row that reads the decimal point would add
    // point_in_force to the measurements of later rows.
    ReplyDecoder decoder;
    ExpectFields(decoder.Decode(Judged(c.mode, c.request, c.reply)), c.fields);
}

// Frames: the command table's worked requests (their echo is the reply of a write), the
// get-information reply ending FD 74, the exception 01 83 02 C0 F1; other CRCs from the oracle.
INSTANTIATE_TEST_SUITE_P(
    All, ReplyDecode,
    testing::Values(
        DecodeCase{"GetInfo",
                   InterfaceMode::MODE_MODBUS,
                   Bytes("01 03 00 01 00 03 54 0B"),
                   Bytes("01 03 06 00 01 00 02 00 03 FD 74"),
                   {{"baud", "115200", 1}, {"model", "0x0002", 2}, {"rate", "3", 3, "12_20 次"}}},
        DecodeCase{"ScanData",
                   InterfaceMode::MODE_MODBUS,
                   Bytes("01 03 00 00 00 01 84 0A"),
                   BytesWithCrc("01 03 02 FB 2E"),
                   {{"measurement", "-1234", -1234}}},
        DecodeCase{"ReadLongDisplayValue",
                   InterfaceMode::MODE_MODBUS,
                   BytesWithCrc("01 03 00 10 00 02"),
                   BytesWithCrc("01 03 04 C3 50 00 00"),
                   {{"display_value", "50000", 50000}}},
        DecodeCase{"ReadUnknownRegisters",
                   InterfaceMode::MODE_MODBUS,
                   BytesWithCrc("01 03 00 06 00 02"),
                   BytesWithCrc("01 03 04 00 07 12 34"),
                   {{"reg_0006", "7", 7}, {"reg_0007", "4660", 0x1234}}},
        DecodeCase{"ReadInputRegisters",
                   InterfaceMode::MODE_MODBUS,
                   BytesWithCrc("01 04 00 FF 00 02"),
                   BytesWithCrc("01 04 04 FB 2E 00 01"),
                   {{"input_00FF", "64302", 0xFB2E}, {"input_0100", "1", 1}}},
        DecodeCase{"ReadInputWrongCount",
                   InterfaceMode::MODE_MODBUS,
                   BytesWithCrc("01 04 00 00 00 02"),
                   BytesWithCrc("01 04 02 00 01"),
                   {}},
        DecodeCase{"WriteRange",
                   InterfaceMode::MODE_MODBUS,
                   Bytes("01 06 00 04 00 B6 49 BD"),
                   Bytes("01 06 00 04 00 B6 49 BD"),
                   {{"range", "I.10A", 0xB6}}},
        DecodeCase{"WriteRate",
                   InterfaceMode::MODE_MODBUS,
                   Bytes("01 06 00 03 00 05 B9 C9"),
                   Bytes("01 06 00 03 00 05 B9 C9"),
                   {{"rate", "5", 5, "00_50 次"}}},
        DecodeCase{"ChangeAddress",
                   InterfaceMode::MODE_MODBUS,
                   Bytes("01 06 00 00 00 02 08 0B"),
                   Bytes("01 06 00 00 00 02 08 0B"),
                   {{"address", "02", 2}}},
        DecodeCase{"ShortDisplayValue",
                   InterfaceMode::MODE_MODBUS,
                   Bytes("01 06 00 10 03 E8 88 B1"),
                   Bytes("01 06 00 10 03 E8 88 B1"),
                   {{"display_value", "1000", 1000}}},
        DecodeCase{"LongDisplayValue",
                   InterfaceMode::MODE_MODBUS,
                   Bytes("01 10 00 10 00 02 04 C3 50 00 00 CE F6"),
                   BytesWithCrc("01 10 00 10 00 02"),
                   {{"display_value", "50000", 50000}}},
        DecodeCase{"NegativeLongDisplayValue",
                   InterfaceMode::MODE_MODBUS,
                   Bytes("01 10 00 10 00 02 04 EC 78 FF FF 47 9A"),
                   BytesWithCrc("01 10 00 10 00 02"),
                   {{"display_value", "-5000", -5000}}},
        DecodeCase{"Exception",
                   InterfaceMode::MODE_MODBUS,
                   BytesWithCrc("01 03 00 00 00 01"),
                   Bytes("01 83 02 C0 F1"),
                   {{"exception", "illegal data address", 2}}},
        DecodeCase{"BadCrcSaysNothing",
                   InterfaceMode::MODE_MODBUS,
                   BytesWithCrc("01 03 00 00 00 01"),
                   Bytes("01 03 02 04 D2 00 00"),
                   {}},
        // 04 + F3 + 01 + 00 = 0x00F8
        DecodeCase{"VarnoShort",
                   InterfaceMode::MODE_RS485,
                   Bytes("AA 55 04 F4 01 80 01 79"),
                   Bytes("AA 55 04 F3 01 00 00 F8"),
                   {{"length", "4", 4}, {"address", "1", 1}, {"data", "00", std::nullopt}}},
        // 06 + F3 + 00 + 12 + 34 + 56 = 0x0195, after two stray bytes
        DecodeCase{"VarnoAfterNoise",
                   InterfaceMode::MODE_RS232,
                   Bytes("AA 55 02 F4 00 F6"),
                   Bytes("00 AA AA 55 06 F3 00 12 34 56 01 95"),
                   {{"length", "6", 6}, {"address", "0", 0}, {"data", "12 34 56", std::nullopt}}},
        // 02 + F3 = 0x00F5: nothing after the code
        DecodeCase{"VarnoCodeOnly",
                   InterfaceMode::MODE_RS232,
                   Bytes("AA 55 02 F4 00 F6"),
                   Bytes("AA 55 02 F3 00 F5"),
                   {{"length", "2", 2}}},
        DecodeCase{"VarnoBadSumSaysNothing",
                   InterfaceMode::MODE_RS232,
                   Bytes("AA 55 02 F4 00 F6"),
                   Bytes("AA 55 02 F3 00 F6"),
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one decoder from no known point to code 2 and then 4. In the last reply, 0C announces
// twelve data bytes, six registers, and the point comes last among them. Still, point_in_force,
// listed right after the measurement, must be 4 and not the remembered 2, so the point of a reply
// counts for the measurement in that same reply.
TEST(ReplyDecoder, RemembersTheDecimalPointLastRead) {
    ReplyDecoder decoder;
    // Reads one register from 0x0000. The same request and reply are decoded again further down,
    // so a difference in the fields can come only from what the decoder remembers.
    const auto scan = Bytes("01 03 00 00 00 01 84 0A");
    const auto measurement = BytesWithCrc("01 03 02 04 D2");
    // Before a point is read there is no default code, and the measurement below comes without
    // point_in_force.
    EXPECT_FALSE(decoder.PointCode().has_value());
    ExpectFields(decoder.Decode(Judged(InterfaceMode::MODE_MODBUS, scan, measurement)),
                 {{"measurement", "1234", 1234}});

    // Written is not read: a write of the point register leaves the code unknown.
    decoder.Decode(Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("01 06 00 05 00 03"),
                          BytesWithCrc("01 06 00 05 00 03")));
    // Had the write's echo been taken for a read, the code would be 3 here.
    EXPECT_FALSE(decoder.PointCode().has_value());

    // A reply with the point but no measurement gives just the point field; point_in_force
    // accompanies a measurement.
    ExpectFields(
        decoder.Decode(Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 05 00 01"),
                              BytesWithCrc("01 03 02 00 02"))),
        {{"point", "2", 2, "第 2 位"}});
    EXPECT_EQ(decoder.PointCode(), 2);
    // The text stays "1234" although the point is now known: the decoder reports the point beside
    // the number and does not shift the digits.
    ExpectFields(decoder.Decode(Judged(InterfaceMode::MODE_MODBUS, scan, measurement)),
                 {{"measurement", "1234", 1234}, {"point_in_force", "2", 2, "第 2 位"}});

    // One read of registers 0 to 5 takes the point it carries.
    ExpectFields(
        decoder.Decode(Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 00 00 06"),
                              BytesWithCrc("01 03 0C 00 07 00 05 00 01 00 02 00 B6 00 04"))),
        {{"measurement", "7", 7},
         {"point_in_force", "4", 4, "第 4 位"},
         {"baud", "9600", 5},
         {"model", "0x0001", 1},
         {"rate", "2", 2, "06_10 次"},
         {"range", "I.10A", 0xB6},
         {"point", "4", 4, "第 4 位"}});
}

}  // namespace
}  // namespace vantori
