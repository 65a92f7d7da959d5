#include "capture/RawHistory.h"

#include <algorithm>

namespace capture {

RawHistory::RawHistory(qsizetype limit) : m_limit(std::max<qsizetype>(1, limit)) {}

void RawHistory::Append(std::span<const uint8_t> bytes) {
    if (bytes.empty())
        return;
    m_bytes.append(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qsizetype>(bytes.size()));
    const qsizetype slack = m_limit / 4;
    if (m_bytes.size() > m_limit + slack) {
        const qsizetype cut = m_bytes.size() - m_limit;
        m_bytes.remove(0, cut);
        m_dropped += static_cast<uint64_t>(cut);
    }
}

void RawHistory::Clear() {
    m_bytes.clear();
    m_dropped = 0;
}

QByteArray RawHistory::Bytes() const {
    return m_bytes.size() > m_limit ? m_bytes.right(m_limit) : m_bytes;
}

qsizetype RawHistory::Size() const {
    return std::min(m_bytes.size(), m_limit);
}

uint64_t RawHistory::Dropped() const {
    return m_dropped + static_cast<uint64_t>(std::max<qsizetype>(0, m_bytes.size() - m_limit));
}

}  // namespace capture
