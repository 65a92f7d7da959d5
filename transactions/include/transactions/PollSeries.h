// The measurements a poll loop plotted: (seconds, scaled value) points with the count each was
// scaled from, the last `capacity` kept (the oldest dropped), with a running total that lets a
// plot append only what is new.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>

namespace transactions {

inline constexpr size_t kPollSeriesCapacity = 100'000;

class PollSeries {
  public:
    explicit PollSeries(size_t capacity = kPollSeriesCapacity) : m_capacity(capacity) {}

    // `value` the scaled measurement; `raw` its count, where the reply held one.
    void Add(double seconds, double value, std::optional<int64_t> raw = std::nullopt);
    void Clear();

    size_t Size() const { return m_points.size(); }
    const QPointF& At(size_t i) const { return m_points[i]; }
    // Points ever added since the last Clear, and how many times it was cleared: a plot that
    // showed `total` points of generation `g` appends Total() - total when g is current.
    uint64_t Total() const { return m_total; }
    uint64_t Generation() const { return m_generation; }
    // The newest `n` points (n <= Size()), oldest first; all of them for n = Size().
    QList<QPointF> Newest(size_t n) const;
    // The kept points thinned for drawing: all of them when they are at most 2 × `buckets`;
    // else the points cut into `buckets` runs of neighbours, each run giving its lowest and
    // highest point in time order, so every spike stays visible at a fraction of the cost.
    QList<QPointF> Thinned(size_t buckets) const;
    // The kept points' smallest and largest value; {0, 0} when empty.
    std::pair<double, double> ValueRange() const;

    // "time_s,value,raw,scaled" and one line per point, time with millisecond precision;
    // `value` and `scaled` both the scaled measurement, `raw` its count or empty.
    QString Csv() const;

  private:
    size_t m_capacity;
    std::deque<QPointF> m_points;
    std::deque<std::optional<int64_t>> m_raw;  // beside m_points, one per point
    uint64_t m_total = 0;
    uint64_t m_generation = 0;
};

}  // namespace transactions
