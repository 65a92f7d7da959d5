/*
 * Checks both directions of the VARNO body format as the meter side sees it. Hand-written bodies
 * go through the decoder first, good ones and near misses. Then bodies built by the command set
 * are decoded and compared with what went in. Reply bodies are built, framed and fed to the
 * window's own recognizer, so builder and recognizer must agree on address and length limits.
 */
#include "protocol/VarnoRequest.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/Frame.h"
#include "protocol/HexText.h"
#include "protocol/ReplyRecognizer.h"
#include "protocol/Settings.h"
#include "support/ByteList.h"

namespace vantori {
namespace {

using test::Bytes;

// One row of the decoder table. `body` and `params` are hex text that `Bytes` turns into byte
// values. A refused row has `command` empty, and its `address` and `params` are then not looked
// at.
struct DecodeCase {
    const char* name;
    InterfaceMode mode;
    const char* body;
    std::optional<Command> command;  // nullopt: refused
    int address;                     // -1: none
    const char* params;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class VarnoRequestDecode : public testing::TestWithParam<DecodeCase> {};

// A body starts with its own length, counting that byte, then the command code. In RS485 mode the
// address and the marker 80 follow. So "05 FA 01 80 07" is 5 bytes long, carries code FA, address
// 1, and leaves 07 as the parameter.
TEST_P(VarnoRequestDecode, ReadsCommandAddressAndParameters) {
    const DecodeCase& c = GetParam();
    const auto got = DecodeVarnoRequest(Bytes(c.body), c.mode);
    // Fatal on purpose: past this point `got` and `c.command` are either both set or both empty,
    // so one early return covers both dereferences below.
    ASSERT_EQ(got.has_value(), c.command.has_value());
    if (!got)
        return;
    EXPECT_EQ(got->command, *c.command);
    EXPECT_EQ(got->address.has_value(), c.address >= 0);
    if (c.address >= 0) {
        EXPECT_EQ(*got->address, c.address);
    }
    EXPECT_EQ(got->params, Bytes(c.params));
}

// Bodies from the command table's examples, and near misses of them.
INSTANTIATE_TEST_SUITE_P(
    Table, VarnoRequestDecode,
    testing::Values(
        DecodeCase{"GetInfoPlain", InterfaceMode::MODE_RS232, "02 F4", Command::GetInfo, -1, ""},
        DecodeCase{"GetInfoAddressed", InterfaceMode::MODE_RS485, "04 F4 05 80", Command::GetInfo,
                   5, ""},
        DecodeCase{"RequestData", InterfaceMode::MODE_RS232, "02 F1", Command::RequestData, -1, ""},
        DecodeCase{"StopData", InterfaceMode::MODE_RS232, "02 F2", Command::StopData, -1, ""},
        DecodeCase{"ChangeAddress", InterfaceMode::MODE_RS485, "05 FA 01 80 07",
                   Command::ChangeAddress, 1, "07"},
        DecodeCase{"SetBaud", InterfaceMode::MODE_RS232, "03 F9 01", Command::SetBaud, -1, "01"},
        DecodeCase{"ShowValueShort", InterfaceMode::MODE_RS232, "04 A0 E8 03", Command::ShowValue,
                   -1, "E8 03"},
        DecodeCase{"ShowValueLong", InterfaceMode::MODE_RS485, "08 A0 01 80 50 C3 00 00",
                   Command::ShowValue, 1, "50 C3 00 00"},
        DecodeCase{"MarkerMissing", InterfaceMode::MODE_RS485, "04 F4 05 81", std::nullopt, -1, ""},
        DecodeCase{"ExtraParameter", InterfaceMode::MODE_RS232, "03 F4 00", std::nullopt, -1, ""},
        DecodeCase{"MissingParameter", InterfaceMode::MODE_RS232, "02 A1", std::nullopt, -1, ""},
        DecodeCase{"ThreeValueBytes", InterfaceMode::MODE_RS232, "05 A0 01 02 03", std::nullopt, -1,
                   ""},
        DecodeCase{"ReplyCodeIsNoRequest", InterfaceMode::MODE_RS232, "02 F3", std::nullopt, -1,
                   ""},
        DecodeCase{"LengthDisagrees", InterfaceMode::MODE_RS232, "03 F4", std::nullopt, -1, ""},
        DecodeCase{"Empty", InterfaceMode::MODE_RS232, "", std::nullopt, -1, ""},
        DecodeCase{"NotAVarnoMode", InterfaceMode::MODE_MODBUS, "02 F4", std::nullopt, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever the command set builds, the meter side reads back: the two can never drift apart.
// Each command's VARNO code is written out as the simulator's reply table in tools/README.md
// lists it, not read from the command table the code builds from.
TEST(VarnoRequest, DecodesEveryBodyTheCommandSetBuilds) {
    // `code` repeats the expected byte by hand, so a wrong entry in the code's own table cannot
    // confirm itself.
    const struct {
        Command command;
        uint8_t code;
    } all[] = {
        {Command::RequestData, 0xF1}, {Command::StopData, 0xF2},      {Command::GetInfo, 0xF4},
        {Command::ScanData, 0xFE},    {Command::ChangeAddress, 0xFA}, {Command::SetRange, 0xA1},
        {Command::ShowValue, 0xA0},   {Command::SetRate, 0xF8},       {Command::SetPoint, 0xF7},
        {Command::SetBaud, 0xF9},
    };
    int decoded = 0;
    for (InterfaceMode mode : {InterfaceMode::MODE_RS232, InterfaceMode::MODE_RS485}) {
        for (const auto& c : all) {
            EXPECT_EQ(VarnoCode(c.command), c.code);
            // The values differ in size and sign. In the table above 1000 travels as two bytes, E8
            // 03, while 50000 does not fit a signed 16-bit number and takes four, 50 C3 00 00.
            for (int32_t value : {1000, -1999, 50000, kDisplayValueMin}) {
                CommandParams params{42, 7, 0xB6, value};
                const auto payload = BuildCommand(c.command, mode, params);
                if (!payload)
                    continue;
                const auto got = DecodeVarnoRequest(payload->bytes, mode);
                ASSERT_TRUE(got.has_value()) << FormatByteList(payload->bytes);
                EXPECT_EQ(got->command, c.command);
                EXPECT_EQ(payload->bytes[1], c.code);
                EXPECT_EQ(got->address.has_value(), mode == InterfaceMode::MODE_RS485);
                // Bytes before the parameters: length and code, plus address and marker in RS485
                // mode.
                const size_t head = mode == InterfaceMode::MODE_RS485 ? 4 : 2;
                EXPECT_EQ(got->params, std::vector<uint8_t>(payload->bytes.begin() + head,
                                                            payload->bytes.end()));
                ++decoded;
            }
        }
    }
    // Combinations that `BuildCommand` turns down are skipped, so without this count the test
    // would pass even if it built nothing.
    EXPECT_GT(decoded, 0);
}

// The body is length, F3, address, then the data: 3 + 3 bytes gives the leading 06. A reply from
// another address is counted as invalid, not silently dropped.
TEST(VarnoRequest, ReplyBodyPassesTheWindowsRecognizerOnlyForItsAddress) {
    const uint8_t data[] = {0xF4, 0x56, 0x01};
    const auto body = BuildVarnoReplyBody(5, data);
    EXPECT_EQ(body, Bytes("06 F3 05 F4 56 01"));
    const auto frame = BuildVarnoFrame(body);
    for (int expected : {5, 6}) {
        ReplyRecognizer recognizer;
        recognizer.SetExpectedAddress(static_cast<uint8_t>(expected));
        const auto counts = recognizer.Feed(frame, InterfaceMode::MODE_RS485);
        EXPECT_EQ(counts.valid, expected == 5 ? 1u : 0u);
        EXPECT_EQ(counts.invalid, expected == 5 ? 0u : 1u);
    }
}

TEST(VarnoRequest, ReplyBodyIsCutToTheLongestReplyThatCompletes) {
    // Cut to the longest reply the window's recognizer still completes as valid.
    for (const size_t size : {250u, 251u, 300u}) {
        // Three bytes precede the data, so 250 bytes fill the 253 limit exactly, 251 is the first
        // size to be cut, and 300 is well past it.
        const std::vector<uint8_t> data(size, 0x11);
        const auto body = BuildVarnoReplyBody(1, data);
        EXPECT_EQ(body.size(), 253u) << size;
        // The length byte must describe the body after the cut, or the recognizer would wait for
        // bytes that never come.
        EXPECT_EQ(body[0], 253) << size;
        ReplyRecognizer recognizer;
        recognizer.SetExpectedAddress(1);
        EXPECT_EQ(recognizer.Feed(BuildVarnoFrame(body), InterfaceMode::MODE_RS485).valid, 1u)
            << size;
    }
}

}  // namespace
}  // namespace vantori
