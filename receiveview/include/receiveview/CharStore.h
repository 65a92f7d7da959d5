// A FIFO of UTF-16 units in large blocks, addressed by absolute position; Latin-1 text is kept
// one byte a unit.
#pragma once

#include <QChar>
#include <QString>
#include <cstdint>
#include <deque>

#include "largeblock/LargeBlock.h"

namespace receiveview {

// Units are appended at the end and dropped from the front; positions are absolute (counted
// since construction or the last clear()), so dropping never renumbers what stays. Both ends
// cost O(units moved).
//
// Each block holds its units one of two ways: narrow, one byte a unit (2 Mi units of U+0000 to
// U+00FF: hexadecimal and ASCII text, which is nearly everything a meter sends), or wide, as
// UTF-16 (1 Mi units). A block starts narrow when the unit that opens it is narrow. A wider
// unit arriving in a narrow block widens it in place when it holds no more than a wide block
// would (once per block: it stays wide), and otherwise closes it where it stands, more than
// half full, and opens a wide block. So every block but the newest and the one the front is
// leaving holds at least as many units as a wide block, and the store never takes more blocks
// than the same units kept wide would: those the live units fill, plus at most three (one of
// them a spare that the front hands to the back, so a full store that keeps scrolling
// allocates nothing). All but a store's first block are backed by a large page.
class CharStore {
  public:
    CharStore() = default;
    CharStore(const CharStore&) = delete;
    CharStore& operator=(const CharStore&) = delete;

    // Absolute position of the first live unit; end() - begin() units are stored.
    qint64 begin() const { return m_begin; }
    // Absolute position one past the last live unit.
    qint64 end() const { return m_end; }
    qint64 size() const { return m_end - m_begin; }

    // Appends `n` units copied from `s`.
    void append(const QChar* s, qsizetype n);
    // Drops the `n` oldest units (at most size()).
    void dropFront(qint64 n);
    // Empties the store; positions go on from end() so stale positions stay out of range.
    void clear();

    // The unit at absolute position `pos`, begin() <= pos < end().
    QChar at(qint64 pos) const {
        if (static_cast<quint64>(pos - m_hint.first) >= static_cast<quint64>(m_hint.count))
            findPart(pos);
        const qint64 i = pos - m_hint.first;
        return m_hint.wide ? QChar(static_cast<const char16_t*>(m_hint.units)[i])
                           : QChar(char16_t(static_cast<const uint8_t*>(m_hint.units)[i]));
    }
    // Units [from, to) as a string; the range is clamped to the live units.
    QString mid(qint64 from, qint64 to) const;

    // Blocks in use (not counting the spare): what the store's memory is made of.
    qsizetype blockCount() const { return static_cast<qsizetype>(m_parts.size()); }

    // Units in one block, kept wide and kept narrow.
    static constexpr qint64 kWideUnits = qint64(largeblock::kBlockBytes / sizeof(char16_t));
    static constexpr qint64 kNarrowUnits = qint64(largeblock::kBlockBytes);

  private:
    struct Part {
        largeblock::Block block;
        qint64 first = 0;  // absolute position of the block's first unit (it may be dropped)
        qint64 count = 0;  // units written to the block
        bool wide = false;
        bool closed = false;  // takes no more units although it has room
    };

    // char16_t and uint8_t, not QChar: a block is used without being zeroed first.
    static char16_t* wideUnits(const Part& part) {
        return reinterpret_cast<char16_t*>(part.block.get());
    }
    static uint8_t* narrowUnits(const Part& part) {
        return reinterpret_cast<uint8_t*>(part.block.get());
    }
    static qint64 capacity(const Part& part) { return part.wide ? kWideUnits : kNarrowUnits; }

    // Finds the part holding `pos` and keeps it in m_hint.
    void findPart(qint64 pos) const;
    largeblock::Block takeBlock(bool largePage);
    void openPart(bool wide);
    void widen(Part& part);

    std::deque<Part> m_parts;
    largeblock::Block m_spare;
    qint64 m_begin = 0;
    qint64 m_end = 0;
    // The part the last lookup found, copied out of the deque: a row is read unit by unit,
    // nearly always from one block. Its count may lag behind the part's as units are appended;
    // anything that moves or frees a block empties it.
    struct Hint {
        const void* units = nullptr;
        qint64 first = 0;
        qint64 count = 0;
        bool wide = false;
    };
    mutable Hint m_hint;
};

}  // namespace receiveview
