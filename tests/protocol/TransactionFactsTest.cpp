/*
 * Checks what can be read from a finished transaction without asking the meter again: whether
 * bytes form a whole frame, which command and registers a request stands for, which address
 * answered, and whether the meter's address has changed. The tests are tables of hand-written
 * frames, and the same bytes can give another result under another interface mode. Requests are
 * judged on their own, while the address facts also depend on the reply and its verdict. Where a
 * frame does not support a fact, the expected result is an empty optional.
 */
#include <gtest/gtest.h>

#include "protocol/TransactionFacts.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace vantori {
namespace {

using test::Bytes;
using test::BytesWithCrc;

// A frame is whole when its length and its checksum both fit the mode, with nothing missing and
// nothing left over.
TEST(TransactionFacts, WholeFramesOfTheMode) {
    // In the AA 55 frames the length byte counts itself and the body, but not AA 55 or the two sum
    // bytes. Length 02 therefore means 2 + 2 + 2 = 6 bytes, with 02 + F4 = 00F6 as the sum. Length
    // 04 means 8 bytes, with 04 + F4 + 05 + 80 = 017D. A length of 00 could not even count itself
    // and is refused.
    const std::tuple<InterfaceMode, std::vector<uint8_t>, bool> cases[] = {
        {InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00 F6"), true},
        {InterfaceMode::MODE_RS485, Bytes("AA 55 04 F4 05 80 01 7D"), true},
        {InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00 F7"), false},  // sum off by one
        {InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00 F6 00"),
         false},                                                      // a byte more than L says
        {InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00"), false},  // cut short
        {InterfaceMode::MODE_RS232, Bytes("AA 55 00 00 00"), false},
        {InterfaceMode::MODE_RS232, Bytes("41 42 43"), false},  // text from the send box
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 03 00 01 00 03"), true},
        {InterfaceMode::MODE_MODBUS, Bytes("05 03 00 01 00 03 00 00"), false},
        {InterfaceMode::MODE_MODBUS, Bytes("AA 55 02 F4 00 F6"),
         false},  // a VARNO frame in MODBUS-RTU mode
        {InterfaceMode::MODE_RS232, BytesWithCrc("05 03 00 01 00 03"), false},
    };
    // The mode and the byte count are printed because the rows have no names.
    for (const auto& [mode, bytes, whole] : cases)
        EXPECT_EQ(IsWholeFrame(bytes, mode), whole) << mode << " " << bytes.size();
}

// Builds a transaction from the four fields these tests vary and leaves the others at their
// defaults. A test that needs times or a label must set them itself.
Transaction WithVerdict(InterfaceMode mode, std::vector<uint8_t> request,
                        std::vector<uint8_t> reply, Verdict verdict) {
    Transaction t;
    t.mode = mode;
    t.request = std::move(request);
    t.reply = std::move(reply);
    t.verdict = verdict;
    return t;
}

// The new address is reported only if the request was a change of address and the reply proves
// that it was accepted. Reporting it after a timeout or an exception would have the program talk
// to an address the meter never took.
TEST(TransactionFacts, AddressChangedOnlyWhenTheMeterAccepted) {
    // Function 06 writes 0x0034 to register 0. A MODBUS device confirms such a write by echoing
    // the request, so the same bytes serve as the reply in the accepted row.
    const auto modbusChange = BytesWithCrc("01 06 00 00 00 34");
    // RS485 change of address 5 -> 9: body 05 FA 05 80 09, sum 0x018D.
    const auto varnoChange = Bytes("AA 55 05 FA 05 80 09 01 8D");
    // The refused row answers 01 86 03: 86 is function 06 with the high bit set, which marks an
    // exception. In the RS485 rows the accepted change gives 9, the last body byte before the sum.
    // The last row is valid too, but its request has code F4 instead of FA, so nothing moved.
    const std::tuple<Transaction, std::optional<uint8_t>> cases[] = {
        {WithVerdict(InterfaceMode::MODE_MODBUS, modbusChange, modbusChange, Verdict::Valid), 0x34},
        {WithVerdict(InterfaceMode::MODE_MODBUS, modbusChange, {}, Verdict::NoReply), std::nullopt},
        {WithVerdict(InterfaceMode::MODE_MODBUS, modbusChange, BytesWithCrc("01 86 03"),
                     Verdict::Exception),
         std::nullopt},
        // A write of another register is no change of address.
        {WithVerdict(InterfaceMode::MODE_MODBUS, BytesWithCrc("01 06 00 04 00 34"),
                     BytesWithCrc("01 06 00 04 00 34"), Verdict::Valid),
         std::nullopt},
        {WithVerdict(InterfaceMode::MODE_RS485, varnoChange, Bytes("AA 55 04 F3 05 FA 01 F6"),
                     Verdict::Valid),
         9},
        {WithVerdict(InterfaceMode::MODE_RS485, varnoChange, {}, Verdict::NoReply), std::nullopt},
        {WithVerdict(InterfaceMode::MODE_RS485, Bytes("AA 55 04 F4 05 80 01 7D"),
                     Bytes("AA 55 04 F3 05 11 01 0D"), Verdict::Valid),
         std::nullopt},
    };
    for (const auto& [t, moved] : cases)
        EXPECT_EQ(AddressChangedBy(t), moved) << t.mode << " " << t.request.size();
}

// The address comes from the reply, not the request, which is left empty here. MODBUS has it in
// the first byte, RS485 in the byte after the code, so AA 55 04 F3 07 gives 7.
TEST(TransactionFacts, WhoAnswered) {
    EXPECT_EQ(ReplyAddress(WithVerdict(InterfaceMode::MODE_MODBUS, {},
                                       BytesWithCrc("05 03 06 00 05 56 01 00 01"), Verdict::Valid)),
              0x05);
    EXPECT_EQ(ReplyAddress(WithVerdict(InterfaceMode::MODE_RS485, {},
                                       Bytes("AA 55 04 F3 07 11 01 0F"), Verdict::Valid)),
              7);
    // The sum should be 010F. With a failed checksum the address byte may be damaged as well, so
    // no address is given.
    EXPECT_EQ(ReplyAddress(WithVerdict(InterfaceMode::MODE_RS485, {},
                                       Bytes("AA 55 04 F3 07 11 01 0E"), Verdict::BadSum)),
              std::nullopt);
    // The very bytes that named meter 7 under RS485 name none under RS232: the mode decides, not
    // the look of the frame.
    EXPECT_EQ(ReplyAddress(WithVerdict(InterfaceMode::MODE_RS232, {},
                                       Bytes("AA 55 04 F3 07 11 01 0F"), Verdict::Valid)),
              std::nullopt);
}

// Frames as the command panel sends them, written out by hand.
TEST(TransactionFacts, TheCommandARequestIs) {
    // In MODBUS a command is recognised by function, register and count together. One register
    // read from 0 is ScanData, but six from 0 are not. Three registers from 1 are GetInfo, but one
    // is not. SetRange is function 06 on register 4, so function 10 on the same register does not
    // count, and ShowValue needs both registers from 0x10.
    const std::tuple<InterfaceMode, std::vector<uint8_t>, std::optional<Command>> cases[] = {
        {InterfaceMode::MODE_RS232, Bytes("AA 55 02 F1 00 F3"), Command::RequestData},
        {InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00 F6"), Command::GetInfo},
        {InterfaceMode::MODE_RS485, Bytes("AA 55 04 F4 05 80 01 7D"), Command::GetInfo},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 03 00 01 00 03"), Command::GetInfo},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 03 00 00 00 01"), Command::ScanData},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 06 00 00 00 34"), Command::ChangeAddress},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 06 00 04 00 02"), Command::SetRange},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 10 00 10 00 02 04 00 00 03 E8"),
         Command::ShowValue},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 03 00 07 00 01"),
         std::nullopt},  // a register of no command
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 04 00 00 00 01"),
         std::nullopt},  // input registers
        // The register tab's reads and writes of a command's register are not that command.
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 03 00 00 00 06"), std::nullopt},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 03 00 01 00 01"), std::nullopt},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 10 00 04 00 02 04 00 02 00 03"),
         std::nullopt},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 10 00 10 00 01 02 03 E8"), std::nullopt},
        {InterfaceMode::MODE_RS232, Bytes("AA 55 02 33 00 35"),
         std::nullopt},  // a code of no command
        {InterfaceMode::MODE_RS232, Bytes("41 42"), std::nullopt},
    };
    // The reply is empty and the verdict NoReply in each row, so the command must be found from
    // the request alone.
    for (const auto& [mode, request, command] : cases)
        EXPECT_EQ(CommandOfRequest(WithVerdict(mode, request, {}, Verdict::NoReply)), command)
            << mode << " " << request.size();
}

TEST(TransactionFacts, TheRegistersARequestAccesses) {
    // The expected values are function, first register and count. 01 2C is 300 and 00 7D is 125.
    // Function 06 has no count field: its last two bytes are the value, so 12 34 still means one
    // register. Function 10 must carry two bytes per register, so 2 registers need a byte count of
    // 04. A count of zero, function 2B, a wrong checksum and the RS232 mode all give no access.
    const std::tuple<InterfaceMode, std::vector<uint8_t>, std::optional<RegisterAccess>> cases[] = {
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 03 00 00 00 06"), RegisterAccess{3, 0, 6}},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 04 01 2C 00 7D"),
         RegisterAccess{4, 300, 125}},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 06 FF FF 12 34"),
         RegisterAccess{6, 0xFFFF, 1}},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 10 00 10 00 02 04 00 00 03 E8"),
         RegisterAccess{0x10, 0x10, 2}},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 03 00 00 00 00"), std::nullopt},
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 10 00 10 00 02 02 00 00"),
         std::nullopt},  // byte count short of the registers
        {InterfaceMode::MODE_MODBUS, BytesWithCrc("05 2B 0E 01 00"), std::nullopt},
        {InterfaceMode::MODE_MODBUS, Bytes("05 03 00 00 00 06 00 00"), std::nullopt},
        {InterfaceMode::MODE_RS232, BytesWithCrc("05 03 00 00 00 06"), std::nullopt},
    };
    for (const auto& [mode, request, access] : cases)
        EXPECT_EQ(RegisterAccessOf(WithVerdict(mode, request, {}, Verdict::NoReply)), access)
            << mode << " " << request.size();
}

}  // namespace
}  // namespace vantori
