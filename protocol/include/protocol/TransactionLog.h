// The record a transaction log keeps: the last transactions, oldest first, with counters over
// every transaction ever added, which stay exact when the oldest rows are dropped. A row is
// kept packed (its bytes and label in one shared byte queue, its times and verdict in a fixed
// record of 64 bytes), about a third of a Transaction with its two vectors and its string, so
// a poll that runs for hours holds 100,000 rows in under 10 MB.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "protocol/TransactionTracker.h"

namespace vantori {

inline constexpr size_t kTransactionLogCapacity = 100'000;

// One count per VerdictGroup (GroupOf), and the requests: every group but Unsolicited.
struct LogCounters {
    uint64_t requests = 0;
    uint64_t valid = 0;
    uint64_t exceptions = 0;
    uint64_t checksumErrors = 0;
    uint64_t timeouts = 0;
    uint64_t otherErrors = 0;
    uint64_t unsolicited = 0;
    bool operator==(const LogCounters&) const = default;
};

class TransactionLog {
  public:
    explicit TransactionLog(size_t capacity = kTransactionLogCapacity);

    // Counts `t` and keeps it; beyond the capacity the oldest row goes.
    void Add(Transaction t);
    // Drops the oldest row (a view removes it first, then a full log takes a row without
    // dropping one itself); the counters stay.
    void DropOldest();
    bool Full() const { return m_rows.size() >= m_capacity; }
    size_t Size() const { return m_rows.size(); }
    // Row `i`, 0 the oldest kept; i < Size(): unpacked, a copy of what was added.
    Transaction At(size_t i) const;
    // Row `i`'s verdict alone, without unpacking the row.
    Verdict VerdictAt(size_t i) const { return static_cast<Verdict>(m_rows[i].verdict); }
    // Rows dropped for the capacity since the last Clear.
    uint64_t Dropped() const { return m_dropped; }
    const LogCounters& Counters() const { return m_counters; }
    // Forgets the rows and zeroes the counters.
    void Clear();

  private:
    static constexpr int64_t kNoTime = INT64_MIN;
    struct Row {
        int64_t sentAt;       // microseconds, as TrackerTime
        int64_t toFirstByte;  // kNoTime when absent
        int64_t toLastByte;
        int64_t sincePrevious;
        uint64_t bytesAt;  // where request, label and reply start in the byte queue, counted
                           // from the first byte ever queued
        uint32_t requestSize;
        uint32_t labelSize;
        uint32_t replySize;
        uint16_t bodyStart;
        uint8_t mode;
        uint8_t verdict;
        uint8_t exceptionCode;
        bool fromStream;
    };

    size_t m_capacity;
    std::deque<Row> m_rows;
    std::deque<uint8_t> m_bytes;  // each row's request, label and reply, one row after another
    uint64_t m_bytesDropped = 0;  // bytes gone from the front of m_bytes
    uint64_t m_dropped = 0;
    LogCounters m_counters;
};

}  // namespace vantori
