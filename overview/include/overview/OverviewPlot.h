// The overview's plot: one line per meter chosen for it, each the meter's last kMaxPoints
// scaled readings against seconds since the overview began.
#pragma once

#include <QChartView>
#include <QMap>
#include <QTimer>

class QLineSeries;
class QValueAxis;

namespace overview {

class OverviewModel;

class OverviewPlot : public QChartView {
    Q_OBJECT
  public:
    OverviewPlot(const OverviewModel& model, QWidget* parent = nullptr);

    // The lines follow the model soon (redrawn at most every few hundred milliseconds).
    void Changed();
    // The series of meter `meter`, nullptr when it is not plotted.
    QLineSeries* Series(int meter) const { return m_series.value(meter, nullptr); }

  private:
    void Refresh();

    const OverviewModel& m_model;
    QMap<int, QLineSeries*> m_series;
    QValueAxis* m_time;
    QValueAxis* m_value;
    QTimer m_refresh;
};

}  // namespace overview
