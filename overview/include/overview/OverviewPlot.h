// The overview's plot: one line per meter chosen for it, each the meter's last kMaxPoints
// scaled readings against the time of day, in a colour (and past twelve meters a line style)
// of its own; the value axis names the unit when the meters plotted share one.
#pragma once

#include <QChartView>
#include <QMap>
#include <QTimer>
#include <optional>
#include <string>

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

    // The lines follow the model soon: redrawn at most twice a second, a few
    // lines at a time between the window's other events.
    void Changed();
    // The series of meter `meter`, nullptr when it is not plotted.
    QLineSeries* Series(int meter) const { return m_series.value(meter, nullptr); }
    QDateTimeAxis* TimeAxis() const { return m_time; }
    QValueAxis* ValueAxis() const { return m_value; }
    // The pen of the meter in table row `meter`: twelve colours, then the same dashed, dotted,
    // dash-dotted.
    static QPen PenFor(int meter);

    // Redraws every line now (Changed does so soon after).
    void Refresh();

  private:
    // A pass over the meters, line by line, and what it found for the axes.
    struct Pass {
        size_t next = 0;
        size_t perLine = 0;  // points drawn per line at most
        bool any = false;
        double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
        std::optional<std::string> unit;  // the first plotted meter's
        bool oneUnit = true;
    };
    static constexpr qint64 kSliceMs = 2;

    Pass NewPass() const;
    void StartPass();
    void Slice();
    // Draws the pass's next line; false when there is none.
    bool Step();
    // Ends the pass: lines of meters gone are removed, the axes fitted.
    void Finish();

    const OverviewModel& m_model;
    QMap<int, QLineSeries*> m_series;
    QDateTimeAxis* m_time;
    QValueAxis* m_value;
    QTimer m_refresh;
    QTimer m_slice;  // the pass's next few lines, once the window's other events are done
    std::optional<Pass> m_pass;
    bool m_again = false;  // the model changed during the pass
};

}  // namespace overview
