// The bytes received since the last clear, as they arrived, within a bound: when more arrive
// than the bound holds, the oldest are dropped and counted.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <span>

#include "largeblock/LargeBlock.h"

namespace capture {

class RawHistory {
  public:
    static constexpr qsizetype kDefaultLimit = qsizetype{64} * 1024 * 1024;

    explicit RawHistory(qsizetype limit = kDefaultLimit);

    void Append(std::span<const uint8_t> bytes);
    // Forgets everything, the count of dropped bytes too.
    void Clear();

    // The newest Limit() bytes at most, oldest first.
    QByteArray Bytes() const;
    qsizetype Size() const;
    // Bytes dropped at the front since the last clear.
    uint64_t Dropped() const;
    qsizetype Limit() const { return m_limit; }

  private:
    // Blocks of kBlock bytes, the last one filling: appending never moves what is kept and
    // dropping the oldest frees whole blocks, so no append waits for a large copy. All but the
    // first are backed by a large page (a burst faults once per block, not 512 times).
    static constexpr qsizetype kBlock = qsizetype(largeblock::kBlockBytes);
    struct Stored {
        largeblock::Block bytes;
        qsizetype size = 0;
    };
    qsizetype m_limit;
    std::deque<Stored> m_blocks;
    qsizetype m_total = 0;   // bytes in m_blocks: up to one block more than the limit
    uint64_t m_dropped = 0;  // bytes of blocks freed
};

}  // namespace capture
