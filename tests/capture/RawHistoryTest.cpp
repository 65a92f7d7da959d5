/*
 * Tests a byte history that keeps only the newest bytes up to a limit and counts those it lets go.
 * The tests append generated runs of bytes; the drop tests also collect all input in a plain
 * vector, whose tail is the expected content. Because the bytes count upward, a lost, repeated or
 * shifted byte shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "capture/RawHistory.h"

namespace {

// Values wrap from 255 to 0: Counting(4, 254) gives 254, 255, 0, 1.
std::vector<uint8_t> Counting(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

QByteArray Q(const std::vector<uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

TEST(RawHistory, KeepsEverythingWithinTheLimit) {
    capture::RawHistory history(100);
    const auto a = Counting(40);
    const auto b = Counting(60, 40);
    history.Append(a);
    history.Append(b);
    EXPECT_EQ(history.Bytes(), Q(Counting(100)));
    EXPECT_EQ(history.Size(), 100);
    EXPECT_EQ(history.Dropped(), 0u);
}

TEST(RawHistory, DropsTheOldestAndCountsThem) {
    // Chunk sizes that cross the limit at different points, also a chunk bigger than it.
    for (size_t chunk : {1u, 7u, 33u, 100u, 250u}) {
        capture::RawHistory history(100);
        std::vector<uint8_t> all;
        for (size_t total = 0; total < 1000; total += chunk) {
            // Starting at total modulo 256 continues the previous chunk's run, so byte i of all
            // the input is i % 256.
            const auto part = Counting(chunk, static_cast<uint8_t>(total));
            history.Append(part);
            all.insert(all.end(), part.begin(), part.end());
            // With chunk 250 the first append alone keeps 100 bytes and drops 150.
            const size_t kept = std::min<size_t>(all.size(), 100);
            ASSERT_EQ(history.Bytes(), Q(std::vector<uint8_t>(all.end() - kept, all.end())))
                << "chunk " << chunk << " after " << all.size();
            ASSERT_EQ(history.Dropped(), all.size() - kept);
        }
    }
}

TEST(RawHistory, DropsWholeStoresOfOldBytesOverLongRuns) {
    // Far more than the limit (several stores of 2 MiB), in pieces that divide no store size.
    const qsizetype limit = 3 * 1024 * 1024 + 7;
    capture::RawHistory history(limit);
    std::vector<uint8_t> all;
    for (int i = 0; i < 4000; ++i) {
        const auto part = Counting(3001, static_cast<uint8_t>(i * 13));
        history.Append(part);
        all.insert(all.end(), part.begin(), part.end());
    }
    const QByteArray kept = history.Bytes();
    // 4000 pieces of 3001 bytes make 12,004,000 bytes, so 12,004,000 - 3,145,735 = 8,858,265 have
    // to be dropped.
    ASSERT_EQ(kept.size(), limit);
    EXPECT_EQ(kept, Q(std::vector<uint8_t>(all.end() - limit, all.end())));
    EXPECT_EQ(history.Size(), limit);
    EXPECT_EQ(history.Dropped(), all.size() - static_cast<size_t>(limit));
}

TEST(RawHistory, ClearForgetsBytesAndTheDroppedCount) {
    capture::RawHistory history(10);
    history.Append(Counting(25));
    // 25 bytes into a limit of 10 drop 15, which gives Clear a count to reset.
    ASSERT_GT(history.Dropped(), 0u);
    history.Clear();
    EXPECT_TRUE(history.Bytes().isEmpty());
    EXPECT_EQ(history.Dropped(), 0u);
    history.Append(Counting(3));
    EXPECT_EQ(history.Bytes(), Q(Counting(3)));
}

TEST(RawHistory, DefaultLimitIs64MiB) {
    EXPECT_EQ(capture::RawHistory().Limit(), 64 * 1024 * 1024);
}

}  // namespace
