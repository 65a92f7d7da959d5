/*
 * Checks how a TransactionTracker pairs received bytes with the request sent before them, for
 * Modbus and VARNO framing, and which verdict each exchange ends with. Tests drive it by hand:
 * OnSent opens a transaction, OnReceived adds bytes, OnTick or Settle reports that time has
 * passed, and TakeCompleted drains what was judged. Time is passed in as plain values, so nothing
 * waits on a real clock and boundaries can be tested to the millisecond. The parameterized suite
 * judges one reply per request from tables, through Exchange; the single tests cover timing, split
 * or stray bytes, late ticks and the limits on what is kept.
 */
#include "protocol/TransactionTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace vantori {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::BytesWithCrc;

// A start other than zero keeps absolute and relative times apart: a first byte at 1012 ms must be
// reported as 12 ms after sending, and a sentAt left at zero would fail the comparison.
constexpr TrackerTime kSent = 1000ms;

// Sends `request`, lets `reply` arrive 20 ms later, then lets the timeout pass with nothing more
// to come, and returns what completed.
std::vector<Transaction> Exchange(InterfaceMode mode, const std::vector<uint8_t>& request,
                                  const std::vector<uint8_t>& reply) {
    // A fresh tracker for each exchange, so no held bytes or changed timeout carry over from one
    // table row to the next.
    TransactionTracker tracker;
    tracker.OnSent(request, mode, kSent);
    // An empty reply means silence on the line: OnReceived is not called at all, so the Silent
    // rows reach NoReply purely through the passing of time.
    if (!reply.empty())
        tracker.OnReceived(reply, kSent + 20ms);
    // Counted from the reply's arrival, not from sending. With the default timeout of 1000 ms this
    // is 1020 ms after sending, which is past the timeout and also well past the silence that ends
    // a partial or stray run.
    tracker.Settle(kSent + 20ms + tracker.Timeout());
    return tracker.TakeCompleted();
}

// One row of the verdict tables. The request and reply are whole frames including their check
// bytes, because the tracker is given raw line bytes and has to find the frame in them itself.
struct VerdictCase {
    const char* name;
    InterfaceMode mode;
    std::vector<uint8_t> request;
    std::vector<uint8_t> reply;
    Verdict verdict;
    // Rows that leave this out still have it checked, so every verdict other than Exception must
    // come with code 0.
    uint8_t exceptionCode = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// VerdictCase. Without it a failing row would be printed as a dump of the struct's raw bytes.
void PrintTo(const VerdictCase& c, std::ostream* os) {
    *os << c.name;
}

// Shared by the Modbus and Varno tables. Their instantiation prefixes keep the test names
// distinct, which is why both tables can have a row called CutShort or Silent.
class TrackerVerdict : public testing::TestWithParam<VerdictCase> {};

TEST_P(TrackerVerdict, JudgesTheReplyToItsRequest) {
    const VerdictCase& c = GetParam();
    const auto done = Exchange(c.mode, c.request, c.reply);
    // Has to be an ASSERT, since done[0] is read next. It also shows that a row's reply produces a
    // single transaction, with no leftover bytes reported as a second, unsolicited one.
    ASSERT_EQ(done.size(), 1u);
    const Transaction& t = done[0];
    EXPECT_EQ(t.verdict, c.verdict);
    EXPECT_EQ(t.exceptionCode, c.exceptionCode);
    EXPECT_EQ(t.request, c.request);
    // The reply is kept exactly as it arrived, not trimmed to the frame: for NoiseBeforeTheHeader
    // all 11 bytes are expected, including the 11 AA 22 ahead of the AA 55 header.
    EXPECT_EQ(t.reply, c.reply);
    EXPECT_EQ(t.mode, c.mode);
    EXPECT_EQ(t.sentAt, kSent);
    EXPECT_FALSE(t.fromStream);
}

// Check values: the command table's worked frames (01 03 00 01 00 03 54 0B, 01 06 00 10 03 E8
// 88 B1, the 0x10 frame for 50000), the get-information reply ending FD 74, the Modbus serial
// line documents' exception 01 83 02 C0 F1, VARNO sums added by hand; other CRCs from the oracle.
INSTANTIATE_TEST_SUITE_P(
    Modbus, TrackerVerdict,
    testing::Values(
        VerdictCase{"ReadValid", InterfaceMode::MODE_MODBUS, Bytes("01 03 00 01 00 03 54 0B"),
                    Bytes("01 03 06 00 01 00 02 00 03 FD 74"), Verdict::Valid},
        VerdictCase{"ReadOneValid", InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 00 00 01"),
                    BytesWithCrc("01 03 02 04 D2"), Verdict::Valid},
        VerdictCase{"ExceptionIllegalAddress", InterfaceMode::MODE_MODBUS,
                    BytesWithCrc("01 03 00 00 00 01"), Bytes("01 83 02 C0 F1"), Verdict::Exception,
                    0x02},
        VerdictCase{"ExceptionBusy", InterfaceMode::MODE_MODBUS, Bytes("01 06 00 10 03 E8 88 B1"),
                    BytesWithCrc("01 86 06"), Verdict::Exception, 0x06},
        VerdictCase{"BadCrc", InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 00 00 01"),
                    Bytes("01 03 02 04 D2 00 00"), Verdict::BadCrc},
        VerdictCase{"CrcBytesSwapped", InterfaceMode::MODE_MODBUS, Bytes("01 03 00 01 00 03 54 0B"),
                    Bytes("01 03 06 00 01 00 02 00 03 74 FD"), Verdict::BadCrc},
        VerdictCase{"WrongAddress", InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 00 00 01"),
                    BytesWithCrc("02 03 02 04 D2"), Verdict::WrongAddress},
        VerdictCase{"WrongFunction", InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 00 00 01"),
                    BytesWithCrc("01 04 02 04 D2"), Verdict::WrongFunction},
        VerdictCase{"ByteCountNotTwiceTheRegisters", InterfaceMode::MODE_MODBUS,
                    BytesWithCrc("01 03 00 00 00 01"), BytesWithCrc("01 03 04 00 01 00 02"),
                    Verdict::BadLength},
        VerdictCase{"ByteCountShortOfThreeRegisters", InterfaceMode::MODE_MODBUS,
                    Bytes("01 03 00 01 00 03 54 0B"), BytesWithCrc("01 03 02 00 01"),
                    Verdict::BadLength},
        VerdictCase{"WriteSingleEchoed", InterfaceMode::MODE_MODBUS,
                    Bytes("01 06 00 10 03 E8 88 B1"), Bytes("01 06 00 10 03 E8 88 B1"),
                    Verdict::Valid},
        VerdictCase{"WriteSingleOtherValue", InterfaceMode::MODE_MODBUS,
                    Bytes("01 06 00 10 03 E8 88 B1"), BytesWithCrc("01 06 00 10 03 E9"),
                    Verdict::NoEcho},
        VerdictCase{"WriteSingleOtherRegister", InterfaceMode::MODE_MODBUS,
                    Bytes("01 06 00 10 03 E8 88 B1"), BytesWithCrc("01 06 00 11 03 E8"),
                    Verdict::NoEcho},
        VerdictCase{"WriteMultipleEchoed", InterfaceMode::MODE_MODBUS,
                    Bytes("01 10 00 10 00 02 04 C3 50 00 00 CE F6"),
                    BytesWithCrc("01 10 00 10 00 02"), Verdict::Valid},
        VerdictCase{"WriteMultipleOtherCount", InterfaceMode::MODE_MODBUS,
                    Bytes("01 10 00 10 00 02 04 C3 50 00 00 CE F6"),
                    BytesWithCrc("01 10 00 10 00 01"), Verdict::NoEcho},
        VerdictCase{"CutShort", InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 00 00 01"),
                    Bytes("01 03 02 04"), Verdict::Truncated},
        VerdictCase{"Silent",
                    InterfaceMode::MODE_MODBUS,
                    BytesWithCrc("01 03 00 00 00 01"),
                    {},
                    Verdict::NoReply}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame here is AA 55, a length byte that counts itself plus the body bytes after it, then a
// two-byte sum over those same bytes, high byte first. In AA 55 04 F4 01 80 01 79 the length 04
// covers 04 F4 01 80, whose sum is 0x0179, so the whole frame is 04 + 4 = 8 bytes. In EmptyBody
// the length is 00 and the sum of nothing is 00 00, so the sum holds but there is no code byte to
// match.
INSTANTIATE_TEST_SUITE_P(
    Varno, TrackerVerdict,
    testing::Values(
        // 04 + F3 + 01 + 00 = 0x00F8
        VerdictCase{"Rs232Valid", InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00 F6"),
                    Bytes("AA 55 04 F3 01 00 00 F8"), Verdict::Valid},
        // Mode 0 frames carry no address: any byte at offset 2 will do (04 + F3 + 07 = 0xFE).
        VerdictCase{"Rs232AnyAddress", InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00 F6"),
                    Bytes("AA 55 04 F3 07 00 00 FE"), Verdict::Valid},
        VerdictCase{"Rs485Valid", InterfaceMode::MODE_RS485, Bytes("AA 55 04 F4 01 80 01 79"),
                    Bytes("AA 55 04 F3 01 00 00 F8"), Verdict::Valid},
        VerdictCase{"NoiseBeforeTheHeader", InterfaceMode::MODE_RS485,
                    Bytes("AA 55 04 F4 01 80 01 79"), Bytes("11 AA 22 AA 55 04 F3 01 00 00 F8"),
                    Verdict::Valid},
        VerdictCase{"Rs485OtherAddress", InterfaceMode::MODE_RS485,
                    Bytes("AA 55 04 F4 01 80 01 79"), Bytes("AA 55 04 F3 02 00 00 F9"),
                    Verdict::WrongAddress},
        VerdictCase{"Rs485NoAddressByte", InterfaceMode::MODE_RS485,
                    Bytes("AA 55 04 F4 01 80 01 79"), Bytes("AA 55 02 F3 00 F5"),
                    Verdict::WrongAddress},
        // A custom body in mode 1 without address and marker names no meter to check.
        VerdictCase{"Rs485UnaddressedRequest", InterfaceMode::MODE_RS485,
                    Bytes("AA 55 02 F4 00 F6"), Bytes("AA 55 04 F3 07 00 00 FE"), Verdict::Valid},
        VerdictCase{"Rs485AddressButNoMarker", InterfaceMode::MODE_RS485,
                    Bytes("AA 55 04 F4 01 00 00 F9"), Bytes("AA 55 04 F3 07 00 00 FE"),
                    Verdict::Valid},
        VerdictCase{"BadSum", InterfaceMode::MODE_RS485, Bytes("AA 55 04 F4 01 80 01 79"),
                    Bytes("AA 55 04 F3 01 00 00 F9"), Verdict::BadSum},
        // 04 + F3 + 01 + F0 = 0x01E8, sent low byte first.
        VerdictCase{"SumBytesSwapped", InterfaceMode::MODE_RS232, Bytes("AA 55 02 FE 01 00"),
                    Bytes("AA 55 04 F3 01 F0 E8 01"), Verdict::BadSum},
        // 04 + F4 + 01 + 00 = 0x00F9: the sum holds, the code does not.
        VerdictCase{"WrongCode", InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00 F6"),
                    Bytes("AA 55 04 F4 01 00 00 F9"), Verdict::WrongCode},
        VerdictCase{"EmptyBody", InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00 F6"),
                    Bytes("AA 55 00 00"), Verdict::WrongCode},
        VerdictCase{"CutShort", InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00 F6"),
                    Bytes("AA 55 04 F3 01"), Verdict::Truncated},
        // An AA, then a 55 with a byte between: a header, as the recognizer takes it.
        VerdictCase{"HeaderApartCutShort", InterfaceMode::MODE_RS485,
                    Bytes("AA 55 04 F4 01 80 01 79"), Bytes("11 22 AA 33 55"), Verdict::Truncated},
        VerdictCase{
            "Silent", InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00 F6"), {}, Verdict::NoReply}),
    [](const auto& info) { return std::string(info.param.name); });

// Feeds one reply in three reads and checks that the split affects neither the verdict nor the two
// round-trip times. The Modbus length is known from the byte count: 01 03 06 means 3 + 6 + 2 = 11
// bytes, which the pieces of 2, 4 and 5 add up to.
TEST(TransactionTracker, RoundTripsToTheFirstAndLastByteOfAReplyInPieces) {
    struct Case {
        const char* name;
        InterfaceMode mode;
        std::vector<uint8_t> request;
        std::vector<std::vector<uint8_t>> pieces;  // arriving 12, 15 and 19 ms after sending
        Verdict verdict;
    };
    // The cuts fall in awkward places on purpose: the Modbus byte count only comes with the second
    // piece, and the VARNO header is split between its AA and its 55.
    const std::vector<Case> cases{
        {"modbus",
         InterfaceMode::MODE_MODBUS,
         Bytes("01 03 00 01 00 03 54 0B"),
         {Bytes("01 03"), Bytes("06 00 01 00"), Bytes("02 00 03 FD 74")},
         Verdict::Valid},
        {"varno header split",
         InterfaceMode::MODE_RS232,
         Bytes("AA 55 02 F4 00 F6"),
         {Bytes("AA"), Bytes("55 04 F3"), Bytes("01 00 00 F8")},
         Verdict::Valid},
    };
    // Runs parallel to a case's pieces by index, so a case may have at most three, and needs
    // exactly three for its last byte to land on the 19 ms checked below.
    const TrackerTime at[] = {kSent + 12ms, kSent + 15ms, kSent + 19ms};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionTracker tracker;
        tracker.OnSent(c.request, c.mode, kSent, "label");
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            // Looked at before each piece, so it shows that neither the first nor the second piece
            // was enough to complete the transaction.
            EXPECT_EQ(tracker.CompletedCount(), 0u);
            tracker.OnReceived(c.pieces[i], at[i]);
        }
        // Complete on its last byte, with no tick and no silence needed.
        const auto done = tracker.TakeCompleted();
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].verdict, c.verdict);
        EXPECT_EQ(done[0].label, "label");
        // Measured from sending to the read that brought the first byte, even when that read holds
        // nothing but a lone AA.
        EXPECT_EQ(done[0].toFirstByte, TrackerTime(12ms));
        EXPECT_EQ(done[0].toLastByte, TrackerTime(19ms));
        EXPECT_FALSE(tracker.Outstanding());
    }
}

// Pins the timeout to the millisecond: one millisecond before it the request is still waiting, and
// at exactly the timeout it is judged, so the limit itself counts as passed.
TEST(TransactionTracker, NoReplyWhenTheTimeoutPasses) {
    struct Case {
        const char* name;
        // Zero is only a marker in this table and is never handed to SetTimeout, so the first case
        // really runs on the tracker's own default.
        TrackerTime timeout;  // zero: the default
        TrackerTime quietUntil;
        TrackerTime judgedAt;
    };
    const std::vector<Case> cases{
        {"default is 1000 ms", 0ms, 999ms, 1000ms},
        {"set to 200 ms", 200ms, 199ms, 200ms},
        {"set to 5 s", 5000ms, 4999ms, 5000ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionTracker tracker;
        if (c.timeout != 0ms)
            tracker.SetTimeout(c.timeout);
        tracker.OnSent(BytesWithCrc("01 03 00 00 00 01"), InterfaceMode::MODE_MODBUS, kSent);
        tracker.OnTick(kSent + c.quietUntil);
        EXPECT_EQ(tracker.CompletedCount(), 0u);
        // Still outstanding after a tick that came too early, so such ticks do no harm and OnTick
        // can be called as often as the caller likes.
        EXPECT_TRUE(tracker.Outstanding());
        tracker.OnTick(kSent + c.judgedAt);
        const auto done = tracker.TakeCompleted();
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].verdict, Verdict::NoReply);
        // Stays empty rather than zero, so a missing reply cannot be mistaken for one that came
        // back instantly.
        EXPECT_FALSE(done[0].toFirstByte.has_value());
        EXPECT_FALSE(tracker.Outstanding());
    }
}

// One request waits at a time: sending another judges the previous one on the spot, with whatever
// bytes it has. No bytes gives NoReply, and a partial reply gives Truncated.
TEST(TransactionTracker, ANewRequestClosesTheOneWaiting) {
    struct Case {
        const char* name;
        InterfaceMode mode;
        std::vector<uint8_t> first;
        std::vector<uint8_t> partial;
        Verdict verdict;
    };
    const std::vector<Case> cases{
        {"nothing came",
         InterfaceMode::MODE_MODBUS,
         BytesWithCrc("01 03 00 00 00 01"),
         {},
         Verdict::NoReply},
        {"half a reply", InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 00 00 01"),
         Bytes("01 03 02"), Verdict::Truncated},
        {"half a frame", InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00 F6"), Bytes("AA 55 04"),
         Verdict::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionTracker tracker;
        tracker.OnSent(c.first, c.mode, kSent);
        if (!c.partial.empty())
            tracker.OnReceived(c.partial, kSent + 5ms);
        // Well inside both the timeout and the silence.
        tracker.OnSent(Bytes("AA 55 02 FE 01 00"), InterfaceMode::MODE_RS232, kSent + 10ms);
        // Holds only the first transaction. The second request has just been sent and is still
        // waiting, which the Outstanding check at the end confirms.
        const auto done = tracker.TakeCompleted();
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].request, c.first);
        // The partial bytes stay with the request they were answering and do not leak into the one
        // that closed it.
        EXPECT_EQ(done[0].reply, c.partial);
        EXPECT_EQ(done[0].verdict, c.verdict);
        EXPECT_TRUE(tracker.Outstanding());
    }
}

// For a Modbus function whose reply length the tracker cannot work out, only a pause marks the
// end. The pause is counted from the last byte, not the first: with 30 ms of silence and the last
// bytes at 20 ms, the reply ends at 50 ms.
TEST(TransactionTracker, SilenceEndsAReplyWhoseLengthCannotBeTold) {
    // Guards the test data. Modbus sends the CRC low byte first, so the trailing 04 D2 reads as
    // 0xD204; if that happened to be the CRC of 01 2B 02, the BadCrc expected below would be
    // wrong.
    ASSERT_NE(test::BitwiseCrc16(Bytes("01 2B 02")), 0xD204);
    TransactionTracker tracker;
    tracker.SetSilence(30ms);
    tracker.OnSent(BytesWithCrc("01 03 00 00 00 01"), InterfaceMode::MODE_MODBUS, kSent);
    tracker.OnReceived(Bytes("01 2B 02"), kSent + 10ms);
    tracker.OnReceived(Bytes("04 D2"), kSent + 20ms);
    tracker.OnTick(kSent + 49ms);  // 29 ms after the last byte
    EXPECT_EQ(tracker.CompletedCount(), 0u);
    EXPECT_EQ(tracker.HeldBytes(), 5u);
    // The first tick to find the silence judges at once here. A VARNO frame that could still be
    // completed waits for one more look, as AVarnoFrameCompletesAcrossPauses shows.
    tracker.OnTick(kSent + 50ms);
    const auto done = tracker.TakeCompleted();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].reply, Bytes("01 2B 02 04 D2"));
    EXPECT_EQ(done[0].verdict, Verdict::BadCrc);  // no CRC was ever appended to these
}

// Covers bytes with no request to belong to, whether nothing was sent or the reply was already
// complete. Such bytes form a transaction of their own, with an empty request.
TEST(TransactionTracker, BytesNobodyAskedForAreUnsolicited) {
    struct Case {
        const char* name;
        std::vector<uint8_t> request;  // empty: nothing sent
        std::vector<uint8_t> chunk;
        std::vector<Verdict> verdicts;
        std::vector<uint8_t> stray;
    };
    const std::vector<Case> cases{
        {"nothing sent", {}, Bytes("01 02 03"), {Verdict::Unsolicited}, Bytes("01 02 03")},
        {"after a complete reply",
         BytesWithCrc("01 03 00 00 00 01"),
         [] {
             auto b = BytesWithCrc("01 03 02 04 D2");
             b.push_back(0xEE);
             b.push_back(0xFF);
             return b;
         }(),
         {Verdict::Valid, Verdict::Unsolicited},
         Bytes("EE FF")},
        {"after a VARNO frame",
         Bytes("AA 55 02 F4 00 F6"),
         Bytes("AA 55 04 F3 01 00 00 F8 AA 55"),
         {Verdict::Valid, Verdict::Unsolicited},
         Bytes("AA 55")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionTracker tracker;
        // The mode follows from the request's first byte: AA opens a VARNO header, while the
        // Modbus request in this table starts with its address, 01.
        if (!c.request.empty())
            tracker.OnSent(
                c.request,
                c.request[0] == 0xAA ? InterfaceMode::MODE_RS232 : InterfaceMode::MODE_MODBUS,
                kSent);
        tracker.OnReceived(c.chunk, kSent + 10ms);
        // A complete reply is judged as it arrives, but stray bytes have no known end, so it takes
        // a full silence after the last of them before they are reported.
        tracker.OnTick(kSent + 10ms + tracker.Silence());
        const auto done = tracker.TakeCompleted();
        ASSERT_EQ(done.size(), c.verdicts.size());
        for (size_t i = 0; i < done.size(); ++i)
            EXPECT_EQ(done[i].verdict, c.verdicts[i]) << i;
        const Transaction& last = done.back();
        EXPECT_TRUE(last.request.empty());
        EXPECT_EQ(last.reply, c.stray);
        // Nothing was sent, so the field carries an arrival time here. Code that reads sentAt has
        // to check the verdict before treating it as a sending time.
        EXPECT_EQ(last.sentAt, kSent + 10ms);  // when the first stray byte came
        EXPECT_FALSE(tracker.Outstanding());
    }
}

// No tick is made in this test, so the pause must be noticed when the next bytes arrive. Otherwise
// a caller that ticks rarely would see two separate runs joined into one.
TEST(TransactionTracker, ASilenceBetweenTwoReadsSplitsThem) {
    struct Case {
        const char* name;
        std::vector<uint8_t> request;  // empty: nothing sent
        std::vector<uint8_t> before, after;
        TrackerTime gap;
        std::vector<Verdict> verdicts;  // once `after` has arrived, with no tick between
    };
    const auto reply = BytesWithCrc("01 03 02 04 D2");
    // Cuts the 7-byte reply after its first data byte: head is 01 03 02 04, and tail is D2 with
    // the two CRC bytes. The length is therefore known before the pause, yet for Modbus a full
    // silence still ends the reply.
    const std::vector<uint8_t> head(reply.begin(), reply.begin() + 4);
    const std::vector<uint8_t> tail(reply.begin() + 4, reply.end());
    // The default silence is 50 ms, and a gap of exactly that much already splits. At 49 ms the
    // pieces join: the reply becomes Valid, while the stray bytes are still being collected, so no
    // verdict is expected. In the split cases the bytes after the gap start a new run that is not
    // judged yet, which leaves one verdict, not two.
    const std::vector<Case> cases{
        {"stray bytes, quiet", {}, Bytes("01 02"), Bytes("03"), 50ms, {Verdict::Unsolicited}},
        {"stray bytes, not quite quiet", {}, Bytes("01 02"), Bytes("03"), 49ms, {}},
        {"a reply, quiet",
         BytesWithCrc("01 03 00 00 00 01"),
         head,
         tail,
         50ms,
         {Verdict::Truncated}},
        {"a reply, not quite quiet",
         BytesWithCrc("01 03 00 00 00 01"),
         head,
         tail,
         49ms,
         {Verdict::Valid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionTracker tracker;
        if (!c.request.empty())
            tracker.OnSent(c.request, InterfaceMode::MODE_MODBUS, kSent);
        tracker.OnReceived(c.before, kSent + 10ms);
        tracker.OnReceived(c.after, kSent + 10ms + c.gap);
        const auto done = tracker.TakeCompleted();
        ASSERT_EQ(done.size(), c.verdicts.size());
        for (size_t i = 0; i < done.size(); ++i)
            EXPECT_EQ(done[i].verdict, c.verdicts[i]);
        // In the joined case the reply holds both pieces, so comparing it with the first piece
        // alone only makes sense after a split.
        if (!done.empty() && done[0].verdict != Verdict::Valid) {
            EXPECT_EQ(done[0].reply, c.before);  // what came before the silence, alone
        }
    }
}

// A VARNO frame ends at the count its length byte gives, whatever pauses come inside it: the
// silence only ends one that never completes. A caller that reads and ticks on one thread may
// tick late, after the rest came but before handing it over, so a silence a tick finds is
// judged at the next look that still finds no byte.
TEST(TransactionTracker, AVarnoFrameCompletesAcrossPauses) {
    enum class Op { Receive, Tick };
    struct Step {
        Op op;
        TrackerTime at;  // after sending
        std::vector<uint8_t> bytes;
        // A running total, since nothing is taken until all steps are over. It pins down the very
        // step at which a verdict falls, not just that it falls in the end.
        size_t done;  // transactions completed once this step is over
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> request;
        std::vector<Step> steps;
        std::vector<Verdict> verdicts;
        std::vector<uint8_t> firstReply;
    };
    // In mode 0 an F4 request waits for one reply, while F1 opens a stream of frames. Both are run
    // through the same pauses because a late tick must not cut either kind short.
    const auto info = Bytes("AA 55 02 F4 00 F6");
    const auto requestData = Bytes("AA 55 02 F1 00 F3");
    // 04 + F3 + 01 + 00 = 0x00F8; 04 + F3 + 00 + 10 = 0x0107.
    const auto reply = Bytes("AA 55 04 F3 01 00 00 F8");
    const auto frame = Bytes("AA 55 04 F3 00 10 01 07");
    const auto head = Bytes("AA 55 04 F3");
    const auto tail = Bytes("01 00 00 F8");
    const auto frameTail = Bytes("00 10 01 07");
    constexpr Op R = Op::Receive;
    constexpr Op T = Op::Tick;
    // The tick that first finds 50 ms of silence only notes it. In the cut-short case the last
    // byte comes at 10 ms: the tick at 59 ms sees 49 ms, the one at 60 ms sees 50 and waits, and
    // the one at 80 ms judges. New bytes cancel the note: in the three-piece case the ticks at 70
    // and 140 ms each find a silence, but bytes arrived in between, so the second counts as a
    // first look again.
    const std::vector<Case> cases{
        {"the rest after a pause, no tick between",
         info,
         {{R, 10ms, head, 0}, {R, 80ms, tail, 1}},
         {Verdict::Valid},
         reply},
        {"a late tick, then the rest at the same instant",
         info,
         {{R, 10ms, head, 0}, {T, 30ms, {}, 0}, {T, 80ms, {}, 0}, {R, 80ms, tail, 1}},
         {Verdict::Valid},
         reply},
        {"the rest, then a tick at the same instant",
         info,
         {{R, 10ms, head, 0}, {R, 80ms, tail, 1}, {T, 80ms, {}, 1}},
         {Verdict::Valid},
         reply},
        {"three pieces, a late tick before each",
         info,
         {{R, 10ms, Bytes("AA 55"), 0},
          {T, 70ms, {}, 0},
          {R, 70ms, Bytes("04 F3 01"), 0},
          {T, 140ms, {}, 0},
          {R, 140ms, Bytes("00 00 F8"), 1}},
         {Verdict::Valid},
         reply},
        {"a stream frame's header split by a late tick",
         requestData,
         {{R, 10ms, Bytes("AA"), 0}, {T, 70ms, {}, 0}, {R, 70ms, Bytes("55 04 F3 00 10 01 07"), 1}},
         {Verdict::Valid},
         frame},
        {"a stream frame's rest after a late tick",
         requestData,
         {{R, 10ms, head, 0}, {T, 80ms, {}, 0}, {R, 80ms, frameTail, 1}},
         {Verdict::Valid},
         frame},
        {"cut short: judged at the look after the one that found the silence",
         info,
         {{R, 10ms, head, 0}, {T, 59ms, {}, 0}, {T, 60ms, {}, 0}, {T, 80ms, {}, 1}},
         {Verdict::Truncated},
         head},
        {"a stream frame cut short, then a whole one",
         requestData,
         {{R, 10ms, head, 0}, {T, 60ms, {}, 0}, {T, 80ms, {}, 1}, {R, 200ms, frame, 2}},
         {Verdict::Truncated, Verdict::Valid},
         head},
        // FE promises more than the recognizer ever counts: no byte to come can complete it.
        {"a length that never completes: the first quiet look",
         info,
         {{R, 10ms, Bytes("AA 55 FE F3"), 0}, {T, 60ms, {}, 1}},
         {Verdict::Truncated},
         Bytes("AA 55 FE F3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionTracker tracker;
        tracker.OnSent(c.request, InterfaceMode::MODE_RS232, kSent);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (s.op == Op::Receive)
                tracker.OnReceived(s.bytes, kSent + s.at);
            else
                tracker.OnTick(kSent + s.at);
            EXPECT_EQ(tracker.CompletedCount(), s.done) << "after step " << i;
        }
        const auto done = tracker.TakeCompleted();
        // Compared as text, so that a mismatch prints both whole sequences by name instead of as
        // bare enum values.
        std::vector<std::string> verdicts, expected;
        for (const Transaction& t : done)
            verdicts.emplace_back(VerdictKey(t.verdict));
        for (const Verdict v : c.verdicts)
            expected.emplace_back(VerdictKey(v));
        EXPECT_EQ(verdicts, expected);
        // The comparison above is an EXPECT and does not stop the test, so an empty result has to
        // be skipped before done[0] is read.
        if (done.empty())
            continue;
        EXPECT_EQ(done[0].reply, c.firstReply);
        EXPECT_EQ(done[0].request, c.request);
        // The late ticks and the pauses leave this untouched: it still dates from the first read,
        // even when the frame was completed as late as 140 ms.
        EXPECT_EQ(done[0].toFirstByte, TrackerTime(10ms));
    }
}

// This overload appends to the caller's vector and returns how many it added. Three requests are
// sent, each closing the one before, so two are complete and the third is still waiting.
TEST(TransactionTracker, TakesIntoAVectorTheCallerKeeps) {
    TransactionTracker tracker;
    tracker.OnSent(Bytes("AA 55 02 F4 00 F6"), InterfaceMode::MODE_RS232, kSent);
    tracker.OnSent(Bytes("AA 55 02 FE 01 00"), InterfaceMode::MODE_RS232, kSent + 1ms);
    tracker.OnSent(Bytes("AA 55 02 F4 00 F6"), InterfaceMode::MODE_RS232, kSent + 2ms);
    // Starts with one element already in place, so that a version that cleared or overwrote the
    // vector would fail the size check of 1 + 2 = 3.
    std::vector<Transaction> kept(1);
    EXPECT_EQ(tracker.TakeCompleted(kept), 2u);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].request, Bytes("AA 55 02 F4 00 F6"));
    EXPECT_EQ(kept[2].request, Bytes("AA 55 02 FE 01 00"));
    EXPECT_EQ(tracker.CompletedCount(), 0u);
    // A second take finds nothing, because the first one moved the completed transactions out of
    // the tracker's keeping. The request still waiting is not handed out.
    EXPECT_EQ(tracker.TakeCompleted(kept), 0u);
}

TEST(TransactionTracker, RequestDataInRs485IsAnOrdinaryRequest) {
    // Only the unaddressed mode streams; an F1 body sent in mode 1 waits for one reply.
    const auto done = Exchange(InterfaceMode::MODE_RS485, Bytes("AA 55 02 F1 00 F3"),
                               Bytes("AA 55 04 F3 00 10 01 07 AA 55 04 F3 00 10 01 07"));
    // Both frames arrive in a single read. The first ends after the 8 bytes its length byte gives
    // and answers the request; the other 8 belong to nobody. A stream would have accepted both.
    ASSERT_EQ(done.size(), 2u);
    EXPECT_FALSE(done[0].fromStream);
    EXPECT_EQ(done[1].verdict, Verdict::Unsolicited);
}

// A line that never stops talking: every run of bytes is judged at the cap, memory stays bounded
// and the oldest verdicts make way for new ones when nobody takes them.
TEST(TransactionTracker, ANeverEndingReplyStaysBounded) {
    struct Case {
        const char* name;
        InterfaceMode mode;
        std::vector<uint8_t> request;
        // Repeated without end, this must never form a complete reply, so that only the cap can
        // end a run.
        uint8_t filler;
    };
    // 00 00 ... is no function the meters know, so its length is never told; the oracle says
    // its CRC fails. 11 11 ... holds no VARNO header.
    const std::vector<uint8_t> zeros(kTrackerMaxHeld - 2, 0);
    ASSERT_NE(test::BitwiseCrc16(zeros), 0);
    const std::vector<Case> cases{
        {"modbus", InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 00 00 01"), 0x00},
        {"varno", InterfaceMode::MODE_RS485, Bytes("AA 55 04 F4 01 80 01 79"), 0x11},
        {"varno stream", InterfaceMode::MODE_RS232, Bytes("AA 55 02 F1 00 F3"), 0x11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionTracker tracker;
        tracker.OnSent(c.request, c.mode, kSent);
        const std::vector<uint8_t> chunk(1000, c.filler);
        size_t fed = 0;
        TrackerTime now = kSent;
        // The loop feeds 2,500,000 bytes, which must make at least kTrackerMaxCompleted runs or
        // the full count expected afterwards is never reached. With 4096 kept, that holds for a
        // cap of up to 610 bytes; a larger cap needs more rounds.
        for (int i = 0; i < 2500; ++i) {
            now += 1ms;  // never silent long enough to end it
            tracker.OnReceived(chunk, now);
            fed += chunk.size();
            // Checked after every read, not just at the end, because both limits have to hold all
            // the way through. ASSERT ends the test at the first breach instead of repeating it
            // for the remaining rounds.
            ASSERT_LE(tracker.HeldBytes(), kTrackerMaxHeld);
            ASSERT_LE(tracker.CompletedCount(), kTrackerMaxCompleted);
        }
        EXPECT_EQ(tracker.CompletedCount(), kTrackerMaxCompleted);
        // The division rounds down on purpose: the bytes left over after the last full run are
        // still held and have not been judged.
        EXPECT_EQ(tracker.DroppedCount() + kTrackerMaxCompleted,
                  fed / kTrackerMaxHeld);  // every run judged, kept or dropped
        const auto done = tracker.TakeCompleted();
        // The newest transaction is last. Only the first run could belong to the request, so by
        // now every further run is unsolicited, in the stream mode too.
        EXPECT_EQ(done.back().verdict, Verdict::Unsolicited);
        EXPECT_EQ(done.back().reply.size(), kTrackerMaxHeld);
        EXPECT_EQ(tracker.CompletedCount(), 0u);
    }
}

// Completed transactions are kept up to a limit, and beyond it each new one pushes out the oldest.
// The labels are the sending order, so they show which ones went and that the rest were not
// shuffled.
TEST(TransactionTracker, TheOldestMakeWayAndTheRestStayInOrder) {
    struct Case {
        int sent;  // requests, none answered; each closes the one before
        size_t kept;
        uint64_t dropped;
        int firstLabel;
    };
    // 4096 kept at most: of 4999 closed, the 903 oldest go.
    const std::vector<Case> cases{{4097, 4096, 0, 0}, {4098, 4096, 1, 1}, {5000, 4096, 903, 903}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        TransactionTracker tracker;
        const auto request = Bytes("AA 55 02 F4 00 F6");
        for (int i = 0; i < c.sent; ++i)
            tracker.OnSent(request, InterfaceMode::MODE_RS232, kSent + i * 1ms, std::to_string(i));
        EXPECT_EQ(tracker.DroppedCount(), c.dropped);
        const auto done = tracker.TakeCompleted();
        ASSERT_EQ(done.size(), c.kept);
        for (size_t i = 0; i < done.size(); ++i)
            ASSERT_EQ(done[i].label, std::to_string(c.firstLabel + static_cast<int>(i)));
        // Taking empties the ring; it fills again from the start.
        tracker.OnSent(request, InterfaceMode::MODE_RS232, kSent + c.sent * 1ms, "again");
        // Sending "again" closes the last request of the loop, which had been waiting through the
        // take, so that one comes out here. The request labelled "again" is itself still open.
        const auto again = tracker.TakeCompleted();
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].label, std::to_string(c.sent - 1));
    }
}

// Looks at the run the endless-reply test cannot see, since there the first verdict has long been
// dropped. It belongs to the request and is judged by its CRC, unlike the unsolicited runs after
// it.
TEST(TransactionTracker, TheFirstRunOfANeverEndingReplyIsJudgedAtTheCap) {
    TransactionTracker tracker;
    tracker.OnSent(BytesWithCrc("01 03 00 00 00 01"), InterfaceMode::MODE_MODBUS, kSent);
    const std::vector<uint8_t> chunk(kTrackerMaxHeld + 100, 0x00);
    // A single read larger than the cap, with no tick after it: OnReceived has to split the chunk
    // itself and judge the first part before it returns.
    tracker.OnReceived(chunk, kSent + 1ms);
    const auto done = tracker.TakeCompleted();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].verdict, Verdict::BadCrc);
    EXPECT_EQ(done[0].reply.size(), kTrackerMaxHeld);
    EXPECT_EQ(tracker.HeldBytes(), 100u);  // the rest waits as unsolicited bytes
    EXPECT_FALSE(tracker.Outstanding());
}

}  // namespace
}  // namespace vantori
