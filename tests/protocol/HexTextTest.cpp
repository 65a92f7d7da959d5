/*
 * Pins down how typed hex text becomes bytes and how bytes and addresses become text again. The
 * parser appends to the caller's array and stops at the first token it cannot read; the reporting
 * variant must read the same bytes and also tell where it stopped. The formatter's output is fed
 * back through the parser to show that the two agree. Reading a single hex number is a separate
 * routine with its own overflow flag.
 */
#include <gtest/gtest.h>

#include <random>

#include "protocol/HexText.h"
#include "support/ByteList.h"

namespace vantori {
namespace {

using test::Bytes;

struct ParseCase {
    std::string text;
    std::string expected;
};

class ParseHexTextTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseHexTextTest, AppendsTheTokens) {
    const auto& c = GetParam();
    std::vector<uint8_t> bytes;
    const int count = ParseHexText(c.text, bytes);
    EXPECT_EQ(bytes, Bytes(c.expected));
    EXPECT_EQ(count, static_cast<int>(bytes.size()));
}

// Digits pair up from the left of a run, and a digit left over at its end is a byte of its own:
// "123" gives 12 03. Only a space separates: a tab or line break ends the parse, and in "1\t2" the
// unpaired 1 is lost with it.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ParseHexTextTest,
    testing::Values(ParseCase{"", ""}, ParseCase{"    ", ""}, ParseCase{"AA550A", "AA 55 0A"},
                    ParseCase{"AA 55 0A", "AA 55 0A"}, ParseCase{"AA 55 A", "AA 55 0A"},
                    ParseCase{"123", "12 03"}, ParseCase{"aa 5", "AA 05"},
                    ParseCase{"A 5", "0A 05"}, ParseCase{"0A05", "0A 05"},
                    ParseCase{"12 3G 45", "12"}, ParseCase{"12\r\n34", "12"}, ParseCase{"0x12", ""},
                    ParseCase{"  12   34  ", "12 34"}, ParseCase{"1\t2", ""},
                    ParseCase{"12\t34", "12"}, ParseCase{"fF Ff", "FF FF"}, ParseCase{"G1", ""},
                    ParseCase{"1", "01"}, ParseCase{"12 \xC4\xE3", "12"},
                    ParseCase{"41 42 4", "41 42 04"}));

// The count returned covers the bytes this call added, not the size of the array.
TEST(ParseHexText, KeepsBytesAlreadyInTheArray) {
    std::vector<uint8_t> bytes{0x01, 0x02};
    EXPECT_EQ(ParseHexText("03", bytes), 1);
    EXPECT_EQ(bytes, Bytes("01 02 03"));
    EXPECT_EQ(ParseHexText("zz", bytes), 0);
    EXPECT_EQ(bytes, Bytes("01 02 03"));
}

struct IgnoredCase {
    std::string text;
    std::string expected;
    size_t ignoredFrom;
    size_t ignored;
};

class ParseHexTextReportTest : public testing::TestWithParam<IgnoredCase> {};

TEST_P(ParseHexTextReportTest, SaysWhereTheParseStopped) {
    const auto& c = GetParam();
    std::vector<uint8_t> bytes;
    const HexTextParse parse = ParseHexTextReport(c.text, bytes);
    EXPECT_EQ(bytes, Bytes(c.expected));
    EXPECT_EQ(parse.bytes, static_cast<int>(bytes.size()));
    EXPECT_EQ(parse.ignored, c.ignored);
    // With nothing ignored there is no stopping place to compare, so the 0 in those rows asserts
    // nothing.
    if (c.ignored > 0) {
        EXPECT_EQ(parse.ignoredFrom, c.ignoredFrom);
    }
    // The plain parse reads the same bytes.
    std::vector<uint8_t> plain;
    EXPECT_EQ(ParseHexText(c.text, plain), parse.bytes);
}

// In "12 3G 45" the stop is at the 3, not the G, because half a pair is not taken: offset 3, with
// 5 of the 8 characters left. In "AB CD!" the pair CD is complete, so only the "!" is ignored.
INSTANTIATE_TEST_SUITE_P(
    Stops, ParseHexTextReportTest,
    testing::Values(IgnoredCase{"", "", 0, 0}, IgnoredCase{"12 34 ", "12 34", 0, 0},
                    IgnoredCase{"12 GG 34", "12", 3, 5}, IgnoredCase{"12 3G 45", "12", 3, 5},
                    IgnoredCase{"G1", "", 0, 2}, IgnoredCase{"12\r\n34", "12", 2, 4},
                    IgnoredCase{"0x12", "", 0, 4}, IgnoredCase{"AB CD!", "AB CD", 5, 1},
                    IgnoredCase{"123", "12 03", 0, 0}));

TEST(ParseHexText, ReadsBackWhatTheByteListFormatWrites) {
    // The fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<uint8_t> data(4096);
    for (auto& b : data)
        b = static_cast<uint8_t>(rng());
    std::vector<uint8_t> back;
    EXPECT_EQ(ParseHexText(FormatByteList(data), back), 4096);
    EXPECT_EQ(back, data);
}

TEST(HexTextToInt, LeadingDigits) {
    struct Case {
        std::string text;
        uint32_t value;
        bool tooLong;
    };
    // Eight digits fill the 32 bits; a ninth sets tooLong and leaves the value 0. Text that does
    // not start with a digit, even " 1", also gives 0 but without the flag.
    const Case cases[] = {
        {"1A", 26, false},
        {"f7", 247, false},
        {"1A 2B", 26, false},
        {"FFFFFFFF", 0xFFFFFFFFu, false},
        {"12345678", 0x12345678u, false},
        {"123456789", 0, true},
        {"G1", 0, false},
        {"", 0, false},
        {" 1", 0, false},
        {"7fzz", 0x7F, false},
        {"ABCDEFGHI", 0, true},
    };
    for (const auto& c : cases) {
        const HexTextValue v = HexTextToInt(c.text);
        EXPECT_EQ(v.value, c.value) << c.text;
        EXPECT_EQ(v.tooLong, c.tooLong) << c.text;
    }
    EXPECT_EQ(static_cast<int32_t>(HexTextToInt("FFFFFFFF").value), -1);
}

TEST(ByteListFormat, ThreeCharactersPerByte) {
    EXPECT_EQ(FormatByteList(Bytes("0A FF")), "0A FF ");
    EXPECT_EQ(FormatByteList(Bytes("AA 55 02 F4 00 F6")), "AA 55 02 F4 00 F6 ");
    EXPECT_EQ(FormatByteList({}), "");
    std::string out = "x";
    AppendByteList(out, Bytes("00 7f"));
    EXPECT_EQ(out, "x00 7F ");
}

// Two digits is a minimum, not a fixed width: 0x100 keeps its three.
TEST(AddressFormat, AtLeastTwoUpperCaseDigits) {
    const std::pair<uint32_t, std::string> cases[] = {{0, "00"},      {5, "05"},
                                                      {0x0A, "0A"},   {0xF7, "F7"},
                                                      {0x100, "100"}, {0xFFFFFFFFu, "FFFFFFFF"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatAddress(value), text);
}

}  // namespace
}  // namespace vantori
