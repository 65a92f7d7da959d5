// The overview's plot: one line per meter chosen for it, each the meter's last kMaxPoints
// scaled readings against the time of day, in a colour (and past twelve meters a line style)
// of its own; the value axis names the unit when the meters plotted share one.
#pragma once

#include <QChartView>
#include <QMap>
#include <QTimer>

class QDateTimeAxis;
class QLineSeries;
class QPen;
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
    QDateTimeAxis* TimeAxis() const { return m_time; }
    QValueAxis* ValueAxis() const { return m_value; }
    // The pen of the meter in table row `meter`: twelve colours, then the same dashed, dotted,
    // dash-dotted.
    static QPen PenFor(int meter);

    // Redraws now (Changed does so soon after).
    void Refresh();

  private:
    const OverviewModel& m_model;
    QMap<int, QLineSeries*> m_series;
    QDateTimeAxis* m_time;
    QValueAxis* m_value;
    QTimer m_refresh;
};

}  // namespace overview
