/*
 * Checks the log that keeps finished transactions up to a capacity and counts them by outcome.
 * Adding a transaction raises the counters and stores a row; when the log is full the oldest row
 * goes, but its count stays. Rows are addressed from the oldest one kept, so an index shifts as
 * rows are dropped. Clear resets rows, counters and the dropped count together.
 */
#include "protocol/TransactionLog.h"

#include <gtest/gtest.h>

namespace vantori {
namespace {

// The marker becomes the single request byte, by which a test can tell rows apart. Unsolicited
// bytes belong to no request, so there the request stays empty.
Transaction WithVerdict(Verdict verdict, uint8_t marker = 0) {
    Transaction t;
    t.verdict = verdict;
    if (verdict != Verdict::Unsolicited)
        t.request = {marker};
    return t;
}

TEST(TransactionLog, EveryVerdictCountsInItsColumn) {
    TransactionLog log;
    for (const Verdict v :
         {Verdict::Valid, Verdict::Valid, Verdict::Exception, Verdict::BadCrc, Verdict::BadSum,
          Verdict::NoReply, Verdict::WrongAddress, Verdict::WrongFunction, Verdict::WrongCode,
          Verdict::BadLength, Verdict::NoEcho, Verdict::Truncated, Verdict::Unsolicited})
        log.Add(WithVerdict(v));
    // Thirteen transactions give 12 requests, as the unsolicited one is counted apart. The columns
    // add up to the same: 2 + 1 + 2 + 1 + 6 = 12, with BadCrc and BadSum sharing the checksum
    // column.
    LogCounters expected;
    expected.requests = 12;
    expected.valid = 2;
    expected.exceptions = 1;
    expected.checksumErrors = 2;
    expected.timeouts = 1;
    expected.otherErrors = 6;
    expected.unsolicited = 1;
    EXPECT_EQ(log.Counters(), expected);
    EXPECT_EQ(log.Size(), 13u);
}

// Past the capacity the oldest rows go, the counters stay those of everything added.
TEST(TransactionLog, TheOldestGoAndTheCountersStayExact) {
    // With room for three, adding 0 to 4 drops 0 and 1 and leaves 2, 3 and 4. The counters still
    // cover all five: 0, 2 and 4 valid, 1 and 3 without a reply.
    TransactionLog log(3);
    for (uint8_t i = 0; i < 5; ++i)
        log.Add(WithVerdict(i % 2 ? Verdict::NoReply : Verdict::Valid, i));
    ASSERT_EQ(log.Size(), 3u);
    EXPECT_EQ(log.Dropped(), 2u);
    EXPECT_EQ(log.At(0).request, std::vector<uint8_t>{2});
    EXPECT_EQ(log.At(2).request, std::vector<uint8_t>{4});
    EXPECT_EQ(log.Counters().requests, 5u);
    EXPECT_EQ(log.Counters().valid, 3u);
    EXPECT_EQ(log.Counters().timeouts, 2u);
    log.Clear();
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(log.Dropped(), 0u);
    EXPECT_EQ(log.Counters(), LogCounters{});
}

// Rows are kept packed: what comes out is what went in, field for field, also after the
// oldest rows (and their bytes) have gone and a row holds no times or an empty reply.
TEST(TransactionLog, ARowComesBackAsItWasAdded) {
    // Builds the same transaction for the same number each time, so the expected row can be made
    // afresh instead of being kept beside the log.
    const auto made = [](uint8_t i) {
        Transaction t;
        t.mode = i % 3 == 0   ? InterfaceMode::MODE_RS232
                 : i % 3 == 1 ? InterfaceMode::MODE_RS485
                              : InterfaceMode::MODE_MODBUS;
        t.request.assign(size_t(i) + 1, uint8_t(0xA0 + i));
        t.label = std::string(i, char('a' + i)) + "扫描";
        // The lengths for 0 to 5 are 0, 2, 4, 1, 3, 0, so the last row kept has an empty reply.
        t.reply.assign(size_t(i) * 7 % 5, uint8_t(i));
        t.bodyStart = i;
        // The times are chosen to be hard to pack: far beyond 32 bits here, and negative for 0.
        t.sentAt = TrackerTime(1'000'000'000'000LL * i - 5);
        if (i % 2)
            t.toFirstByte = TrackerTime(-i);  // a stream frame's time may precede nothing
        // Row 3 has no last-byte time and row 4 no first-byte time, so each optional must be
        // stored on its own.
        if (i != 3)
            t.toLastByte = TrackerTime(3'000'000'000LL + i);
        t.verdict = static_cast<Verdict>(i % 13);
        t.exceptionCode = uint8_t(i * 17);
        t.fromStream = i == 4;
        if (t.fromStream)
            t.sincePrevious = TrackerTime(250'000 + i);
        return t;
    };
    TransactionLog log(3);
    for (uint8_t i = 0; i < 6; ++i)
        log.Add(made(i));
    ASSERT_EQ(log.Size(), 3u);
    // Six were added and three kept, so row 0 holds number 3.
    for (size_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const Transaction want = made(uint8_t(row + 3));
        const Transaction got = log.At(row);
        EXPECT_EQ(got.mode, want.mode);
        EXPECT_EQ(got.request, want.request);
        EXPECT_EQ(got.label, want.label);
        EXPECT_EQ(got.reply, want.reply);
        EXPECT_EQ(got.bodyStart, want.bodyStart);
        EXPECT_EQ(got.sentAt, want.sentAt);
        EXPECT_EQ(got.toFirstByte, want.toFirstByte);
        EXPECT_EQ(got.toLastByte, want.toLastByte);
        EXPECT_EQ(got.verdict, want.verdict);
        // VerdictAt reads the verdict by itself and must agree with the fully unpacked row.
        EXPECT_EQ(log.VerdictAt(row), want.verdict);
        EXPECT_EQ(got.exceptionCode, want.exceptionCode);
        EXPECT_EQ(got.fromStream, want.fromStream);
        EXPECT_EQ(got.sincePrevious, want.sincePrevious);
    }
    // A row added after Clear must be found at index 0, with no offset left over from the rows
    // before.
    log.Clear();
    log.Add(made(2));
    EXPECT_EQ(log.At(0).request, made(2).request);
}

}  // namespace
}  // namespace vantori
