// The live plot of a poll's measurements against time (Qt Charts). New points go to the
// chart in batches, at most every kPlotRefreshMs, so a fast poll costs one redraw per batch;
// the chart holds what the series keeps (the oldest points leave it as they leave the series).
#pragma once

#include <QChartView>
#include <QTimer>
#include <cstdint>

class QLineSeries;
class QValueAxis;

namespace transactions {

class PollSeries;

inline constexpr int kPlotRefreshMs = 100;

class PlotView : public QChartView {
    Q_OBJECT
  public:
    PlotView(const PollSeries& series, QWidget* parent = nullptr);

    // Brings the chart up to the series now (the timer does it while points come).
    void Refresh();
    // Asks for a refresh within kPlotRefreshMs.
    void SeriesChanged();

    QLineSeries* Line() const { return m_line; }
    QValueAxis* TimeAxis() const { return m_time; }
    QValueAxis* ValueAxis() const { return m_value; }

  private:
    const PollSeries& m_series;
    QLineSeries* m_line;
    QValueAxis* m_time;
    QValueAxis* m_value;
    QTimer m_refresh;
    uint64_t m_shownTotal = 0;       // points of the series the chart has taken
    uint64_t m_shownGeneration = 0;  // the series' generation they belong to
};

}  // namespace transactions
