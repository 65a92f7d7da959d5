// The record a transaction log keeps: the last transactions, oldest first, with counters over
// every transaction ever added, which stay exact when the oldest rows are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "protocol/TransactionTracker.h"

namespace vantori {

inline constexpr size_t kTransactionLogCapacity = 100'000;

struct LogCounters {
    uint64_t requests = 0;        // transactions with a request (all but Unsolicited)
    uint64_t valid = 0;           // Valid
    uint64_t exceptions = 0;      // Exception
    uint64_t checksumErrors = 0;  // BadCrc, BadSum
    uint64_t timeouts = 0;        // NoReply
    uint64_t otherErrors = 0;     // any other verdict on a request
    uint64_t unsolicited = 0;     // runs of bytes nobody asked for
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
    // Row `i`, 0 the oldest kept; i < Size().
    const Transaction& At(size_t i) const { return m_rows[i]; }
    // Rows dropped for the capacity since the last Clear.
    uint64_t Dropped() const { return m_dropped; }
    const LogCounters& Counters() const { return m_counters; }
    // Forgets the rows and zeroes the counters.
    void Clear();

  private:
    size_t m_capacity;
    std::deque<Transaction> m_rows;
    uint64_t m_dropped = 0;
    LogCounters m_counters;
};

}  // namespace vantori
