// The one judge over a Modbus TCP connection: the request goes as its ADU, what comes back is
// cut by its MBAP header and judged as the RTU frame it stands for, or refused as it came.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/ModbusTcp.h"
#include "protocol/TransactionTracker.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace vantori {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::BytesWithCrc;

// Drives a Modbus TCP client and a transaction tracker together, as a connection would. The client
// wraps an RTU request into an ADU and later cuts the received bytes into heard items; TellTracker
// passes each item on, and the tracker pairs it with the request it was told of through OnSent.
// Wrap has to come before Feed, since replies are matched against the transaction id it gave out.
// Time is passed in by hand from this starting point, so no test waits for a real clock.
constexpr TrackerTime kSent = 1000ms;

// Each row gets a fresh client and tracker, which is why its request is always transaction 0001.
// Rows that leave reply empty have only their verdict, exception code and request checked.
struct TcpCase {
    const char* name;
    const char* request;             // an RTU frame without its CRC, sent as transaction 0001
    std::vector<const char*> reads;  // the ADU bytes as the reads return them, 5 ms apart
    Verdict verdict;
    uint8_t exceptionCode = 0;
    const char* reply = "";  // the reply the transaction keeps: RTU bytes (CRC by the oracle)
                             // for a judged reply, the ADU as it came for a refused one
    bool replyHasCrc = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of its raw bytes, so it must stay in the namespace of TcpCase.
void PrintTo(const TcpCase& c, std::ostream* os) {
    *os << c.name;
}

class TrackerOverModbusTcp : public testing::TestWithParam<TcpCase> {};

// Checks the wrapped request first, then feeds the reads one by one and lets the time run out
// before looking at the verdict.
TEST_P(TrackerOverModbusTcp, JudgesTheReplyToItsRequest) {
    const TcpCase& c = GetParam();
    ModbusTcpClient client;
    TransactionTracker tracker;
    const auto request = BytesWithCrc(c.request);
    ASSERT_EQ(*client.Wrap(request), [&] {
        auto adu = Bytes("00 01 00 00 00 00");
        // The MBAP length counts the unit id and the PDU but not the CRC, which is not sent over
        // TCP. A read request of 8 bytes with its CRC gives 6. Only the low byte is filled in,
        // enough for the short requests of the table.
        adu[5] = static_cast<uint8_t>(request.size() - 2);
        const auto body = Bytes(c.request);
        adu.insert(adu.end(), body.begin(), body.end());
        return adu;
    }());
    // The tracker is told the RTU form with its CRC, not the ADU, and the transaction must keep
    // exactly that.
    tracker.OnSent(request, InterfaceMode::MODE_MODBUS, kSent);
    TrackerTime at = kSent;
    for (const char* read : c.reads) {
        at += 5ms;
        // A fresh list for each read, so that nothing is told to the tracker twice. One read may
        // complete no reply, as with the first pieces of a split one; the client holds those bytes
        // until the rest arrives.
        std::vector<MbapHeard> heard;
        client.Feed(Bytes(read), heard);
        for (const MbapHeard& h : heard)
            TellTracker(tracker, h, at);
    }
    // Moves the clock a full timeout past the last read, so that a request still waiting is closed
    // as NoReply.
    tracker.Settle(at + tracker.Timeout());
    const std::vector<Transaction> done = tracker.TakeCompleted();
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done[0].verdict, c.verdict);
    EXPECT_EQ(done[0].exceptionCode, c.exceptionCode);
    EXPECT_EQ(done[0].request, request);
    // Tests the first character: an empty text means the row makes no claim about the reply.
    if (*c.reply) {
        EXPECT_EQ(done[0].reply, c.replyHasCrc ? BytesWithCrc(c.reply) : Bytes(c.reply));
    }
}

// Lengths cover the unit id and what follows: 7 is unit, function, byte count and four data bytes.
// A wrong unit id or byte count is still judged as an RTU reply, while a bad header is refused. A
// wrong transaction id keeps the whole ADU, but a bad protocol id or length (012C is 300) keeps
// just the seven header bytes. An unfinished ADU never reaches the tracker, hence NoReply and not
// Truncated.
INSTANTIATE_TEST_SUITE_P(Rows, TrackerOverModbusTcp,
                         testing::Values(TcpCase{"a valid read",
                                                 "01 03 00 00 00 02",
                                                 {"00 01 00 00 00 07 01 03 04 00 0A 00 0B"},
                                                 Verdict::Valid,
                                                 0,
                                                 "01 03 04 00 0A 00 0B"},
                                         TcpCase{"a valid read in pieces",
                                                 "01 03 00 00 00 02",
                                                 {"00 01", "00 00 00 07 01 03 04", "00 0A 00 0B"},
                                                 Verdict::Valid,
                                                 0,
                                                 "01 03 04 00 0A 00 0B"},
                                         TcpCase{"exception 02 named as on a serial line",
                                                 "01 03 00 64 00 01",
                                                 {"00 01 00 00 00 03 01 83 02"},
                                                 Verdict::Exception,
                                                 0x02,
                                                 "01 83 02"},
                                         TcpCase{"a write echoed",
                                                 "01 06 00 01 00 03",
                                                 {"00 01 00 00 00 06 01 06 00 01 00 03"},
                                                 Verdict::Valid},
                                         TcpCase{"another unit id answers",
                                                 "01 03 00 00 00 01",
                                                 {"00 01 00 00 00 05 02 03 02 00 0A"},
                                                 Verdict::WrongAddress},
                                         TcpCase{"a byte count the request did not ask for",
                                                 "01 03 00 00 00 02",
                                                 {"00 01 00 00 00 05 01 03 02 00 0A"},
                                                 Verdict::BadLength},
                                         TcpCase{"another transaction id",
                                                 "01 03 00 00 00 01",
                                                 {"00 02 00 00 00 05 01 03 02 00 0A"},
                                                 Verdict::WrongTransaction,
                                                 0,
                                                 "00 02 00 00 00 05 01 03 02 00 0A",
                                                 false},
                                         TcpCase{"another protocol id",
                                                 "01 03 00 00 00 01",
                                                 {"00 01 00 01 00 05 01 03 02 00 0A"},
                                                 Verdict::BadProtocolId,
                                                 0,
                                                 "00 01 00 01 00 05 01",
                                                 false},
                                         TcpCase{"a length over 254 after part of the header",
                                                 "01 03 00 00 00 01",
                                                 {"00 01 00", "00 01 2C 01 03"},
                                                 Verdict::BadMbapLength,
                                                 0,
                                                 "00 01 00 00 01 2C 01",
                                                 false},
                                         TcpCase{"half a header, then silence",
                                                 "01 03 00 00 00 01",
                                                 {"00 01 00"},
                                                 Verdict::NoReply},
                                         TcpCase{"a header without all of its PDU, then silence",
                                                 "01 03 00 00 00 01",
                                                 {"00 01 00 00 00 05 01 03"},
                                                 Verdict::NoReply}));

// With no request to blame, the given fault is replaced by Unsolicited, but the bytes are kept as
// they came.
TEST(TrackerOverModbusTcp, ARefusedReplyWithNothingAskedIsUnsolicited) {
    TransactionTracker tracker;
    tracker.OnFault(Verdict::WrongTransaction, Bytes("00 09 00 00 00 03 01 83 02"), kSent);
    tracker.Settle(kSent + 1s);
    const std::vector<Transaction> done = tracker.TakeCompleted();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].verdict, Verdict::Unsolicited);
    EXPECT_EQ(done[0].reply, Bytes("00 09 00 00 00 03 01 83 02"));
}

// The refusal neither closes the outstanding request nor becomes a transaction of its own: the
// single result is the request's own NoReply once the time has run out.
TEST(TrackerOverModbusTcp, ARefusalNeverJudgesAVarnoRequest) {
    // No Modbus TCP connection carries one: what came is bytes of its reply, without a header.
    TransactionTracker tracker;
    tracker.OnSent(Bytes("AA 55 02 F4 00 F6"), InterfaceMode::MODE_RS485, kSent);
    tracker.OnFault(Verdict::WrongTransaction, Bytes("00 09 00 00 00 03 01 83 02"), kSent + 5ms);
    tracker.Settle(kSent + 2s);
    const std::vector<Transaction> done = tracker.TakeCompleted();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].verdict, Verdict::NoReply);
}

// Two whole ADUs arrive in one read after a request numbered 0001: first a stale 0000, then the
// real 0001.
TEST(TrackerOverModbusTcp, ALateReplyIsRefusedAndTheAwaitedOneThenUnsolicited) {
    // The stale reply answers the request with its own verdict; what follows was not asked for.
    ModbusTcpClient client;
    TransactionTracker tracker;
    const auto request = BytesWithCrc("01 03 00 00 00 01");
    // Called for its effect on the client: it makes 0001 the awaited transaction, without which
    // neither ADU below could be told apart as late or awaited.
    ASSERT_TRUE(client.Wrap(request));
    tracker.OnSent(request, InterfaceMode::MODE_MODBUS, kSent);
    std::vector<MbapHeard> heard;
    client.Feed(Bytes("00 00 00 00 00 05 01 03 02 00 01 00 01 00 00 00 05 01 03 02 00 02"), heard);
    // Each ADU is 11 bytes, a 6-byte start plus the 5 its length announces, so the client must cut
    // the read in two and keep the order.
    ASSERT_EQ(heard.size(), 2u);
    for (const MbapHeard& h : heard)
        TellTracker(tracker, h, kSent + 5ms);
    tracker.Settle(kSent + 2s);
    const std::vector<Transaction> done = tracker.TakeCompleted();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].verdict, Verdict::WrongTransaction);
    EXPECT_EQ(done[1].verdict, Verdict::Unsolicited);
    // The second reply passed the client's header check and is therefore kept as an RTU frame with
    // CRC, unlike a refused one. It is unsolicited only because the first reply had already used
    // up the request.
    EXPECT_EQ(done[1].reply, BytesWithCrc("01 03 02 00 02"));
}

}  // namespace
}  // namespace vantori
