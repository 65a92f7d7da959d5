/*
 * Keeps the newest readings in two parallel queues, the points to plot and their raw counts, up to
 * a fixed capacity. Add and Clear change both together, so an index means the same reading in
 * each, which Csv relies on.
 */
#include "transactions/PollSeries.h"

#include <algorithm>

#include "protocol/Thinning.h"

namespace transactions {

void PollSeries::Add(double seconds, double value, std::optional<int64_t> raw) {
    // The oldest reading makes room for the new one, while m_total counts on: with a capacity of
    // 3, four readings leave 3 points and a total of 4.
    if (m_points.size() >= m_capacity) {
        m_points.pop_front();
        m_raw.pop_front();
    }
    m_points.emplace_back(seconds, value);
    m_raw.push_back(raw);
    ++m_total;
}

void PollSeries::Clear() {
    m_points.clear();
    m_raw.clear();
    m_total = 0;
    ++m_generation;
}

QList<QPointF> PollSeries::Newest(size_t n) const {
    n = std::min(n, m_points.size());
    return QList<QPointF>(m_points.end() - std::ptrdiff_t(n), m_points.end());
}

QList<QPointF> PollSeries::Thinned(size_t buckets) const {
    const size_t n = m_points.size();
    // With 100 buckets, up to 200 points are returned unthinned.
    if (buckets == 0 || n <= 2 * buckets)
        return Newest(n);
    QList<QPointF> out;
    out.reserve(qsizetype(2 * buckets));
    vantori::AppendThinned(m_points, buckets, out);
    return out;
}

std::pair<double, double> PollSeries::ValueRange() const {
    if (m_points.empty())
        return {0, 0};
    const auto [lo, hi] =
        std::minmax_element(m_points.begin(), m_points.end(),
                            [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    return {lo->y(), hi->y()};
}

QString PollSeries::Csv() const {
    QString out = QStringLiteral("time_s,value,raw,scaled\n");
    out.reserve(qsizetype(m_points.size() * 40 + 32));
    for (size_t i = 0; i < m_points.size(); ++i) {
        const QString scaled = QString::number(m_points[i].y(), 'g', 15);
        out += QString::number(m_points[i].x(), 'f', 3);
        out += QLatin1Char(',');
        out += scaled;
        out += QLatin1Char(',');
        // A reading without a raw count leaves its field empty but keeps the comma, so the columns
        // stay aligned: "1.500,2.5,,2.5".
        if (m_raw[i])
            out += QString::number(static_cast<qlonglong>(*m_raw[i]));
        out += QLatin1Char(',');
        out += scaled;
        out += QLatin1Char('\n');
    }
    return out;
}

}  // namespace transactions
