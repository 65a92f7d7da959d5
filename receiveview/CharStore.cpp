#include "receiveview/CharStore.h"

#include <algorithm>
#include <cstring>

namespace receiveview {

void CharStore::append(const QChar* s, qsizetype n) {
    while (n > 0) {
        const qint64 used = m_head + m_size;
        const qint64 inLast = used & kBlockMask;
        if (inLast == 0 && static_cast<size_t>(used >> kBlockBits) == m_blocks.size()) {
            // A store's first block fills page by page: a quiet line never makes it large.
            m_blocks.push_back(m_spare ? std::move(m_spare)
                                       : largeblock::Allocate(!m_blocks.empty()));
        }
        const qint64 take = std::min<qint64>(n, kBlockSize - inLast);
        std::memcpy(units(m_blocks.back()) + inLast, s, static_cast<size_t>(take) * sizeof(QChar));
        s += take;
        n -= take;
        m_size += take;
    }
}

void CharStore::dropFront(qint64 n) {
    n = std::min(n, m_size);
    m_begin += n;
    m_size -= n;
    m_head += n;
    while (m_head >= kBlockSize) {
        m_spare = std::move(m_blocks.front());
        m_blocks.pop_front();
        m_head -= kBlockSize;
    }
    if (m_size == 0) {
        if (!m_blocks.empty())
            m_spare = std::move(m_blocks.front());
        m_blocks.clear();
        m_head = 0;
    }
}

void CharStore::clear() {
    dropFront(m_size);
}

QString CharStore::mid(qint64 from, qint64 to) const {
    from = std::max(from, m_begin);
    to = std::min(to, end());
    QString out;
    if (to <= from) {
        return out;
    }
    out.resize(static_cast<qsizetype>(to - from));
    auto* dst = reinterpret_cast<char16_t*>(out.data());
    qint64 i = from - m_begin + m_head;
    qint64 left = to - from;
    while (left > 0) {
        const qint64 off = i & kBlockMask;
        const qint64 take = std::min(left, kBlockSize - off);
        std::memcpy(dst, units(m_blocks[static_cast<size_t>(i >> kBlockBits)]) + off,
                    static_cast<size_t>(take) * sizeof(char16_t));
        dst += take;
        i += take;
        left -= take;
    }
    return out;
}

}  // namespace receiveview
