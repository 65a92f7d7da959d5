#include "receiveview/CharStore.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace receiveview {

namespace {

// Copies units while they are Latin-1 and returns how many it copied: sixteen at a time where
// the processor has SSE2 (every x86-64 has), one at a time otherwise and for the rest.
qint64 copyNarrow(uint8_t* dst, const char16_t* src, qint64 n) {
    qint64 i = 0;
#if defined(__SSE2__)
    const __m128i highByte = _mm_set1_epi16(static_cast<short>(0xFF00));
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
        const __m128i beyond = _mm_and_si128(_mm_or_si128(a, b), highByte);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF)
            break;
        // Every unit is below 0x100, so packing with unsigned saturation keeps each as it is.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n && src[i] <= 0xFF; ++i)
        dst[i] = static_cast<uint8_t>(src[i]);
    return i;
}

void copyWide(char16_t* __restrict dst, const uint8_t* __restrict src, qint64 n) {
    for (qint64 i = 0; i < n; ++i)
        dst[i] = src[i];
}

}  // namespace

void CharStore::append(const QChar* s, qsizetype n) {
    const auto* src = reinterpret_cast<const char16_t*>(s);
    while (n > 0) {
        if (m_parts.empty() || m_parts.back().closed ||
            m_parts.back().count == capacity(m_parts.back()))
            openPart(*src > 0xFF);
        Part& part = m_parts.back();
        qint64 take = std::min<qint64>(n, capacity(part) - part.count);
        if (part.wide) {
            std::memcpy(wideUnits(part) + part.count, src,
                        static_cast<size_t>(take) * sizeof(char16_t));
        } else {
            take = copyNarrow(narrowUnits(part) + part.count, src, take);
            if (take == 0) {
                // A unit beyond Latin-1 comes next.
                if (part.count <= kWideUnits)
                    widen(part);
                else
                    part.closed = true;
                continue;
            }
        }
        part.count += take;
        m_end += take;
        src += take;
        n -= take;
    }
}

largeblock::Block CharStore::takeBlock(bool largePage) {
    if (m_spare)
        return std::move(m_spare);
    return largeblock::Allocate(largePage);
}

void CharStore::openPart(bool wide) {
    Part part;
    // A store's first block fills page by page: a quiet line never makes a store large.
    part.block = takeBlock(!m_parts.empty());
    part.first = m_end;
    part.wide = wide;
    m_parts.push_back(std::move(part));
}

void CharStore::widen(Part& part) {
    largeblock::Block block = takeBlock(m_parts.size() > 1);
    // Units the front has already dropped are left behind unwritten.
    const qint64 live = std::clamp<qint64>(m_begin - part.first, 0, part.count);
    copyWide(reinterpret_cast<char16_t*>(block.get()) + live, narrowUnits(part) + live,
             part.count - live);
    m_spare = std::move(part.block);
    part.block = std::move(block);
    part.wide = true;
    m_hint = {};
}

void CharStore::dropFront(qint64 n) {
    m_begin += std::clamp<qint64>(n, 0, size());
    m_hint = {};
    if (m_begin == m_end) {
        // Empty: the next unit opens a block of its own kind.
        if (!m_parts.empty())
            m_spare = std::move(m_parts.front().block);
        m_parts.clear();
        return;
    }
    while (m_parts.front().first + m_parts.front().count <= m_begin) {
        m_spare = std::move(m_parts.front().block);
        m_parts.pop_front();
    }
}

void CharStore::clear() {
    dropFront(size());
}

void CharStore::findPart(qint64 pos) const {
    const auto it = std::upper_bound(m_parts.begin(), m_parts.end(), pos,
                                     [](qint64 p, const Part& part) { return p < part.first; });
    Q_ASSERT(it != m_parts.begin());  // begin() <= pos
    const Part& part = *(it - 1);
    m_hint = {part.block.get(), part.first, part.count, part.wide};
}

QString CharStore::mid(qint64 from, qint64 to) const {
    from = std::max(from, m_begin);
    to = std::min(to, m_end);
    QString out;
    if (to <= from) {
        return out;
    }
    out.resize(static_cast<qsizetype>(to - from));
    auto* dst = reinterpret_cast<char16_t*>(out.data());
    while (from < to) {
        findPart(from);
        const qint64 i = from - m_hint.first;
        const qint64 take = std::min(to, m_hint.first + m_hint.count) - from;
        if (m_hint.wide)
            std::memcpy(dst, static_cast<const char16_t*>(m_hint.units) + i,
                        static_cast<size_t>(take) * sizeof(char16_t));
        else
            copyWide(dst, static_cast<const uint8_t*>(m_hint.units) + i, take);
        dst += take;
        from += take;
    }
    return out;
}

}  // namespace receiveview
