/*
 * Replays received bytes, cut into chunks, into a judge that knows the request sent, and checks
 * its verdict and wording. Each feed may settle the matter; if none does, the timeout call decides
 * from what has arrived. The difficult part is the echo of the request, which some lines return
 * ahead of the reply and which can be byte for byte the same as a genuine MODBUS write reply.
 */
#include "cli/ReplyJudge.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/Frame.h"
#include "support/ByteList.h"

namespace vantori::cli {
namespace {

using test::Bytes;

// One exchange: the request, the chunks received and the verdict they must lead to. An empty chunk
// list stands for a silent line.
struct JudgeCase {
    const char* name;
    InterfaceMode mode;
    const char* sent;
    int address;                      // -1: none (rs232)
    std::vector<const char*> chunks;  // as they arrive
    Verdict verdict;
    const char* text;
};

// Makes googletest print the case's name instead of its raw bytes.
void PrintTo(const JudgeCase& c, std::ostream* os) {
    *os << c.name;
}

class Judge : public testing::TestWithParam<JudgeCase> {};

TEST_P(Judge, JudgesTheFirstCompleteReply) {
    const JudgeCase& c = GetParam();
    // Stays unset for -1, and then a reply from whatever address is accepted, as the RS232 row
    // with a reply from 05 shows.
    std::optional<uint8_t> address;
    if (c.address >= 0)
        address = static_cast<uint8_t>(c.address);
    ReplyJudge judge(c.mode, Bytes(c.sent), address);
    std::optional<Judgement> got;
    for (const char* chunk : c.chunks) {
        // No verdict may come before the last chunk. That also pins the echo rows: after the echo
        // alone the judge must still be waiting.
        ASSERT_FALSE(got.has_value()) << "judged before the last chunk";
        got = judge.Feed(Bytes(chunk));
    }
    // Reached when the chunks end without a verdict. The 500 is the wait in milliseconds and
    // appears again in the timeout text.
    if (!got)
        got = judge.AtTimeout(500);
    EXPECT_EQ(got->verdict, c.verdict);
    EXPECT_EQ(got->text, c.text);
}

// The sum adds the bytes after AA 55 and goes high byte first: 04 + F4 + 05 + 80 = 017D.
constexpr const char* kInfo485 = "AA 55 04 F4 05 80 01 7D";
constexpr const char* kReply485 = "AA 55 0A F3 05 F4 56 01 00 02 01 05 02 55";
// Reads three registers from 1 on, so a full reply has 3 + 6 + 2 = 11 bytes.
constexpr const char* kRead = "05 03 00 01 00 03 55 8F";
// Writes 3 to register 3. The reply to function 06 repeats these eight bytes exactly.
constexpr const char* kWrite = "05 06 00 03 00 03 38 4F";

// The rows pair near misses with good replies: the bad sum and the bad CRC differ from the valid
// frames in the last byte only, and VarnoInPieces puts a stray 00 in front and splits the AA 55
// head between chunks. A VARNO request that comes back alone ends as a timeout, since it cannot be
// a reply without the code F3. A MODBUS write that comes back alone counts as the reply, but only
// once the time is up, because a second copy or an exception could still follow. A frame that has
// begun but not ended by then is incomplete, not a timeout.
INSTANTIATE_TEST_SUITE_P(
    Table, Judge,
    testing::Values(
        JudgeCase{"VarnoValid", MODE_RS485, kInfo485, 5, {kReply485}, Verdict::Valid, "valid sum"},
        JudgeCase{"VarnoInPieces",
                  MODE_RS485,
                  kInfo485,
                  5,
                  {"00 AA", "55 0A F3 05 F4 56", "01 00 02 01 05 02", "55"},
                  Verdict::Valid,
                  "valid sum"},
        JudgeCase{"VarnoAfterEcho",
                  MODE_RS485,
                  kInfo485,
                  5,
                  {kInfo485, kReply485},
                  Verdict::Valid,
                  "valid sum"},
        JudgeCase{"VarnoAnyAddressInRs232",
                  MODE_RS232,
                  "AA 55 02 F4 00 F6",
                  -1,
                  {kReply485},
                  Verdict::Valid,
                  "valid sum"},
        JudgeCase{"VarnoBadSum",
                  MODE_RS485,
                  kInfo485,
                  5,
                  {"AA 55 0A F3 05 F4 56 01 00 02 01 05 02 56"},
                  Verdict::Invalid,
                  "bad sum"},
        JudgeCase{"VarnoOtherAddress",
                  MODE_RS485,
                  "AA 55 04 F4 06 80 01 7E",
                  6,
                  {kReply485},
                  Verdict::Invalid,
                  "reply from another address (05)"},
        JudgeCase{"VarnoNotAReply",
                  MODE_RS232,
                  "AA 55 02 F4 00 F6",
                  -1,
                  {"AA 55 02 FE 01 00"},
                  Verdict::Invalid,
                  "not a reply: code is not F3"},
        JudgeCase{"VarnoEchoOnly",
                  MODE_RS485,
                  kInfo485,
                  5,
                  {kInfo485},
                  Verdict::Timeout,
                  "timeout: no reply in 500 ms"},
        JudgeCase{"VarnoCutShort",
                  MODE_RS485,
                  kInfo485,
                  5,
                  {"AA 55 0A F3 05"},
                  Verdict::Invalid,
                  "incomplete reply"},
        JudgeCase{
            "Silence", MODE_MODBUS, kRead, 5, {}, Verdict::Timeout, "timeout: no reply in 500 ms"},
        JudgeCase{"ModbusValid",
                  MODE_MODBUS,
                  kRead,
                  5,
                  {"05 03 06 00 05 56 01", "00 01 5E 3D"},
                  Verdict::Valid,
                  "valid CRC"},
        JudgeCase{"ModbusAfterEcho",
                  MODE_MODBUS,
                  kRead,
                  5,
                  {"05 03 00 01", "00 03 55 8F 05 03 06 00 05 56 01 00 01 5E 3D"},
                  Verdict::Valid,
                  "valid CRC"},
        JudgeCase{"ModbusException",
                  MODE_MODBUS,
                  kRead,
                  5,
                  {"05 83 02 81 30"},
                  Verdict::Exception,
                  "exception 02 (illegal data address)"},
        JudgeCase{"ModbusExceptionToUnknownFunction",
                  MODE_MODBUS,
                  "05 04 00 00 00 01 30 4E",
                  5,
                  {"05 84 01 C3 01"},
                  Verdict::Exception,
                  "exception 01 (illegal function)"},
        JudgeCase{"ModbusBadCrc",
                  MODE_MODBUS,
                  kRead,
                  5,
                  {"05 03 06 00 05 56 01 00 01 5E 3E"},
                  Verdict::Invalid,
                  "bad CRC"},
        JudgeCase{"ModbusOtherAddress",
                  MODE_MODBUS,
                  kRead,
                  5,
                  {"01 03 06 00 01 00 02 00 03 FD 74"},
                  Verdict::Invalid,
                  "reply from another address (01)"},
        // A write-single reply repeats the request: alone it is the reply...
        JudgeCase{"WriteReplyEqualsRequest",
                  MODE_MODBUS,
                  kWrite,
                  5,
                  {kWrite},
                  Verdict::Valid,
                  "valid CRC"},
        // ...and after an echo the second copy is.
        JudgeCase{"WriteReplyAfterEcho",
                  MODE_MODBUS,
                  kWrite,
                  5,
                  {kWrite, kWrite},
                  Verdict::Valid,
                  "valid CRC"},
        JudgeCase{"WriteEchoThenException",
                  MODE_MODBUS,
                  kWrite,
                  5,
                  {kWrite, "05 86 03 43 A0"},
                  Verdict::Exception,
                  "exception 03 (illegal data value)"},
        JudgeCase{"ModbusCutShort",
                  MODE_MODBUS,
                  kRead,
                  5,
                  {"05 03 06 00"},
                  Verdict::Invalid,
                  "incomplete reply"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the state in which a write reply and an echo cannot be told apart. It is false before
// anything arrives, true once exactly the sent frame is in, and false again as soon as one more
// byte shows that something follows.
TEST(ReplyJudge, OwnFrameSoFarOnlyWhileNothingElseCame) {
    ReplyJudge judge(MODE_MODBUS, Bytes(kWrite), 5);
    EXPECT_FALSE(judge.OwnFrameSoFar());
    // The returned judgement is ignored here; only the flag is under test.
    judge.Feed(Bytes(kWrite));
    EXPECT_TRUE(judge.OwnFrameSoFar());
    judge.Feed(Bytes("05"));
    EXPECT_FALSE(judge.OwnFrameSoFar());
}

}  // namespace
}  // namespace vantori::cli
