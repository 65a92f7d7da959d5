// The reply recognizer and the transaction tracker take the same received bytes apart the same
// way: where a VARNO reply opens, where it ends, and whether it is valid. Each row is one reply
// to one request, fed to both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/ReplyRecognizer.h"
#include "protocol/TransactionTracker.h"
#include "support/ByteList.h"

namespace vantori {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

// Get information from meter 5 in VARNO RS485, and in TTL-RS232.
constexpr const char* kInfo485 = "AA 55 04 F4 05 80 01 7D";
constexpr const char* kInfo232 = "AA 55 02 F4 00 F6";

struct AgreementCase {
    const char* name;
    InterfaceMode mode;
    const char* received;
    bool valid;       // a valid reply, by hand: sum, F3, and in RS485 the address 05
    Verdict verdict;  // the tracker's verdict on it
};

void PrintTo(const AgreementCase& c, std::ostream* os) {
    *os << c.name;
}

class Agreement : public testing::TestWithParam<AgreementCase> {};

TEST_P(Agreement, RecognizerAndTrackerTakeTheSameReply) {
    const AgreementCase& c = GetParam();
    const auto received = Bytes(c.received);
    const bool rs485 = c.mode == InterfaceMode::MODE_RS485;

    ReplyRecognizer recognizer;
    // The window expects the address of its last addressed command.
    recognizer.SetExpectedAddress(rs485 ? std::optional<uint8_t>(5) : std::nullopt);
    const ReplyRecognizer::FeedCounts counts = recognizer.Feed(received, c.mode);
    EXPECT_EQ(counts.valid, c.valid ? 1u : 0u);

    // In one read, a byte per read, and a byte per read with a pause beyond the silence before
    // each (the recognizer counts bytes, not time), a late tick coming first.
    struct Reads {
        size_t piece;
        TrackerTime pause;
    };
    for (const Reads reads : {Reads{received.size(), 0ms}, Reads{1, 0ms}, Reads{1, 60ms}}) {
        SCOPED_TRACE(testing::Message()
                     << "reads of " << reads.piece << ", " << reads.pause.count() << " us apart");
        TransactionTracker tracker;
        tracker.OnSent(Bytes(rs485 ? kInfo485 : kInfo232), c.mode, 1000ms);
        TrackerTime now = 1010ms;
        for (size_t at = 0; at < received.size(); at += reads.piece) {
            const size_t n = std::min(reads.piece, received.size() - at);
            if (at > 0 && reads.pause > 0ms) {
                now += reads.pause;
                tracker.OnTick(now);
            }
            tracker.OnReceived(std::span(received).subspan(at, n), now);
        }
        tracker.Settle(5000ms);
        const std::vector<Transaction> done = tracker.TakeCompleted();
        ASSERT_FALSE(done.empty());
        EXPECT_EQ(done[0].verdict, c.verdict) << VerdictKey(done[0].verdict);
        EXPECT_EQ(done[0].verdict == Verdict::Valid, c.valid);
    }
}

constexpr auto RS232 = InterfaceMode::MODE_RS232;
constexpr auto RS485 = InterfaceMode::MODE_RS485;

// Reply 04 F3 05 00 from meter 5: sum 04 + F3 + 05 + 00 = 00FC.
INSTANTIATE_TEST_SUITE_P(
    Table, Agreement,
    testing::Values(
        AgreementCase{"HeaderSideBySide", RS485, "AA 55 04 F3 05 00 00 FC", true, Verdict::Valid},
        AgreementCase{"ByteBetweenAaAnd55", RS485, "AA 11 55 04 F3 05 00 00 FC", true,
                      Verdict::Valid},
        AgreementCase{"BytesBetweenAaAnd55", RS485, "AA 00 12 34 55 04 F3 05 00 00 FC", true,
                      Verdict::Valid},
        AgreementCase{"NoiseBefore", RS485, "00 12 AA 55 04 F3 05 00 00 FC", true, Verdict::Valid},
        AgreementCase{"A55BeforeAnyAa", RS485, "55 04 AA 55 04 F3 05 00 00 FC", true,
                      Verdict::Valid},
        AgreementCase{"TwoAas", RS485, "AA AA 55 04 F3 05 00 00 FC", true, Verdict::Valid},
        // Body 03 F3 00, sum 00F6: in TTL-RS232 any address counts.
        AgreementCase{"Rs232ByteBetween", RS232, "AA 11 55 03 F3 00 00 F6", true, Verdict::Valid},
        AgreementCase{"BadSum", RS485, "AA 11 55 04 F3 05 00 00 FD", false, Verdict::BadSum},
        // 04 + F3 + 06 + 00 = 00FD.
        AgreementCase{"OtherAddress", RS485, "AA 11 55 04 F3 06 00 00 FD", false,
                      Verdict::WrongAddress},
        // The request itself: a good sum, but code F4.
        AgreementCase{"NotAReplyCode", RS485, "AA 55 04 F4 05 80 01 7D", false, Verdict::WrongCode},
        AgreementCase{"LengthZero", RS485, "AA 55 00 00", false, Verdict::WrongCode},
        AgreementCase{"CutShort", RS485, "AA 11 55 04 F3 05", false, Verdict::Truncated},
        AgreementCase{"AaWithout55", RS485, "AA 04 F3 05 00 00 FC", false, Verdict::NoReply},
        AgreementCase{"NoHeader", RS485, "12 34 56", false, Verdict::NoReply}),
    [](const auto& info) { return std::string(info.param.name); });

// A length byte of FE promises more than the recognizer's one-byte count reaches: neither
// takes it as a reply, however many bytes follow.
TEST(Agreement, ALengthTheCountNeverReachesIsNoValidReply) {
    std::vector<uint8_t> received = Bytes("AA 55 FE F3 05");
    received.resize(received.size() + 300, 0x00);
    ReplyRecognizer recognizer;
    recognizer.SetExpectedAddress(5);
    EXPECT_EQ(recognizer.Feed(received, RS485).valid, 0u);
    TransactionTracker tracker;
    tracker.OnSent(Bytes(kInfo485), RS485, 1000ms);
    tracker.OnReceived(received, 1010ms);
    tracker.Settle(5000ms);
    const std::vector<Transaction> done = tracker.TakeCompleted();
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done[0].verdict, Verdict::Truncated);
}

}  // namespace
}  // namespace vantori
