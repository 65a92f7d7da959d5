/*
 * Keeps a bounded history of transactions in compact form: a fixed-size row for each, with the
 * variable parts laid end to end in one shared byte store. Add counts the verdict, drops the
 * oldest row when full and appends; At rebuilds a transaction from its row and bytes. The counters
 * also cover rows since dropped, until Clear.
 */
#include "protocol/TransactionLog.h"

#include <algorithm>
#include <utility>

namespace vantori {

// A capacity of 0 becomes 1, so the log can hold the row being added.
TransactionLog::TransactionLog(size_t capacity) : m_capacity(capacity > 0 ? capacity : 1) {}

void TransactionLog::Add(Transaction t) {
    const VerdictGroup group = GroupOf(t.verdict);
    switch (group) {
        case VerdictGroup::Valid:
            ++m_counters.valid;
            break;
        case VerdictGroup::Exception:
            ++m_counters.exceptions;
            break;
        case VerdictGroup::Checksum:
            ++m_counters.checksumErrors;
            break;
        case VerdictGroup::Timeout:
            ++m_counters.timeouts;
            break;
        case VerdictGroup::OtherError:
            ++m_counters.otherErrors;
            break;
        case VerdictGroup::Unsolicited:
            ++m_counters.unsolicited;
            break;
    }
    // Unsolicited bytes answer no request, so requests stays the sum of the other five counters.
    if (group != VerdictGroup::Unsolicited)
        ++m_counters.requests;
    if (Full())
        DropOldest();
    // A sentinel marks a missing time, which keeps it distinct from a measured zero.
    const auto time = [](const std::optional<TrackerTime>& at) {
        return at ? static_cast<int64_t>(at->count()) : kNoTime;
    };
    // bytesAt counts from the log's start, dropped bytes included, so dropping a row leaves the
    // others valid: with 100 bytes dropped and 40 held it is 140, and after 30 more are dropped At
    // finds it at 140 - 130 = 10. A bodyStart over 65535 is stored as 65535.
    m_rows.push_back(Row{
        .sentAt = static_cast<int64_t>(t.sentAt.count()),
        .toFirstByte = time(t.toFirstByte),
        .toLastByte = time(t.toLastByte),
        .sincePrevious = time(t.sincePrevious),
        .bytesAt = m_bytesDropped + m_bytes.size(),
        .requestSize = static_cast<uint32_t>(t.request.size()),
        .labelSize = static_cast<uint32_t>(t.label.size()),
        .replySize = static_cast<uint32_t>(t.reply.size()),
        .bodyStart = static_cast<uint16_t>(std::min<size_t>(t.bodyStart, UINT16_MAX)),
        .mode = static_cast<uint8_t>(t.mode),
        .verdict = static_cast<uint8_t>(t.verdict),
        .exceptionCode = t.exceptionCode,
        .fromStream = t.fromStream,
    });
    // Request, label, reply: At cuts them apart by size alone, so both must keep this order.
    m_bytes.insert(m_bytes.end(), t.request.begin(), t.request.end());
    m_bytes.insert(m_bytes.end(), t.label.begin(), t.label.end());
    m_bytes.insert(m_bytes.end(), t.reply.begin(), t.reply.end());
}

// The index counts from the oldest row held and must be below the number of rows. The result owns
// copies of its bytes, so later drops do not touch it.
Transaction TransactionLog::At(size_t i) const {
    const Row& row = m_rows[i];
    const auto time = [](int64_t at) {
        return at == kNoTime ? std::optional<TrackerTime>() : TrackerTime(at);
    };
    Transaction t;
    t.mode = static_cast<InterfaceMode>(row.mode);
    auto at = m_bytes.begin() + static_cast<std::ptrdiff_t>(row.bytesAt - m_bytesDropped);
    t.request.assign(at, at + row.requestSize);
    at += row.requestSize;
    t.label.assign(at, at + row.labelSize);
    at += row.labelSize;
    t.reply.assign(at, at + row.replySize);
    t.bodyStart = row.bodyStart;
    t.sentAt = TrackerTime(row.sentAt);
    t.toFirstByte = time(row.toFirstByte);
    t.toLastByte = time(row.toLastByte);
    t.sincePrevious = time(row.sincePrevious);
    t.verdict = static_cast<Verdict>(row.verdict);
    t.exceptionCode = row.exceptionCode;
    t.fromStream = row.fromStream;
    return t;
}

void TransactionLog::DropOldest() {
    if (m_rows.empty())
        return;
    const Row& oldest = m_rows.front();
    // Added as size_t, so three 32-bit sizes cannot wrap. It is taken before pop_front, which ends
    // the life of the referenced row.
    const size_t size = size_t(oldest.requestSize) + oldest.labelSize + oldest.replySize;
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(size));
    // Must grow by exactly what was erased, or the offsets of the remaining rows would point at
    // the wrong bytes.
    m_bytesDropped += size;
    m_rows.pop_front();
    ++m_dropped;
}

void TransactionLog::Clear() {
    m_rows.clear();
    m_bytes.clear();
    // Offsets may restart at zero because no row is left that was measured from the old start.
    m_bytesDropped = 0;
    m_dropped = 0;
    m_counters = LogCounters{};
}

}  // namespace vantori
