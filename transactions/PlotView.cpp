#include "transactions/PlotView.h"

#include <QChart>
#include <QGraphicsItem>
#include <QLineSeries>
#include <QValueAxis>

#include "transactions/PollSeries.h"

#include <cmath>

namespace transactions {
namespace {

// A range from `lo` to `hi` widened to whole steps of about a tenth of its span (1, 2 or 5
// times a power of ten). A series that grows a point at a time then moves its axes once a
// step, not at every point: each move lays the axis out and sets its labels again, which cost
// more than drawing the line.
std::pair<double, double> SteppedRange(double lo, double hi) {
    const double span = hi > lo ? hi - lo : std::max(1.0, std::abs(hi));
    const double power = std::pow(10.0, std::floor(std::log10(span / 10)));
    const double rough = span / 10 / power;
    const double step = power * (rough <= 1 ? 1 : rough <= 2 ? 2 : rough <= 5 ? 5 : 10);
    const double from = std::floor(lo / step) * step;
    const double to = std::ceil(hi / step) * step;
    return {from, to > from ? to : from + step};
}

void SetRange(QValueAxis* axis, std::pair<double, double> range) {
    if (axis->min() != range.first || axis->max() != range.second)
        axis->setRange(range.first, range.second);
}

}  // namespace

PlotView::PlotView(const PollSeries& series, std::function<vantori::PointRule()> pointRule,
                   std::function<QString()> unit, QWidget* parent)
    : QChartView(parent),
      m_series(series),
      m_pointRule(std::move(pointRule)),
      m_unit(std::move(unit)) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    m_line = new QLineSeries;
    // OpenGL drawing needs a GL context, which neither the offscreen platform nor every
    // remote desktop has; batched appends keep the raster drawing fast enough.
    m_line->setUseOpenGL(false);
    chart->addSeries(m_line);
    m_time = new QValueAxis;
    m_value = new QValueAxis;
    chart->addAxis(m_time, Qt::AlignBottom);
    chart->addAxis(m_value, Qt::AlignLeft);
    m_line->attachAxis(m_time);
    m_line->attachAxis(m_value);
    setChart(chart);
    // The chart's background lies beneath it at a negative z. Drawn once into a pixmap and
    // copied from there, it is no longer filled at every refresh, a fill tall enough that Qt's
    // raster engine hands it to its thread pool.
    for (QGraphicsItem* item : chart->childItems())
        if (item->zValue() < 0)
            item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    setRenderHint(QPainter::Antialiasing, false);
    setMinimumHeight(200);

    m_refresh.setSingleShot(true);
    m_refresh.setInterval(kPlotRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &PlotView::Refresh);
    Retranslate();
    Refresh();
}

void PlotView::Retranslate() {
    m_time->setTitleText(tr("时间 s"));
    ShowPointRule();
}

void PlotView::SeriesChanged() {
    if (!m_refresh.isActive())
        m_refresh.start();
}

void PlotView::ShowPointRule() {
    QString title;
    switch (m_pointRule ? m_pointRule() : vantori::PointRule::None) {
        case vantori::PointRule::None:
            title = tr("换算值");
            break;
        case vantori::PointRule::PMinusOne:
            title = tr("换算值（计数 ÷ 10^(p−1)）");
            break;
        case vantori::PointRule::FiveMinusP:
            title = tr("换算值（计数 ÷ 10^(5−p)）");
            break;
    }
    if (const QString unit = m_unit ? m_unit() : QString(); !unit.isEmpty())
        title += QStringLiteral(" [%1]").arg(unit);
    // Setting the same title again would lay the chart out again at every refresh.
    if (m_value->titleText() != title)
        m_value->setTitleText(title);
}

void PlotView::Refresh() {
    m_refresh.stop();
    ShowPointRule();
    const size_t kept = m_series.Size();
    // One replace: appending point by point makes the chart lay out its line once per point.
    m_line->replace(m_series.Thinned(kPlotBuckets));

    if (kept == 0) {
        m_time->setRange(0, 1);
        m_value->setRange(0, 1);
        return;
    }
    const double first = m_series.At(0).x();
    const double last = m_series.At(kept - 1).x();
    SetRange(m_time, SteppedRange(first, last > first ? last : first + 1));
    auto [lo, hi] = m_series.ValueRange();
    const double margin = hi > lo ? (hi - lo) * 0.05 : 1;
    SetRange(m_value, SteppedRange(lo - margin, hi + margin));
}

}  // namespace transactions
