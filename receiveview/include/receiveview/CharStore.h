// A FIFO of UTF-16 units in fixed-size blocks, addressed by absolute position.
#pragma once

#include <QChar>
#include <QString>
#include <deque>

#include "largeblock/LargeBlock.h"

namespace receiveview {

// Units are appended at the end and dropped from the front; positions are absolute (counted
// since construction or the last clear()), so dropping never renumbers what stays. Both ends
// cost O(units moved); memory is the live size plus at most three blocks (one of them a spare
// that the front hands to the back, so a full store that keeps scrolling allocates nothing).
// Blocks are large (1 Mi units, 2 MiB): all but a store's first are backed by a large page.
class CharStore {
  public:
    // Absolute position of the first live unit; end() - begin() units are stored.
    qint64 begin() const { return m_begin; }
    // Absolute position one past the last live unit.
    qint64 end() const { return m_begin + m_size; }
    qint64 size() const { return m_size; }

    // Appends `n` units copied from `s`.
    void append(const QChar* s, qsizetype n);
    // Drops the `n` oldest units (at most size()).
    void dropFront(qint64 n);
    // Empties the store; positions go on from end() so stale positions stay out of range.
    void clear();

    // The unit at absolute position `pos`, begin() <= pos < end().
    QChar at(qint64 pos) const {
        const qint64 i = pos - m_begin + m_head;
        return QChar(units(m_blocks[static_cast<size_t>(i >> kBlockBits)])[i & kBlockMask]);
    }
    // Units [from, to) as a string; the range is clamped to the live units.
    QString mid(qint64 from, qint64 to) const;

    // Units in one block.
    static constexpr qint64 kBlockSize = qint64(largeblock::kBlockBytes / sizeof(char16_t));

  private:
    static constexpr int kBlockBits = 20;
    static constexpr qint64 kBlockMask = kBlockSize - 1;
    static_assert(kBlockSize == qint64(1) << kBlockBits);

    // char16_t, not QChar: a block is used without being zeroed first.
    static char16_t* units(const largeblock::Block& block) {
        return reinterpret_cast<char16_t*>(block.get());
    }

    std::deque<largeblock::Block> m_blocks;
    largeblock::Block m_spare;
    qint64 m_head = 0;  // offset of the first live unit in m_blocks.front()
    qint64 m_begin = 0;
    qint64 m_size = 0;
};

}  // namespace receiveview
