#include "protocol/TransactionLog.h"

#include <utility>

namespace vantori {

TransactionLog::TransactionLog(size_t capacity) : m_capacity(capacity > 0 ? capacity : 1) {}

void TransactionLog::Add(Transaction t) {
    switch (t.verdict) {
        case Verdict::Unsolicited:
            ++m_counters.unsolicited;
            break;
        case Verdict::Valid:
            ++m_counters.valid;
            break;
        case Verdict::Exception:
            ++m_counters.exceptions;
            break;
        case Verdict::BadCrc:
        case Verdict::BadSum:
            ++m_counters.checksumErrors;
            break;
        case Verdict::NoReply:
            ++m_counters.timeouts;
            break;
        default:
            ++m_counters.otherErrors;
            break;
    }
    if (t.verdict != Verdict::Unsolicited)
        ++m_counters.requests;
    if (Full())
        DropOldest();
    m_rows.push_back(std::move(t));
}

void TransactionLog::DropOldest() {
    if (m_rows.empty())
        return;
    m_rows.pop_front();
    ++m_dropped;
}

void TransactionLog::Clear() {
    m_rows.clear();
    m_dropped = 0;
    m_counters = LogCounters{};
}

}  // namespace vantori
