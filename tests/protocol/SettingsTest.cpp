/*
 * Checks the step from what a user picks or types to the codes and bytes sent to a meter. The
 * first tests cover list choices: radio buttons, the range list, and the limits and stepping of
 * the display value. The rest follow a typed byte list through BuildCustomCommand, which parses
 * the text, applies the rule of the mode and returns a status, a payload and an account of what it
 * left out or did not read. BuildFrame then adds header and sum, or the CRC, to that payload.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/Settings.h"
#include "support/ByteList.h"

namespace vantori {
namespace {

using test::Bytes;

// Rate and point codes are the index plus 1, while baud codes run the other way, 5 minus the
// index: index 1 gives 2, 2 and 4.
TEST(RadioCodes, ByIndex) {
    const std::tuple<int, int, int, int> cases[] = {
        // index, r, p, b
        {0, 1, 1, 5}, {1, 2, 2, 4}, {2, 3, 3, 3}, {3, 4, 4, 2}, {4, 5, 5, 1},
    };
    for (const auto& [index, r, p, b] : cases) {
        EXPECT_EQ(RateCode(index), r);
        EXPECT_EQ(PointCode(index), p);
        EXPECT_EQ(BaudCode(index), b);
    }
    // -1 and 5 lie just outside the five buttons. The functions return an empty optional there,
    // not a code that could be sent by mistake.
    for (int bad : {-1, 5, 100}) {
        EXPECT_FALSE(RateCode(bad));
        EXPECT_FALSE(PointCode(bad));
        EXPECT_FALSE(BaudCode(bad));
    }
}

// The range list as the meters' documentation tables it: list index, item, code. Written out
// from that table, not from the code's array; the codes are a lookup, not a rule.
TEST(RangeList, FixedCodesInListOrder) {
    const struct {
        int index;
        const char* item;
        uint8_t code;
    } documented[] = {
        // clang-format off
        {0, ".AUTO", 0x00},
        {1, "F.2K", 0x01},
        {2, "F.20K", 0x02},
        {3, "F.200K", 0x03},
        {4, "F.2000K", 0x04},
        {5, "I.10A", 0xB6},
        {6, "I.20A", 0xBE},
        {7, "I.30A", 0xB7},
        {8, "I.40A", 0xB8},
        {9, "I.50A", 0xB9},
        {10, "I.60A", 0xBA},
        {11, "I.75A", 0xBB},
        {12, "I.80A", 0xBC},
        {13, "I.100A", 0xB5},
        {14, "I.150A", 0xBD},
        {15, "I.200A", 0xBF},
        {16, "I.300A", 0xB4},
        {17, "I.400A", 0xB3},
        {18, "I.500A", 0xB2},
        {19, "I.600A", 0xB1},
        {20, "I.750A", 0xB0},
        {21, "I.800A", 0xAF},
        {22, "I.1000A", 0xAD},
        {23, "I.1500A", 0xAE},
        {24, "I.2000A", 0xED},
        // clang-format on
    };
    // Stops the test if the sizes differ: the loop indexes kRangeItems by the table's rows, and an
    // extra item in the code would otherwise go unnoticed.
    ASSERT_EQ(kRangeItems.size(), std::size(documented));
    for (const auto& row : documented) {
        const auto at = static_cast<size_t>(row.index);
        EXPECT_EQ(kRangeItems[at].name, row.item) << row.index;
        EXPECT_EQ(kRangeItems[at].code, row.code) << row.index;
        EXPECT_EQ(RangeCode(row.index), row.code) << row.index;
        // The way back from name to index has to agree with the list order too, so moving an item
        // means changing the table here as well.
        EXPECT_EQ(RangeIndexByName(row.item), row.index);
    }
    EXPECT_FALSE(RangeCode(-1));
    EXPECT_FALSE(RangeCode(25));
    // The whole name must match: "I.10" begins I.10A, I.100A and I.1000A, so a match by prefix
    // could pick the wrong range.
    EXPECT_FALSE(RangeIndexByName("I.10"));
}

TEST(DisplayValue, FormsAndSpin) {
    // 9999 and -1999 are the last values inside the short form, 10000 and -2000 the first ones
    // outside.
    EXPECT_TRUE(IsShortDisplayValue(9999));
    EXPECT_TRUE(IsShortDisplayValue(-1999));
    EXPECT_FALSE(IsShortDisplayValue(10000));
    EXPECT_FALSE(IsShortDisplayValue(-2000));

    // Value, change, result. A negative change counts up and a positive one down; zero counts up
    // as well, 5 to 6. Steps stop at 99999 and -19999. A value already beyond them stays as it is
    // and is not pulled back to the limit: 123456 remains 123456.
    const std::tuple<int32_t, int, int32_t> steps[] = {
        {1000, -1, 1001},    {1000, 1, 999},       {99999, -1, 99999},
        {-19999, 1, -19999}, {123456, -1, 123456}, {-20005, 1, -20005},
        {99998, -1, 99999},  {-19998, 1, -19999},  {5, 0, 6},
    };
    for (const auto& [value, change, result] : steps) {
        EXPECT_EQ(StepDisplayValue(value, change), result) << value << " " << change;
    }
}

// In the VARNO modes the first byte is the length L: the first L bytes are kept, and fewer than L
// is refused, as with "05 F4". L = 0 still keeps the length byte itself. MODBUS has no such byte,
// so all the bytes read are kept. Parsing ends at a line break or at a word that is not hex, and
// what came before still counts: "12 GG 34" gives 12.
TEST(CustomCommand, PerMode) {
    struct Case {
        InterfaceMode mode;
        std::string text;
        CustomStatus status;
        std::string bytes;
    };
    const Case cases[] = {
        {InterfaceMode::MODE_RS232, "02 F4", CustomStatus::Ready, "02 F4"},
        {InterfaceMode::MODE_RS232, "01", CustomStatus::Ready, "01"},
        {InterfaceMode::MODE_RS232, "02 F4 99", CustomStatus::Ready, "02 F4"},
        {InterfaceMode::MODE_RS232, "02 F4\r\n02 FE", CustomStatus::Ready, "02 F4"},
        {InterfaceMode::MODE_RS485, "05 F8 01 80 01", CustomStatus::Ready, "05 F8 01 80 01"},
        {InterfaceMode::MODE_RS232, "00", CustomStatus::Ready, "00"},
        {InterfaceMode::MODE_RS232, "00 F4", CustomStatus::Ready, "00"},
        {InterfaceMode::MODE_MODBUS, "01 03 00 00 00 01", CustomStatus::Ready, "01 03 00 00 00 01"},
        {InterfaceMode::MODE_MODBUS, "05", CustomStatus::Ready, "05"},
        {InterfaceMode::MODE_RS232, "", CustomStatus::Empty, ""},
        {InterfaceMode::MODE_RS232, "xyz", CustomStatus::NotHex, ""},
        {InterfaceMode::MODE_MODBUS, "  ", CustomStatus::Empty, ""},
        {InterfaceMode::MODE_MODBUS, "\r\n01", CustomStatus::NotHex, ""},
        {InterfaceMode::MODE_MODBUS, "12 GG 34", CustomStatus::Ready, "12"},
        {InterfaceMode::MODE_RS232, "05 F4", CustomStatus::Refused, ""},
        {InterfaceMode::MODE_RS485, "FF", CustomStatus::Refused, ""},
    };
    for (const auto& c : cases) {
        const CustomCommand result = BuildCustomCommand(c.mode, c.text);
        EXPECT_EQ(result.status, c.status) << c.text;
        // A command that is not Ready must carry no bytes, so a caller that overlooks the status
        // has no partial command in hand.
        EXPECT_EQ(result.payload.bytes, Bytes(c.bytes)) << c.text;
        // The kind is compared only for a Ready command; the rows say nothing about it for the
        // others.
        if (c.status == CustomStatus::Ready) {
            EXPECT_EQ(result.payload.kind,
                      c.mode == InterfaceMode::MODE_MODBUS ? FrameKind::Modbus : FrameKind::Varno);
        }
    }
    // A refusal still reports the two numbers that explain it: five bytes promised, two given.
    const CustomCommand refused = BuildCustomCommand(InterfaceMode::MODE_RS232, "05 F4");
    EXPECT_EQ(refused.lengthByte, 5);
    EXPECT_EQ(refused.bytesGiven, 2);
}

// `count` bytes as a byte list: `first`, then `fill` repeated.
std::string ByteRun(const std::string& first, const std::string& fill, size_t count) {
    std::string text = first;
    for (size_t i = Bytes(first).size(); i < count; ++i)
        text += " " + fill;
    return text;
}

// What a custom command leaves out or refuses beyond what one frame carries: VARNO keeps its
// first L bytes and counts the rest; a MODBUS-RTU request longer than 254 bytes (256 with its
// CRC) is refused whole.
TEST(CustomCommand, CountsBytesLeftOutAndRefusesTooLongRequests) {
    struct Case {
        InterfaceMode mode;
        std::string text;
        CustomStatus status;
        int bytesGiven;
        int bytesLeftOut;
        size_t payloadSize;
    };
    // For a Ready row, bytes given are bytes kept plus bytes left out: FF promises 255, so of 300
    // the last 45 are left out. "00 F4" keeps one byte and leaves out one. Refused and TooLong
    // rows have an empty payload and report 0 left out, since nothing was cut from a command that
    // is not sent. The rows of 254 and 255 bytes sit on both sides of the MODBUS limit.
    const Case cases[] = {
        {InterfaceMode::MODE_RS232, "02 F4", CustomStatus::Ready, 2, 0, 2},
        {InterfaceMode::MODE_RS232, "02 F4 99", CustomStatus::Ready, 3, 1, 2},
        {InterfaceMode::MODE_RS232, "00", CustomStatus::Ready, 1, 0, 1},
        {InterfaceMode::MODE_RS232, "00 F4", CustomStatus::Ready, 2, 1, 1},
        {InterfaceMode::MODE_RS485, "04 F4 01 80 99 98", CustomStatus::Ready, 6, 2, 4},
        {InterfaceMode::MODE_RS232, ByteRun("02 F4", "99", 43000), CustomStatus::Ready, 43000,
         42998, 2},
        {InterfaceMode::MODE_RS232, ByteRun("FF", "01", 300), CustomStatus::Ready, 300, 45, 255},
        {InterfaceMode::MODE_RS232, "05 F4", CustomStatus::Refused, 2, 0, 0},
        {InterfaceMode::MODE_MODBUS, "01 03 00 00 00 01", CustomStatus::Ready, 6, 0, 6},
        {InterfaceMode::MODE_MODBUS, ByteRun("01", "00", 254), CustomStatus::Ready, 254, 0, 254},
        {InterfaceMode::MODE_MODBUS, ByteRun("01", "00", 255), CustomStatus::TooLong, 255, 0, 0},
        {InterfaceMode::MODE_MODBUS, ByteRun("01", "00", 43000), CustomStatus::TooLong, 43000, 0,
         0},
    };
    for (const auto& c : cases) {
        // Shortened because the longest texts run to 43000 bytes, about 129000 characters, and
        // would flood a failure message.
        SCOPED_TRACE(c.text.substr(0, 40));
        const CustomCommand result = BuildCustomCommand(c.mode, c.text);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.bytesGiven, c.bytesGiven);
        EXPECT_EQ(result.bytesLeftOut, c.bytesLeftOut);
        EXPECT_EQ(result.payload.bytes.size(), c.payloadSize);
    }
    // Pins the limit itself; changing it means changing the boundary rows above and the frame size
    // below.
    EXPECT_EQ(kCustomModbusMax, 254u);
    // The longest request accepted fills a whole RTU frame.
    EXPECT_EQ(
        BuildFrame(BuildCustomCommand(InterfaceMode::MODE_MODBUS, ByteRun("01", "00", 254)).payload)
            .size(),
        256u);
}

// What of the box's text the command did not read, and the word the parse stopped at; the
// positions are counted by hand in the texts.
TEST(CustomCommand, SaysWhatItDidNotRead) {
    // unreadFrom is the position in the text where reading stopped, unread the number of
    // characters from there to the end, and unreadToken the length of the word that stopped it, 0
    // at a line break.
    struct Case {
        InterfaceMode mode;
        std::string text;
        CustomStatus status;
        size_t unreadFrom;
        size_t unread;
        size_t unreadToken;
        bool atLineBreak;
    };
    // "12 GG 34" has eight characters and stops at position 3, so 5 are unread and the word is 2
    // long. A bad word is unread from its start: "01 1G" stops at 3, not at the G. The surplus 99
    // in "02 F4 99 zz" was read and then left out, so it is not part of the unread text. CR LF
    // counts as two characters, 7 unread against 6 with LF alone.
    const Case cases[] = {
        {InterfaceMode::MODE_MODBUS, "12 GG 34", CustomStatus::Ready, 3, 5, 2, false},
        {InterfaceMode::MODE_MODBUS, "01 03 0x10", CustomStatus::Ready, 6, 4, 4, false},
        {InterfaceMode::MODE_MODBUS, "01 1G", CustomStatus::Ready, 3, 2, 2, false},
        {InterfaceMode::MODE_RS232, "02 F4\r\n02 FE", CustomStatus::Ready, 5, 7, 0, true},
        {InterfaceMode::MODE_RS232, "02 F4\n02 FE", CustomStatus::Ready, 5, 6, 0, true},
        {InterfaceMode::MODE_RS232, "02 F4 99 zz\tyy", CustomStatus::Ready, 9, 5, 2, false},
        {InterfaceMode::MODE_RS232, "xyz 02 F4", CustomStatus::NotHex, 0, 9, 3, false},
        {InterfaceMode::MODE_RS485, "\n04 F4 01 80", CustomStatus::NotHex, 0, 12, 0, true},
        {InterfaceMode::MODE_RS232, "05 F4 G", CustomStatus::Refused, 6, 1, 1, false},
        {InterfaceMode::MODE_MODBUS, "01 03 00 00 00 01", CustomStatus::Ready, 0, 0, 0, false},
        {InterfaceMode::MODE_RS232, "   ", CustomStatus::Empty, 0, 0, 0, false},
        {InterfaceMode::MODE_RS232, "", CustomStatus::Empty, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CustomCommand result = BuildCustomCommand(c.mode, c.text);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.unreadFrom, c.unreadFrom);
        // unread tells whether something was left over, which unreadFrom cannot: it is 0 both for
        // text read to its end and for "xyz 02 F4", which stops at the first word.
        EXPECT_EQ(result.unread, c.unread);
        EXPECT_EQ(result.unreadToken, c.unreadToken);
        EXPECT_EQ(result.atLineBreak, c.atLineBreak);
    }
}

// Follows the text to the finished frame. VARNO puts AA 55 in front and the 16-bit sum of the kept
// bytes behind, high byte first: 02 + F4 = 00F6. Left-out bytes do not enter the sum, so "02 F4
// 99" gives the same frame as "02 F4". MODBUS adds only the CRC.
TEST(CustomCommand, FramesAsDocumented) {
    const std::tuple<InterfaceMode, std::string, std::string> cases[] = {
        {InterfaceMode::MODE_RS232, "02 F4", "AA 55 02 F4 00 F6"},
        {InterfaceMode::MODE_RS232, "01", "AA 55 01 00 01"},
        {InterfaceMode::MODE_RS232, "02 F4 99", "AA 55 02 F4 00 F6"},
        {InterfaceMode::MODE_RS232, "02 F4\r\n02 FE", "AA 55 02 F4 00 F6"},
        {InterfaceMode::MODE_MODBUS, "01 03 00 00 00 01", "01 03 00 00 00 01 84 0A"},
    };
    for (const auto& [mode, text, frame] : cases) {
        EXPECT_EQ(BuildFrame(BuildCustomCommand(mode, text).payload), Bytes(frame)) << text;
    }
}

}  // namespace
}  // namespace vantori
