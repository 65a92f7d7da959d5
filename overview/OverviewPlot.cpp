#include "overview/OverviewPlot.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "overview/OverviewModel.h"

namespace overview {

namespace {

// Twelve colours told apart on a white plot and by most colour-blind eyes (a qualitative
// palette in the manner of Paul Tol's "muted" and "bright" sets); past twelve meters the same
// colours come again dashed, then dotted, then dash-dotted.
constexpr std::array<QRgb, 12> kColours{0x4477AA, 0xEE6677, 0x228833, 0xCCBB44, 0x66CCEE, 0xAA3377,
                                        0x332288, 0x999933, 0xCC6677, 0x117733, 0x882255, 0x44AA99};
constexpr std::array<Qt::PenStyle, 4> kStyles{Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine};

}  // namespace

QPen OverviewPlot::PenFor(int meter) {
    const size_t i = size_t(std::max(meter, 0));
    QPen pen(QColor::fromRgb(kColours[i % kColours.size()]));
    pen.setWidthF(2);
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
    m_refresh.setInterval(250);
    connect(&m_refresh, &QTimer::timeout, this, &OverviewPlot::Refresh);
    Refresh();
}

void OverviewPlot::Changed() {
    if (!m_refresh.isActive())
        m_refresh.start();
}

void OverviewPlot::Refresh() {
    const std::vector<Meter>& meters = m_model.Meters();
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    bool any = false;
    // The value axis names the unit when every plotted meter states the same one.
    std::optional<std::string> unit;
    bool oneUnit = true;
    for (int i = 0; i < int(meters.size()); ++i) {
        const Meter& m = meters[size_t(i)];
        QLineSeries* line = m_series.value(i, nullptr);
        if (!m.plotted) {
            if (line) {
                chart()->removeSeries(line);
                delete line;
                m_series.remove(i);
            }
            continue;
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
        line->setName(m.unit.empty()
                          ? m.name
                          : QStringLiteral("%1 (%2)").arg(m.name, QString::fromStdString(m.unit)));
        // By the meter's place in the table: its colour stays when others come and go after it.
        if (line->pen() != PenFor(i))
            line->setPen(PenFor(i));
        // Replaced whole: one redraw instead of one per point.
        line->replace(QList<QPointF>(m.points.begin(), m.points.end()));
        if (!unit)
            unit = m.unit;
        else if (*unit != m.unit)
            oneUnit = false;
        for (const QPointF& p : m.points) {
            x0 = any ? std::min(x0, p.x()) : p.x();
            x1 = any ? std::max(x1, p.x()) : p.x();
            y0 = any ? std::min(y0, p.y()) : p.y();
            y1 = any ? std::max(y1, p.y()) : p.y();
            any = true;
        }
    }
    // Meters removed from the model take their lines with them.
    for (auto it = m_series.begin(); it != m_series.end();) {
        if (it.key() >= int(meters.size())) {
            chart()->removeSeries(it.value());
            delete it.value();
            it = m_series.erase(it);
        } else {
            ++it;
        }
    }
    if (!any) {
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
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(qint64(x0)),
                     QDateTime::fromMSecsSinceEpoch(qint64(x1)));
    m_value->setTitleText(oneUnit && unit && !unit->empty()
                              ? tr("读数 (%1)").arg(QString::fromStdString(*unit))
                              : tr("读数"));
    const double margin = (y1 - y0) * 0.05;
    m_value->setRange(y0 - margin, y1 + margin);
}

}  // namespace overview
