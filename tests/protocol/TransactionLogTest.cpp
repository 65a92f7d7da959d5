#include "protocol/TransactionLog.h"

#include <gtest/gtest.h>

namespace vantori {
namespace {

Transaction WithVerdict(Verdict verdict, uint8_t marker = 0) {
    Transaction t;
    t.verdict = verdict;
    if (verdict != Verdict::Unsolicited)
        t.request = {marker};
    return t;
}

TEST(TransactionLog, EveryVerdictCountsInItsColumn) {
    TransactionLog log;
    for (const Verdict v : {Verdict::Valid, Verdict::Valid, Verdict::Exception, Verdict::BadCrc,
                            Verdict::BadSum, Verdict::NoReply, Verdict::WrongAddress,
                            Verdict::WrongFunction, Verdict::WrongCode, Verdict::BadLength,
                            Verdict::NoEcho, Verdict::Truncated, Verdict::Unsolicited})
        log.Add(WithVerdict(v));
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

}  // namespace
}  // namespace vantori
