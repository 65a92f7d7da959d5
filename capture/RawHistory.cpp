#include "capture/RawHistory.h"

#include <algorithm>

namespace capture {

RawHistory::RawHistory(qsizetype limit) : m_limit(std::max<qsizetype>(1, limit)) {}

void RawHistory::Append(std::span<const uint8_t> bytes) {
    const char* p = reinterpret_cast<const char*>(bytes.data());
    qsizetype left = static_cast<qsizetype>(bytes.size());
    while (left > 0) {
        if (m_blocks.empty() || m_blocks.back().size() == kBlock) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(kBlock);
        }
        QByteArray& last = m_blocks.back();
        const qsizetype n = std::min(left, kBlock - last.size());
        last.append(p, n);
        p += n;
        left -= n;
        m_total += n;
    }
    // The oldest block goes once the others hold the limit without it.
    while (!m_blocks.empty() && m_total - m_blocks.front().size() >= m_limit) {
        m_total -= m_blocks.front().size();
        m_dropped += static_cast<uint64_t>(m_blocks.front().size());
        m_blocks.pop_front();
    }
}

void RawHistory::Clear() {
    m_blocks.clear();
    m_total = 0;
    m_dropped = 0;
}

QByteArray RawHistory::Bytes() const {
    QByteArray all;
    all.reserve(m_total);
    for (const QByteArray& block : m_blocks)
        all.append(block);
    return m_total > m_limit ? all.right(m_limit) : all;
}

qsizetype RawHistory::Size() const {
    return std::min(m_total, m_limit);
}

uint64_t RawHistory::Dropped() const {
    return m_dropped + static_cast<uint64_t>(std::max<qsizetype>(0, m_total - m_limit));
}

}  // namespace capture
