// The overview's plot with many meters: a line keeps every reading while few lines share the
// plot, and past that draws each run's lowest and highest and the newest, so no excursion is
// lost; a refresh spread over the event loop still reaches every line.
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QtTest>
#include <algorithm>

#include "FakeLink.h"
#include "overview/OverviewPlot.h"

using overview::OverviewModel;
using overview::OverviewPlot;
using overview_tests::FakeMain;

namespace {

// `meters` meters on one port, none polled; meter 0 gets `points` readings of 5, but for one
// high and one low reading.
struct Plotted {
    Plotted(int meters, int points) : model(main.Link()) {
        std::vector<uint8_t> addresses;
        for (int a = 1; a <= meters; ++a)
            addresses.push_back(uint8_t(a));
        const QString refused = model.Add(QStringLiteral("/dev/none"), {},
                                          vantori::InterfaceMode::MODE_MODBUS, addresses);
        if (!refused.isEmpty())
            qFatal("%s", qPrintable(refused));
        auto& line = model.MeterAt(0).points;
        for (int i = 0; i < points; ++i)
            line.emplace_back(1.7e12 + i * 500.0, i == kHigh ? 900.0 : i == kLow ? -900.0 : 5.0);
    }
    static constexpr int kHigh = 317, kLow = 123;
    FakeMain main{false};
    OverviewModel model;
};

bool Holds(const QLineSeries& line, double y) {
    const QList<QPointF> points = line.points();
    return std::any_of(points.begin(), points.end(), [y](const QPointF& p) { return p.y() == y; });
}

}  // namespace

class OverviewPlotTest : public QObject {
    Q_OBJECT
  private slots:
    void aFewLinesKeepEveryReading() {
        Plotted p(4, 600);
        OverviewPlot plot(p.model);
        plot.Refresh();
        QCOMPARE(plot.Series(0)->count(), 600);
    }

    // 300 lines share 8,000 points: each gets the least a line is given, 30, and the newest.
    void manyLinesKeepTheExtremesAndTheNewest() {
        Plotted p(300, 600);
        OverviewPlot plot(p.model);
        plot.Refresh();
        const QLineSeries& line = *plot.Series(0);
        QVERIFY2(line.count() <= 31, qPrintable(QString::number(line.count())));
        QVERIFY(Holds(line, 900.0));
        QVERIFY(Holds(line, -900.0));
        QCOMPARE(line.points().back(), p.model.Meters()[0].points.back());
        // In time order, as a line must be drawn.
        const QList<QPointF> points = line.points();
        QVERIFY(std::is_sorted(points.begin(), points.end(),
                               [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    }

    // Changed draws a few lines per turn of the event loop, and gets to every one.
    void aSpreadRefreshReachesEveryLine() {
        Plotted p(300, 20);
        OverviewPlot plot(p.model);
        plot.Refresh();
        p.model.MeterAt(299).points.emplace_back(1.8e12, 42.0);
        plot.Changed();
        QTRY_COMPARE(plot.Series(299)->count(), 1);
        QCOMPARE(plot.Series(0)->count(), 20);
        QVERIFY(plot.TimeAxis()->max().toMSecsSinceEpoch() >= qint64(1.8e12));
    }
};

QTEST_MAIN(OverviewPlotTest)
#include "OverviewPlotTest.moc"
