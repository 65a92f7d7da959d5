/*
 * Draws the points of each meter marked as plotted as one line on a shared chart of reading
 * against time. Changed only arms a single-shot timer, and Refresh, run by that timer, rebuilds
 * lines and axis ranges from the model, so a burst of updates costs one redraw. The lines live in
 * a map keyed by the meter's row, which Refresh brings back into step with the model on every
 * pass.
 */
#include "overview/OverviewPlot.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

#include "overview/OverviewModel.h"

namespace overview {

OverviewPlot::OverviewPlot(const OverviewModel& model, QWidget* parent)
    : QChartView(parent), m_model(model) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    m_time = new QValueAxis;
    m_time->setTitleText(tr("时间 s"));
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
    // A running timer is left alone rather than restarted: updates arriving faster than every 250
    // ms would otherwise keep postponing the redraw.
    if (!m_refresh.isActive())
        m_refresh.start();
}

void OverviewPlot::Refresh() {
    const std::vector<Meter>& meters = m_model.Meters();
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    bool any = false;
    for (int i = 0; i < int(meters.size()); ++i) {
        const Meter& m = meters[size_t(i)];
        QLineSeries* line = m_series.value(i, nullptr);
        if (!m.plotted) {
            if (line) {
                // removeSeries hands ownership of the line back to the caller, so it has to be
                // deleted here.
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
        }
        line->setName(m.name);
        // Replaced whole: one redraw instead of one per point.
        line->replace(QList<QPointF>(m.points.begin(), m.points.end()));
        for (const QPointF& p : m.points) {
            // The first point replaces the 0 to 1 defaults; without the flag, times from 500 to
            // 510 would give an axis starting at 0.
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
    if (x1 <= x0)
        x1 = x0 + 1;
    // A flat reading of 7 becomes 6 to 8, and the 5 % margin below widens that to 5.9 to 8.1.
    if (y1 <= y0) {
        y0 -= 1;
        y1 += 1;
    }
    m_time->setRange(x0, x1);
    const double margin = (y1 - y0) * 0.05;
    m_value->setRange(y0 - margin, y1 + margin);
}

}  // namespace overview
