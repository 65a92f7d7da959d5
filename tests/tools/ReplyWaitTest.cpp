// The cli's wait for a reply ends when the tracker has a whole reply before it; the verdict
// on the exchange is the tracker's, whatever the wait saw.
#include "cli/ReplyWait.h"

#include <gtest/gtest.h>

#include <string>

#include "ExchangeSamples.h"
#include "cli/Exchange.h"
#include "support/ByteList.h"

namespace vantori::cli {
namespace {
using namespace samples;

using std::chrono::microseconds;
using test::Bytes;

// Feeds a table of byte sequences to ReplyWait chunk by chunk, as a port would deliver them, and
// records the same chunks with their times in an Exchange for TrackExchange to judge. Each row
// thus pins two separate answers: whether the wait ended by itself, and the words VerdictText
// gives for the exchange. The two can differ: a wait that is not over may still be judged valid,
// and one that is over may be judged bad. A separate test covers OwnFrameSoFar, which is true
// while the bytes received are just a copy of the frame sent.
struct WaitCase {
    const char* name;
    InterfaceMode mode;
    const char* sent;
    std::vector<const char*> chunks;  // as they arrive, a millisecond apart
    bool over;                        // the wait is over with the last chunk
    const char* verdict;              // the tracker's words for the exchange
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name for the parameter
// instead of a dump of the struct's bytes.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class Wait : public testing::TestWithParam<WaitCase> {};

TEST_P(Wait, EndsWithAWholeReplyAndLeavesTheVerdictToTheTracker) {
    const WaitCase& c = GetParam();
    // Times are points on a clock that is not at zero when the request goes out: the first chunk
    // comes at 3.001 s and the exchange ends at 3.5 s.
    const TrackerTime sentAt = microseconds(3'000'000);
    const TrackerTime timeout = microseconds(500'000);
    ReplyWait wait(c.mode, Bytes(c.sent), sentAt, timeout);
    Exchange x;
    x.sentAt = sentAt;
    for (size_t i = 0; i < c.chunks.size(); ++i) {
        // Checked before each chunk, so a row marked over passes only if its last chunk is the one
        // that ends the wait, not an earlier one.
        ASSERT_FALSE(wait.Over()) << "over before chunk " << i;
        const auto bytes = Bytes(c.chunks[i]);
        const TrackerTime at = sentAt + microseconds(1000 * (i + 1));
        const bool over = wait.Feed(bytes, at);
        EXPECT_EQ(over, wait.Over());
        x.received.insert(x.received.end(), bytes.begin(), bytes.end());
        x.chunks.push_back({bytes, at});
    }
    // With no chunks, as in the Silence row, the loop never runs and this checks a wait that was
    // fed nothing.
    EXPECT_EQ(wait.Over(), c.over);
    // The exchange is closed at the full timeout even where the wait ended sooner, so the verdict
    // does not depend on when the wait stopped.
    x.endedAt = sentAt + timeout;
    const Transaction t = TrackExchange(c.mode, Bytes(c.sent), x, timeout);
    EXPECT_EQ(VerdictText(t, Language::English), c.verdict);
}

constexpr auto RS232 = InterfaceMode::MODE_RS232;
constexpr auto RS485 = InterfaceMode::MODE_RS485;
constexpr auto MODBUS = InterfaceMode::MODE_MODBUS;

// In the VARNO rows the byte after AA 55 counts itself and the body, and a two-byte sum of those
// bytes follows, high byte first: 0A + F3 + 05 + F4 + 56 + 01 + 00 + 02 + 01 + 05 = 0255, so
// VarnoBadSum ends in 02 56. Row names become test names, which GoogleTest wants unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, Wait,
    testing::Values(
        WaitCase{"VarnoValid", RS485, kInfo485, {kReply485}, true, "valid"},
        WaitCase{"VarnoInPieces",
                 RS485,
                 kInfo485,
                 {"00 AA", "55 0A F3 05 F4 56", "01 00 02 01 05 02", "55"},
                 true,
                 "valid"},
        WaitCase{"VarnoAfterEcho", RS485, kInfo485, {kInfo485, kReply485}, true, "valid"},
        WaitCase{"VarnoAnyAddressInRs232", RS232, "AA 55 02 F4 00 F6", {kReply485}, true, "valid"},
        WaitCase{"VarnoBadSum",
                 RS485,
                 kInfo485,
                 {"AA 55 0A F3 05 F4 56 01 00 02 01 05 02 56"},
                 true,
                 "bad sum"},
        WaitCase{"VarnoOtherAddress",
                 RS485,
                 "AA 55 04 F4 06 80 01 7E",
                 {kReply485},
                 true,
                 "wrong address"},
        WaitCase{"VarnoNotAReply",
                 RS232,
                 "AA 55 02 F4 00 F6",
                 {"AA 55 02 FE 01 00"},
                 true,
                 "wrong reply code"},
        WaitCase{"VarnoEchoOnly", RS485, kInfo485, {kInfo485}, false, "no reply"},
        WaitCase{"VarnoCutShort", RS485, kInfo485, {"AA 55 0A F3 05"}, false, "truncated"},
        WaitCase{"Silence", MODBUS, kRead, {}, false, "no reply"},
        WaitCase{
            "ModbusValid", MODBUS, kRead, {"05 03 06 00 05 56 01", "00 01 5E 3D"}, true, "valid"},
        WaitCase{"ModbusAfterEcho",
                 MODBUS,
                 kRead,
                 {"05 03 00 01", "00 03 55 8F 05 03 06 00 05 56 01 00 01 5E 3D"},
                 true,
                 "valid"},
        WaitCase{"ModbusException",
                 MODBUS,
                 kRead,
                 {"05 83 02 81 30"},
                 true,
                 "exception 02 illegal data address"},
        WaitCase{"ModbusExceptionToUnknownFunction",
                 MODBUS,
                 "05 04 00 00 00 01 30 4E",
                 {"05 84 01 C3 01"},
                 true,
                 "exception 01 illegal function"},
        WaitCase{
            "ModbusBadCrc", MODBUS, kRead, {"05 03 06 00 05 56 01 00 01 5E 3E"}, true, "bad CRC"},
        // Four data bytes where three registers were asked: the CRC is good, the length not.
        WaitCase{"ModbusByteCountShort",
                 MODBUS,
                 kRead,
                 {"05 03 04 00 01 00 02 6F F2"},
                 true,
                 "bad length"},
        WaitCase{"ModbusOtherAddress",
                 MODBUS,
                 kRead,
                 {"01 03 06 00 01 00 02 00 03 FD 74"},
                 true,
                 "wrong address"},
        // A write-single reply repeats the request: alone it is the reply, once the caller's
        // short wait for more is over...
        WaitCase{"WriteReplyEqualsRequest", MODBUS, kWrite, {kWrite}, false, "valid"},
        // ...and after an echo the second copy is.
        WaitCase{"WriteReplyAfterEcho", MODBUS, kWrite, {kWrite, kWrite}, true, "valid"},
        WaitCase{"WriteEchoThenException",
                 MODBUS,
                 kWrite,
                 {kWrite, "05 86 03 43 A0"},
                 true,
                 "exception 03 illegal data value"},
        WaitCase{"ModbusCutShort", MODBUS, kRead, {"05 03 06 00"}, false, "truncated"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyWait, OwnFrameSoFarOnlyWhileNothingElseCame) {
    // The request is sent at time zero here, so the times given to Feed are also the time passed
    // since sending.
    ReplyWait wait(MODBUS, Bytes(kWrite), TrackerTime{}, microseconds(500'000));
    EXPECT_FALSE(wait.OwnFrameSoFar());
    wait.Feed(Bytes(kWrite), microseconds(1000));
    EXPECT_TRUE(wait.OwnFrameSoFar());
    // A single byte past the copy is enough to clear the answer, though it could only be the start
    // of a second frame.
    wait.Feed(Bytes("05"), microseconds(2000));
    EXPECT_FALSE(wait.OwnFrameSoFar());
}

}  // namespace
}  // namespace vantori::cli
