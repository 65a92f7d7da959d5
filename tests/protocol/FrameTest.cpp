/*
 * Compares built frames with complete expected byte lists, for both protocols. A VARNO body opens
 * with a length L that counts itself, and its frame is AA 55, the L body bytes and their 16-bit
 * sum, high byte first. A Modbus frame is the request followed by its CRC.
 */
#include <gtest/gtest.h>

#include "protocol/Frame.h"
#include "protocol/HexText.h"
#include "support/ByteList.h"

namespace vantori {
namespace {

using test::Bytes;

TEST(VarnoFrame, Examples) {
    // 04 + F4 + 01 + 80 is 0x179, sent as 01 79. An L of 00 takes no bytes, not even itself, and
    // 99 lies past L = 2, so it is dropped.
    const std::pair<std::string, std::string> cases[] = {
        {"02 F4", "AA 55 02 F4 00 F6"},
        {"02 FE", "AA 55 02 FE 01 00"},
        {"04 F4 01 80", "AA 55 04 F4 01 80 01 79"},
        {"00", "AA 55 00 00"},
        {"00 F4 01", "AA 55 00 00"},
        {"01", "AA 55 01 00 01"},
        {"02 F4 99", "AA 55 02 F4 00 F6"},
    };
    for (const auto& [body, frame] : cases) {
        EXPECT_EQ(BuildVarnoFrame(Bytes(body)), Bytes(frame)) << body;
    }
    EXPECT_EQ(FormatByteList(BuildVarnoFrame(Bytes("02 F4"))), "AA 55 02 F4 00 F6 ");
}

TEST(VarnoFrame, ReadsNothingPastTheGivenBytes) {
    EXPECT_TRUE(BuildVarnoFrame(Bytes("05 F4 01")).empty());
    EXPECT_TRUE(BuildVarnoFrame({}).empty());
    const auto full = Bytes("FF");
    EXPECT_TRUE(BuildVarnoFrame(full).empty());
}

TEST(VarnoFrame, LongestBody) {
    std::vector<uint8_t> body(255, 0xFF);
    const auto frame = BuildVarnoFrame(body);
    ASSERT_EQ(frame.size(), 259u);
    // 255 x 255 is 65025 (0xFE01), so the 16-bit sum does not wrap even here.
    const uint16_t sum = 255 * 0xFF;
    EXPECT_EQ(frame[257], sum >> 8);
    EXPECT_EQ(frame[258], sum & 0xFF);
}

TEST(ModbusFrame, AppendsTheCrcLowByteFirst) {
    const std::pair<std::string, std::string> cases[] = {
        {"01 03 00 01 00 03", "01 03 00 01 00 03 54 0B"},
        {"01 06 00 10 03 E8", "01 06 00 10 03 E8 88 B1"},
        {"00 03 00 01 00 03", "00 03 00 01 00 03 55 DA"},
        {"01 03 00 00 00 01", "01 03 00 00 00 01 84 0A"},
    };
    for (const auto& [request, frame] : cases) {
        auto bytes = Bytes(request);
        AppendModbusCrc(bytes);
        EXPECT_EQ(bytes, Bytes(frame)) << request;
        EXPECT_EQ(BuildFrame({FrameKind::Modbus, Bytes(request)}), Bytes(frame));
    }
}

}  // namespace
}  // namespace vantori
