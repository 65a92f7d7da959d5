// The bytes received since the last clear, as they arrived, within a bound: when more arrive
// than the bound holds, the oldest are dropped and counted.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <span>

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
    qsizetype m_limit;
    // Holds up to a quarter more than the limit, so the front is cut rarely (amortised O(1)).
    QByteArray m_bytes;
    uint64_t m_dropped = 0;
};

}  // namespace capture
