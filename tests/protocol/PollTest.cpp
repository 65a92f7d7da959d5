#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "protocol/PollPlan.h"
#include "protocol/PollStats.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"
#include "support/Judged.h"

namespace vantori {
namespace {

using namespace std::chrono_literals;
using test::BytesWithCrc;
using test::Judged;

TEST(PollStats, NothingBeforeTheFirstValue) {
    PollStats stats;
    stats.AddFailure();
    EXPECT_FALSE(stats.Last());
    EXPECT_FALSE(stats.Min());
    EXPECT_FALSE(stats.Max());
    EXPECT_FALSE(stats.Mean());
    EXPECT_EQ(stats.Values(), 0u);
    EXPECT_EQ(stats.Failures(), 1u);
}

TEST(PollStats, LastMinMaxMeanAndFailures) {
    const struct {
        std::vector<double> values;
        double last, min, max, mean;
    } cases[] = {
        {{5}, 5, 5, 5, 5},
        {{3, -7, 10, 2}, 2, -7, 10, 2},
        {{-1, -1, -1}, -1, -1, -1, -1},
        {{1e9, 1, -1e9, 4}, 4, -1e9, 1e9, 1.25},
    };
    for (const auto& c : cases) {
        PollStats stats;
        for (double v : c.values) {
            stats.AddValue(v);
            stats.AddFailure();
        }
        EXPECT_EQ(*stats.Last(), c.last);
        EXPECT_EQ(*stats.Min(), c.min);
        EXPECT_EQ(*stats.Max(), c.max);
        EXPECT_NEAR(*stats.Mean(), c.mean, 1e-6);
        EXPECT_EQ(stats.Values(), c.values.size());
        EXPECT_EQ(stats.Failures(), c.values.size());
        stats.Clear();
        EXPECT_FALSE(stats.Last());
        EXPECT_EQ(stats.Failures(), 0u);
    }
}

// A long run keeps the mean exact where a growing sum would lose the small steps.
TEST(PollStats, MeanOfALongRunStaysExact) {
    PollStats stats;
    for (int i = 0; i < 1'000'000; ++i)
        stats.AddValue(1e6 + (i % 2 ? 0.5 : -0.5));
    EXPECT_NEAR(*stats.Mean(), 1e6, 1e-6);
}

TEST(PollPlan, ATickSendsOnlyWhenNothingIsAwaited) {
    EXPECT_EQ(DecidePollTick(true, false), PollTick::Send);
    EXPECT_EQ(DecidePollTick(true, true), PollTick::Skip);
    EXPECT_EQ(DecidePollTick(false, false), PollTick::Stop);
    EXPECT_EQ(DecidePollTick(false, true), PollTick::Stop);
}

TEST(PollPlan, OnlyReadsArePolled) {
    for (const CommandRow& row : CommandTable()) {
        const bool reads = row.command == Command::ScanData || row.command == Command::GetInfo;
        EXPECT_EQ(IsPollable(row.command), reads) << static_cast<int>(row.command);
    }
    EXPECT_EQ(PollableCommands().size(), 2u);
}

TEST(PollPlan, APollGivesItsMeasurementOrCountsAsFailed) {
    const struct {
        const char* name;
        std::vector<uint8_t> request, reply;
        bool failed;
        std::optional<double> value;
    } cases[] = {
        {"scan", BytesWithCrc("01 03 00 00 00 01"), BytesWithCrc("01 03 02 FB 2E"), false, -1234},
        {"info",
         BytesWithCrc("01 03 00 01 00 03"),
         BytesWithCrc("01 03 06 00 05 56 01 00 01"),
         false,
         {}},
        {"exception", BytesWithCrc("01 03 00 00 00 01"), BytesWithCrc("01 83 02"), true, {}},
        {"bad crc",
         BytesWithCrc("01 03 00 00 00 01"),
         test::Bytes("01 03 02 FB 2E 00 00"),
         true,
         {}},
        {"no reply", BytesWithCrc("01 03 00 00 00 01"), {}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Transaction t = Judged(InterfaceMode::MODE_MODBUS, c.request, c.reply);
        ReplyDecoder decoder;
        const PollOutcome out = OutcomeOfPoll(t, decoder.Decode(t));
        EXPECT_EQ(out.failed, c.failed);
        EXPECT_EQ(out.value, c.value);
    }
}

}  // namespace
}  // namespace vantori
