/*
 * Checks the path from typed text to a MODBUS request frame, and from its reply back to register
 * words. ParseRegisterNumber reads one number and ParseRegisterValues a list; BuildRegisterRequest
 * takes start, count and values as text and gives either a frame with its CRC or a status that
 * says what is wrong. RegisterReadWords gives the words of a transaction only if it is valid and
 * answers the very read asked about.
 */
#include "protocol/RegisterRequest.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/ModbusRtu.h"
#include "support/CrcOracle.h"

namespace vantori {
namespace {

using test::BytesWithCrc;
using Input = RegisterInputStatus;
constexpr auto Dec = RegisterRadix::Decimal;
constexpr auto Hex = RegisterRadix::Hex;

TEST(RegisterNumber, ParsesOneNumberInItsRadix) {
    // Apart from spaces around it, the whole text must be the number: 12a is refused, and so is a
    // sign, even in +1. The limit is 16 bits, so 65536 and hex 10000 fail. In hex the prefix is
    // optional and may be 0x or 0X, but digits must follow it; a bare 10 is 16.
    const struct {
        const char* text;
        RegisterRadix radix;
        std::optional<uint16_t> value;
    } cases[] = {
        {"0", Dec, 0},       {" 65535 ", Dec, 65535}, {"65536", Dec, {}}, {"-1", Dec, {}},
        {"+1", Dec, {}},     {"12a", Dec, {}},        {"", Dec, {}},      {"FFFF", Hex, 0xFFFF},
        {"0x10", Hex, 0x10}, {"0X1f", Hex, 0x1F},     {"10000", Hex, {}}, {"0x", Hex, {}},
        {"g1", Hex, {}},     {"10", Hex, 0x10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRegisterNumber(c.text, c.radix), c.value) << c.text;
}

TEST(RegisterValues, SaysWhichValueIsWrong) {
    // Spaces and commas both separate, and several in a row count as one, so 3,,4 holds no empty
    // value.
    const RegisterNumbers ok = ParseRegisterValues("1, 2  3,,4", Dec);
    EXPECT_EQ(ok.status, Input::Ok);
    EXPECT_EQ(ok.values, (std::vector<uint16_t>{1, 2, 3, 4}));
    const RegisterNumbers bad = ParseRegisterValues("1 2 70000 4", Dec);
    EXPECT_EQ(bad.status, Input::BadValue);
    // The position counts from 1, so 70000 is value 3. The 1 and 2 read before it are given up as
    // well, which leaves no partial list to use by mistake.
    EXPECT_EQ(bad.position, 3u);
    EXPECT_TRUE(bad.values.empty());
    // Blank text gives an empty list; for a write, BuildRegisterRequest reports that as NoValue.
    EXPECT_EQ(ParseRegisterValues("  ", Hex).values.size(), 0u);
}

struct BuildCase {
    const char* name;
    uint8_t function;
    const char* start;
    const char* count;
    const char* values;
    RegisterRadix radix;
    Input status;
    const char* frame;  // without CRC; for Ok only
    // The 1-based place of the wrong value for BadValue, and 0 in the rows where no single value
    // is to blame.
    size_t position = 0;
};

// GoogleTest finds this overload through the namespace of BuildCase and prints the name in its
// messages instead of the bytes of the struct.
void PrintTo(const BuildCase& c, std::ostream* os) {
    *os << c.name;
}

class RegisterBuild : public testing::TestWithParam<BuildCase> {};

TEST_P(RegisterBuild, BuildsTheFrameOrSaysWhy) {
    const BuildCase& c = GetParam();
    const RegisterRequest r =
        BuildRegisterRequest(0x11, c.function, c.start, c.count, c.values, c.radix);
    ASSERT_EQ(r.status, c.status);
    EXPECT_EQ(r.position, c.position);
    if (c.status == Input::Ok)
        EXPECT_EQ(r.frame, BytesWithCrc(c.frame));
    else
        EXPECT_TRUE(r.frame.empty());
}

// Reads leave values empty and writes leave count empty, since a write's count follows from its
// values. The limits come in pairs: 125 registers (0x7D) pass and 126 do not; one register at
// 65535 passes and two would run past the end. In WriteMultiple 50000 is C3 50, and two registers
// make four data bytes. The names become test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    All, RegisterBuild,
    testing::Values(
        BuildCase{"ReadHolding", 0x03, "1", "3", "", Dec, Input::Ok, "11 03 00 01 00 03"},
        BuildCase{"ReadHoldingHexStart", 0x03, "0x6B", "3", "", Hex, Input::Ok,
                  "11 03 00 6B 00 03"},
        BuildCase{"ReadInput", 0x04, "8", "1", "", Dec, Input::Ok, "11 04 00 08 00 01"},
        BuildCase{"ReadMost", 0x04, "0", "125", "", Dec, Input::Ok, "11 04 00 00 00 7D"},
        BuildCase{"ReadTooMany", 0x03, "0", "126", "", Dec, Input::BadCount, ""},
        BuildCase{"ReadNone", 0x03, "0", "0", "", Dec, Input::BadCount, ""},
        BuildCase{"ReadPastTheEnd", 0x03, "65535", "2", "", Dec, Input::BadCount, ""},
        BuildCase{"ReadLastRegister", 0x03, "65535", "1", "", Dec, Input::Ok, "11 03 FF FF 00 01"},
        BuildCase{"StartTooBig", 0x03, "65536", "1", "", Dec, Input::BadStart, ""},
        BuildCase{"StartNotANumber", 0x06, "x", "", "1", Dec, Input::BadStart, ""},
        BuildCase{"WriteSingle", 0x06, "1", "", "3", Dec, Input::Ok, "11 06 00 01 00 03"},
        BuildCase{"WriteSingleHex", 0x06, "10", "", "FFFF", Hex, Input::Ok, "11 06 00 10 FF FF"},
        BuildCase{"WriteSingleTwo", 0x06, "1", "", "3 4", Dec, Input::ExtraValue, ""},
        BuildCase{"WriteSingleNone", 0x06, "1", "", " ", Dec, Input::NoValue, ""},
        BuildCase{"WriteValueTooBig", 0x06, "1", "", "65536", Dec, Input::BadValue, "", 1},
        BuildCase{"WriteMultiple", 0x10, "16", "", "50000 0", Dec, Input::Ok,
                  "11 10 00 10 00 02 04 C3 50 00 00"},
        BuildCase{"WriteMultipleBadSecond", 0x10, "16", "", "1,-2", Dec, Input::BadValue, "", 2},
        BuildCase{"WriteMultiplePastTheEnd", 0x10, "FFFF", "", "1 2", Hex, Input::TooManyValues,
                  ""},
        BuildCase{"UnknownFunction", 0x05, "0", "1", "", Dec, Input::BadFunction, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegisterBuild, WritesAtMost123Registers) {
    std::string values;
    for (int i = 0; i < 123; ++i)
        values += "1 ";
    const RegisterRequest most = BuildRegisterRequest(1, 0x10, "0", "", values, Dec);
    ASSERT_EQ(most.status, Input::Ok);
    // Nine bytes surround the data: address, function, two for the start, two for the count, the
    // byte count and two for the CRC. Byte 6 is the byte count, 2 * 123 = 246.
    EXPECT_EQ(most.frame.size(), 9u + 2 * 123);
    EXPECT_EQ(most.frame[6], 246);
    // The text ends in a space, so this adds a 124th value and does not turn the last 1 into 11.
    values += "1";
    EXPECT_EQ(BuildRegisterRequest(1, 0x10, "0", "", values, Dec).status, Input::TooManyValues);
}

// Only the valid reply to the very read gives its words.
TEST(RegisterReadWords, TakesTheWordsOfTheMatchingValidRead) {
    // The transaction is filled in by hand, so that each case below can change the verdict,
    // request or reply without the others.
    Transaction t;
    t.mode = InterfaceMode::MODE_MODBUS;
    t.request = BytesWithCrc("07 03 00 02 00 02");
    t.reply = BytesWithCrc("07 03 04 FF D6 12 34");
    t.verdict = Verdict::Valid;
    EXPECT_EQ(RegisterReadWords(t, kModbusReadHolding, 2, 2),
              (std::vector<uint16_t>{0xFFD6, 0x1234}));
    // Each row differs from the request in one thing only: the function, the start or the count.
    const struct {
        uint8_t function;
        uint16_t start, count;
    } others[] = {{kModbusReadInput, 2, 2}, {kModbusReadHolding, 1, 2}, {kModbusReadHolding, 2, 1}};
    for (const auto& o : others)
        EXPECT_FALSE(RegisterReadWords(t, o.function, o.start, o.count)) << int(o.start);
    // The verdict stays Valid and the CRC fits, but the reply holds one register where two were
    // asked for, so the length has to be checked as well.
    Transaction shortReply = t;
    shortReply.reply = BytesWithCrc("07 03 02 FF D6");
    EXPECT_FALSE(RegisterReadWords(shortReply, kModbusReadHolding, 2, 2));
    Transaction bad = t;
    bad.verdict = Verdict::BadCrc;
    EXPECT_FALSE(RegisterReadWords(bad, kModbusReadHolding, 2, 2));
    // Function, start and count are asked for as this write would have them, yet a write brings no
    // words to read.
    Transaction write = t;
    write.request = BytesWithCrc("07 06 00 02 00 02");
    EXPECT_FALSE(RegisterReadWords(write, kModbusWriteSingle, 2, 1));
}

}  // namespace
}  // namespace vantori
