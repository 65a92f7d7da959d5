#include "overview/OverviewPlot.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "overview/OverviewModel.h"
#include "protocol/Thinning.h"

namespace overview {

namespace {

// Twelve colours told apart on a white plot and by most colour-blind eyes (a qualitative
// palette in the manner of Paul Tol's "muted" and "bright" sets); past twelve meters the same
// colours come again dashed, then dotted, then dash-dotted.
constexpr std::array<QRgb, 12> kColours{0x4477AA, 0xEE6677, 0x228833, 0xCCBB44, 0x66CCEE, 0xAA3377,
                                        0x332288, 0x999933, 0xCC6677, 0x117733, 0x882255, 0x44AA99};
constexpr std::array<Qt::PenStyle, 4> kStyles{Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine};

// Points drawn in all lines together, and per line at least. Laying out a line costs Qt
// Charts time in its points (each is mapped and stroked into the line's shape), and a new
// axis range lays out every line at once: hundreds of meters of 600 points each would hold
// the window up for tens of milliseconds.
constexpr size_t kDrawnPoints = 8'000;
constexpr size_t kDrawnPerLine = 30;

// `points` as drawn, at most `most` (and the newest): all of them when few, else the lowest
// and highest of each of most / 2 runs in their order, so that no excursion is lost.
QList<QPointF> Drawn(const std::deque<QPointF>& points, size_t most) {
    const size_t n = points.size();
    if (n <= most)
        return QList<QPointF>(points.begin(), points.end());
    QList<QPointF> out;
    out.reserve(qsizetype(most + 1));
    vantori::AppendThinned(points, most / 2, out);
    if (out.back() != points.back())
        out.push_back(points.back());
    return out;
}

// Whether the axis range [low, high] may stay for data over [from, to]: it holds all of it and
// is not more than twice as wide. Every line is laid out again when a range changes, so a
// range moves only now and then, not with every reading.
bool RangeHolds(double low, double high, double from, double to) {
    return low <= from && to <= high && (high - low) <= 2 * (to - from);
}

}  // namespace

QPen OverviewPlot::PenFor(int meter) {
    const size_t i = size_t(std::max(meter, 0));
    QPen pen(QColor::fromRgb(kColours[i % kColours.size()]));
    pen.setWidthF(1);
    pen.setStyle(kStyles[(i / kColours.size()) % kStyles.size()]);
    return pen;
}

OverviewPlot::OverviewPlot(const OverviewModel& model, QWidget* parent)
    : QChartView(parent), m_model(model) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    m_time = new QDateTimeAxis;
    m_time->setFormat(QStringLiteral("HH:mm:ss"));
    m_time->setTitleText(tr("时间"));
    m_value = new QValueAxis;
    m_value->setTitleText(tr("读数"));
    chart->addAxis(m_time, Qt::AlignBottom);
    chart->addAxis(m_value, Qt::AlignLeft);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing, false);
    setMinimumHeight(200);
    setAccessibleName(tr("读数曲线"));
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(500);
    connect(&m_refresh, &QTimer::timeout, this, &OverviewPlot::StartPass);
    m_slice.setSingleShot(true);
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, &OverviewPlot::Slice);
    Refresh();
}

void OverviewPlot::Changed() {
    // A pass under way takes the change up where it has not drawn yet; the lines it drew
    // already are drawn again by the next pass.
    if (m_pass)
        m_again = true;
    else if (!m_refresh.isActive())
        m_refresh.start();
}

void OverviewPlot::Refresh() {
    m_slice.stop();
    m_pass = NewPass();
    while (Step()) {
    }
    Finish();
}

OverviewPlot::Pass OverviewPlot::NewPass() const {
    Pass pass;
    const std::vector<Meter>& meters = m_model.Meters();
    const auto lines = size_t(
        std::count_if(meters.begin(), meters.end(), [](const Meter& m) { return m.plotted; }));
    pass.perLine = std::max(kDrawnPerLine, kDrawnPoints / std::max<size_t>(lines, 1));
    return pass;
}

void OverviewPlot::StartPass() {
    m_pass = NewPass();
    m_again = false;
    Slice();
}

void OverviewPlot::Slice() {
    // A few milliseconds of lines at a time: with hundreds of meters a whole pass would hold
    // the window up longer than a frame.
    QElapsedTimer spent;
    spent.start();
    while (Step()) {
        if (spent.elapsed() >= kSliceMs) {
            m_slice.start();
            return;
        }
    }
    Finish();
    if (std::exchange(m_again, false))
        m_refresh.start();
}

bool OverviewPlot::Step() {
    const std::vector<Meter>& meters = m_model.Meters();
    Pass& pass = *m_pass;
    if (pass.next >= meters.size())
        return false;
    const int i = int(pass.next++);
    const Meter& m = meters[size_t(i)];
    QLineSeries* line = m_series.value(i, nullptr);
    if (!m.plotted) {
        if (line) {
            chart()->removeSeries(line);
            delete line;
            m_series.remove(i);
        }
        return true;
    }
    if (!line) {
        line = new QLineSeries;
        // OpenGL needs a GL context, which neither the offscreen platform nor every remote
        // desktop has.
        line->setUseOpenGL(false);
        chart()->addSeries(line);
        line->attachAxis(m_time);
        line->attachAxis(m_value);
        m_series.insert(i, line);
        // Qt Charts 6.4 stops drawing a date-time axis that was shown before any series was
        // attached to it; shown again, it is laid out with its labels.
        m_time->hide();
        m_time->show();
    }
    const QString name =
        m.unit.empty() ? m.name
                       : QStringLiteral("%1 (%2)").arg(m.name, QString::fromStdString(m.unit));
    if (line->name() != name)
        line->setName(name);
    // By the meter's place in the table: its colour stays when others come and go after it.
    if (line->pen() != PenFor(i))
        line->setPen(PenFor(i));
    // Replaced whole: one redraw instead of one per point.
    line->replace(Drawn(m.points, pass.perLine));
    if (!pass.unit)
        pass.unit = m.unit;
    else if (*pass.unit != m.unit)
        pass.oneUnit = false;
    for (const QPointF& p : m.points) {
        pass.x0 = pass.any ? std::min(pass.x0, p.x()) : p.x();
        pass.x1 = pass.any ? std::max(pass.x1, p.x()) : p.x();
        pass.y0 = pass.any ? std::min(pass.y0, p.y()) : p.y();
        pass.y1 = pass.any ? std::max(pass.y1, p.y()) : p.y();
        pass.any = true;
    }
    return true;
}

void OverviewPlot::Finish() {
    const Pass pass = *std::exchange(m_pass, std::nullopt);
    const size_t count = m_model.Meters().size();
    // Meters removed from the model take their lines with them.
    for (auto it = m_series.begin(); it != m_series.end();) {
        if (it.key() >= int(count)) {
            chart()->removeSeries(it.value());
            delete it.value();
            it = m_series.erase(it);
        } else {
            ++it;
        }
    }
    double x0 = pass.x0, x1 = pass.x1, y0 = pass.y0, y1 = pass.y1;
    if (!pass.any) {
        // An empty plot shows the minute now.
        x0 = double(QDateTime::currentMSecsSinceEpoch());
        x1 = x0 + 60'000;
    } else if (x1 <= x0) {
        x1 = x0 + 1000;
    }
    if (y1 <= y0) {
        y0 -= 1;
        y1 += 1;
    }
    // The time axis runs on a tenth of the span past the newest reading, so that the next few
    // fit without a new range.
    const double shownFrom = double(m_time->min().toMSecsSinceEpoch());
    const double shownTo = double(m_time->max().toMSecsSinceEpoch());
    if (!pass.any || !RangeHolds(shownFrom, shownTo, x0, x1)) {
        const double ahead = pass.any ? std::max(1000.0, (x1 - x0) / 10) : 0;
        m_time->setRange(QDateTime::fromMSecsSinceEpoch(qint64(x0)),
                         QDateTime::fromMSecsSinceEpoch(qint64(x1 + ahead)));
    }
    const QString title = pass.oneUnit && pass.unit && !pass.unit->empty()
                              ? tr("读数 (%1)").arg(QString::fromStdString(*pass.unit))
                              : tr("读数");
    if (m_value->titleText() != title)
        m_value->setTitleText(title);
    const double margin = (y1 - y0) * 0.05;
    if (!RangeHolds(m_value->min(), m_value->max(), y0 - margin / 2, y1 + margin / 2))
        m_value->setRange(y0 - margin, y1 + margin);
}

}  // namespace overview
