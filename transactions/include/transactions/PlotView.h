// The live plot of a poll's measurements against time (Qt Charts), in scaled values: the value
// axis says so, with the profile's point rule beside it. The chart is brought up to
// the series at most every kPlotRefreshMs, in one replace, so a fast poll costs one redraw per
// batch; it draws the series thinned to at most 2 × kPlotBuckets points (each run of
// neighbours by its lowest and highest), which a plot a few hundred pixels wide cannot tell
// from all 100,000.
#pragma once

#include <QChartView>
#include <QTimer>
#include <cstddef>
#include <functional>

#include "protocol/MeterProfile.h"

class QLineSeries;
class QValueAxis;

namespace transactions {

class PollSeries;

inline constexpr int kPlotRefreshMs = 100;
inline constexpr size_t kPlotBuckets = 1000;

class PlotView : public QChartView {
    Q_OBJECT
  public:
    // `pointRule`: the rule of the profile in force, and `unit` the unit of the values plotted,
    // asked at every refresh for the axis title; unset: PointRule::None, no unit.
    PlotView(const PollSeries& series, std::function<vantori::PointRule()> pointRule = {},
             std::function<QString()> unit = {}, QWidget* parent = nullptr);

    // Brings the chart up to the series now (the timer does it while points come).
    void Refresh();
    // Asks for a refresh within kPlotRefreshMs.
    void SeriesChanged();
    // The axes' titles in the language now installed.
    void Retranslate();

    QLineSeries* Line() const { return m_line; }
    QValueAxis* TimeAxis() const { return m_time; }
    QValueAxis* ValueAxis() const { return m_value; }

  private:
    void ShowPointRule();

    const PollSeries& m_series;
    std::function<vantori::PointRule()> m_pointRule;
    std::function<QString()> m_unit;
    QLineSeries* m_line;
    QValueAxis* m_time;
    QValueAxis* m_value;
    QTimer m_refresh;
};

}  // namespace transactions
