/*
 * Pins down the exact bytes of commands in the MODBUS-RTU, RS232 and RS485 modes, and which pairs
 * of command and mode have no frame. A case's parameters go through BuildCommand, which returns an
 * optional payload without header or checksum, and then through BuildFrame, which completes it for
 * the wire. Expected bytes are written as hex text and parsed by Bytes. Further tests look at the
 * payload itself, chiefly where the number given to ShowValue decides between a short and a long
 * form.
 */
#include <gtest/gtest.h>

#include "protocol/CommandSet.h"
#include "protocol/Settings.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace vantori {
namespace {

using test::Bytes;

// The members stand in the order of the brace lists in the tables below, so reordering them here
// means reordering every row.
struct CommandCase {
    Command command;
    InterfaceMode mode;
    CommandParams params;
    std::string frame;  // the complete frame on the wire
};

// Sets the address alone and leaves the other parameters at their defaults; the helpers below
// start from it.
CommandParams At(uint8_t address) {
    CommandParams p;
    p.address = address;
    return p;
}
// For the commands that carry a single code. The RS232 cases pass address 0, which does not show
// up in their frames.
CommandParams Code(uint8_t address, uint8_t code) {
    CommandParams p = At(address);
    p.code = code;
    return p;
}
// Signed, since ShowValue also takes negative numbers: -1999 goes out in two's complement as
// 0xF831.
CommandParams Value(uint8_t address, int32_t value) {
    CommandParams p = At(address);
    p.value = value;
    return p;
}
// The first argument is the current address and fills the frame's address field; the second
// travels as data. NewAddress(1, 2) gives 01 06 00 00 00 02 in MODBUS-RTU.
CommandParams NewAddress(uint8_t address, uint8_t newAddress) {
    CommandParams p = At(address);
    p.newAddress = newAddress;
    return p;
}

// Empty because the cases share no setup; TEST_P still needs a fixture class to take its parameter
// from.
class CommandFrameTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandFrameTest, Bytes) {
    const auto& c = GetParam();
    const auto payload = BuildCommand(c.command, c.mode, c.params);
    // Fatal, because the checks after it dereference the optional.
    ASSERT_TRUE(payload.has_value());
    // RS232 and RS485 share one frame kind. They differ in the payload, where RS485 puts the
    // address and 80 after the command byte.
    EXPECT_EQ(payload->kind,
              c.mode == InterfaceMode::MODE_MODBUS ? FrameKind::Modbus : FrameKind::Varno);
    // In a VARNO frame AA 55 stands before the payload and the 16-bit byte sum after it, high byte
    // first. The sum leaves out AA 55: for 04 F4 01 80 it is 0x0179, sent as 01 79. In MODBUS-RTU
    // the CRC follows the payload, low byte first.
    EXPECT_EQ(BuildFrame(*payload), Bytes(c.frame));
}

// Every frame the meters' documentation gives, and the remaining combinations of command
// and mode with the sums and CRCs worked out by hand or by the bitwise CRC.
INSTANTIATE_TEST_SUITE_P(
    Documented, CommandFrameTest,
    testing::Values(
        CommandCase{Command::RequestData, InterfaceMode::MODE_RS232, {}, "AA 55 02 F1 00 F3"},
        CommandCase{Command::StopData, InterfaceMode::MODE_RS232, {}, "AA 55 02 F2 00 F4"},
        CommandCase{Command::GetInfo, InterfaceMode::MODE_RS232, {}, "AA 55 02 F4 00 F6"},
        CommandCase{Command::GetInfo, InterfaceMode::MODE_RS485, At(1), "AA 55 04 F4 01 80 01 79"},
        CommandCase{Command::GetInfo, InterfaceMode::MODE_MODBUS, At(1), "01 03 00 01 00 03 54 0B"},
        CommandCase{Command::ScanData, InterfaceMode::MODE_RS232, {}, "AA 55 02 FE 01 00"},
        CommandCase{Command::ScanData, InterfaceMode::MODE_RS485, At(1), "AA 55 04 FE 01 80 01 83"},
        CommandCase{Command::ScanData, InterfaceMode::MODE_MODBUS, At(1),
                    "01 03 00 00 00 01 84 0A"},
        CommandCase{Command::ChangeAddress, InterfaceMode::MODE_RS485, NewAddress(1, 2),
                    "AA 55 05 FA 01 80 02 01 82"},
        CommandCase{Command::ChangeAddress, InterfaceMode::MODE_MODBUS, NewAddress(1, 2),
                    "01 06 00 00 00 02 08 0B"},
        CommandCase{Command::SetBaud, InterfaceMode::MODE_RS232, Code(0, 1),
                    "AA 55 03 F9 01 00 FD"},
        CommandCase{Command::SetBaud, InterfaceMode::MODE_RS485, Code(1, 5),
                    "AA 55 05 F9 01 80 05 01 84"},
        CommandCase{Command::SetRate, InterfaceMode::MODE_RS485, Code(1, 1),
                    "AA 55 05 F8 01 80 01 01 7F"},
        CommandCase{Command::SetRate, InterfaceMode::MODE_MODBUS, Code(1, 5),
                    "01 06 00 03 00 05 B9 C9"},
        CommandCase{Command::SetPoint, InterfaceMode::MODE_RS232, Code(0, 1),
                    "AA 55 03 F7 01 00 FB"},
        CommandCase{Command::SetRange, InterfaceMode::MODE_RS232, Code(0, 0xED),
                    "AA 55 03 A1 ED 01 91"},
        CommandCase{Command::SetRange, InterfaceMode::MODE_MODBUS, Code(1, 0xB6),
                    "01 06 00 04 00 B6 49 BD"},
        CommandCase{Command::ShowValue, InterfaceMode::MODE_MODBUS, Value(1, 1000),
                    "01 06 00 10 03 E8 88 B1"},
        CommandCase{Command::ShowValue, InterfaceMode::MODE_MODBUS, Value(1, 50000),
                    "01 10 00 10 00 02 04 C3 50 00 00 CE F6"},
        CommandCase{Command::ShowValue, InterfaceMode::MODE_MODBUS, Value(1, -5000),
                    "01 10 00 10 00 02 04 EC 78 FF FF 47 9A"},
        CommandCase{Command::ShowValue, InterfaceMode::MODE_RS232, Value(0, 1000),
                    "AA 55 04 A0 E8 03 01 8F"},
        CommandCase{Command::ShowValue, InterfaceMode::MODE_RS232, Value(0, -1999),
                    "AA 55 04 A0 31 F8 01 CD"},
        CommandCase{Command::ShowValue, InterfaceMode::MODE_RS232, Value(0, 10000),
                    "AA 55 06 A0 10 27 00 00 00 DD"},
        CommandCase{Command::ShowValue, InterfaceMode::MODE_RS485, Value(1, 50000),
                    "AA 55 08 A0 01 80 50 C3 00 00 02 3C"}));

// VARNO values go out low byte first. -2000 no longer fits the short form, so it takes four bytes,
// 30 F8 FF FF; together with 06 and A0 they add up to 0x03CC.
INSTANTIATE_TEST_SUITE_P(
    Remaining, CommandFrameTest,
    testing::Values(CommandCase{Command::SetRange, InterfaceMode::MODE_RS485, Code(7, 0xB4),
                                "AA 55 05 A1 07 80 B4 01 E1"},
                    CommandCase{Command::SetRate, InterfaceMode::MODE_RS232, Code(0, 3),
                                "AA 55 03 F8 03 00 FE"},
                    CommandCase{Command::SetPoint, InterfaceMode::MODE_RS485, Code(100, 5),
                                "AA 55 05 F7 64 80 05 01 E5"},
                    CommandCase{Command::ShowValue, InterfaceMode::MODE_RS485, Value(1, -1999),
                                "AA 55 06 A0 01 80 31 F8 02 50"},
                    CommandCase{Command::ShowValue, InterfaceMode::MODE_RS232, Value(0, -2000),
                                "AA 55 06 A0 30 F8 FF FF 03 CC"}));

// MODBUS-RTU requests without a documented frame: the request bytes, with the CRC checked
// against the bitwise definition.
TEST(CommandSet, RemainingModbusRequests) {
    // Long MODBUS-RTU values go out low word first, with the high byte first within each word:
    // 99999 is 0x0001869F and becomes 86 9F 00 01. The 04 before it counts these data bytes.
    const std::tuple<Command, CommandParams, std::string> cases[] = {
        {Command::SetPoint, Code(0xF7, 2), "F7 06 00 05 00 02"},
        {Command::SetBaud, Code(1, 3), "01 06 00 01 00 03"},
        {Command::ShowValue, Value(1, -1999), "01 06 00 10 F8 31"},
        {Command::ShowValue, Value(1, 9999), "01 06 00 10 27 0F"},
        {Command::ShowValue, Value(0x10, 99999), "10 10 00 10 00 02 04 86 9F 00 01"},
        {Command::ShowValue, Value(1, -19999), "01 10 00 10 00 02 04 B1 E1 FF FF"},
        {Command::GetInfo, At(0xF7), "F7 03 00 01 00 03"},
    };
    for (const auto& [command, params, request] : cases) {
        const auto payload = BuildCommand(command, InterfaceMode::MODE_MODBUS, params);
        ASSERT_TRUE(payload);
        // The payload has to end before the CRC, which BuildFrame adds.
        EXPECT_EQ(payload->bytes, Bytes(request)) << request;
        auto expected = Bytes(request);
        // Appends in place, so expected starts as the bare request and ends as the whole frame.
        test::AppendBitwiseCrc(expected);
        EXPECT_EQ(BuildFrame(*payload), expected) << request;
    }
}

TEST(CommandSet, CommandsWithoutAFrameInAMode) {
    const std::pair<Command, InterfaceMode> none[] = {
        {Command::RequestData, InterfaceMode::MODE_RS485},
        {Command::RequestData, InterfaceMode::MODE_MODBUS},
        {Command::StopData, InterfaceMode::MODE_RS485},
        {Command::StopData, InterfaceMode::MODE_MODBUS},
        {Command::ChangeAddress, InterfaceMode::MODE_RS232},
    };
    for (const auto& [command, mode] : none) {
        // An address is filled in, so a missing frame comes from the pair of command and mode, not
        // from an unset address.
        EXPECT_FALSE(BuildCommand(command, mode, At(1)).has_value())
            << static_cast<int>(command) << " in mode " << mode;
    }
}

// The first payload byte counts the whole payload, itself included. Values from -1999 to 9999 take
// two bytes: with length and command that makes 4 in RS232, and the two address bytes make it 6 in
// RS485. One step outside either limit the value takes four bytes and the length grows by 2. A
// length of 6 occurs in both modes, so it tells the forms apart only within one mode.
TEST(CommandSet, BodyLengthByteTellsTheValueFormsApart) {
    const std::tuple<InterfaceMode, int32_t, uint8_t> cases[] = {
        {InterfaceMode::MODE_RS232, 9999, 4},  {InterfaceMode::MODE_RS232, -1999, 4},
        {InterfaceMode::MODE_RS232, 10000, 6}, {InterfaceMode::MODE_RS232, -2000, 6},
        {InterfaceMode::MODE_RS485, 9999, 6},  {InterfaceMode::MODE_RS485, -1999, 6},
        {InterfaceMode::MODE_RS485, 10000, 8}, {InterfaceMode::MODE_RS485, -2000, 8},
    };
    for (const auto& [mode, value, length] : cases) {
        const auto payload = BuildCommand(Command::ShowValue, mode, Value(1, value));
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->bytes[0], length) << value;
        EXPECT_EQ(payload->bytes.size(), length) << value;
    }
    // MODBUS-RTU switches at the same upper limit, but shows it in the function code, the byte
    // after the address: 06 writes one register, 10 several.
    EXPECT_EQ(
        BuildCommand(Command::ShowValue, InterfaceMode::MODE_MODBUS, Value(1, 9999))->bytes[1],
        0x06);
    EXPECT_EQ(
        BuildCommand(Command::ShowValue, InterfaceMode::MODE_MODBUS, Value(1, 10000))->bytes[1],
        0x10);
}

}  // namespace
}  // namespace vantori
