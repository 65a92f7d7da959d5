/*
 * Keeps the newest bytes in a queue of fixed-size blocks: Append fills the last block and frees
 * whole blocks at the front. Up to one block more than the limit may therefore be held, and the
 * readers hide that surplus.
 */
#include "capture/RawHistory.h"

#include <algorithm>
#include <cstring>

namespace capture {

// At least 1: with a limit of 0 the loop in Append would free even the block just filled.
RawHistory::RawHistory(qsizetype limit) : m_limit(std::max<qsizetype>(1, limit)) {}

void RawHistory::Append(std::span<const uint8_t> bytes) {
    const auto* p = reinterpret_cast<const std::byte*>(bytes.data());
    qsizetype left = static_cast<qsizetype>(bytes.size());
    while (left > 0) {
        if (m_blocks.empty() || m_blocks.back().size == kBlock) {
            // The first block fills page by page: a quiet line never makes it large.
            m_blocks.push_back({largeblock::Allocate(!m_blocks.empty()), 0});
        }
        Stored& last = m_blocks.back();
        const qsizetype n = std::min(left, kBlock - last.size);
        std::memcpy(last.bytes.get() + last.size, p, static_cast<size_t>(n));
        last.size += n;
        p += n;
        left -= n;
        m_total += n;
    }
    // The oldest block goes once the others hold the limit without it.
    while (!m_blocks.empty() && m_total - m_blocks.front().size >= m_limit) {
        m_total -= m_blocks.front().size;
        m_dropped += static_cast<uint64_t>(m_blocks.front().size);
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
    for (const Stored& block : m_blocks)
        all.append(reinterpret_cast<const char*>(block.bytes.get()), block.size);
    // With a limit of 10 and 13 bytes held, this returns the last 10, Size gives 10 and Dropped
    // counts the other 3 as gone, though their block is still there.
    return m_total > m_limit ? all.right(m_limit) : all;
}

qsizetype RawHistory::Size() const {
    return std::min(m_total, m_limit);
}

uint64_t RawHistory::Dropped() const {
    return m_dropped + static_cast<uint64_t>(std::max<qsizetype>(0, m_total - m_limit));
}

}  // namespace capture
