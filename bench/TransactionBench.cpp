// The transaction window under load, the real window offscreen and shown.
//
//   poll:  the window polls scan data every 10 ms (--interval MS) at 115200 baud against
//   vantori-sim on a
//          pseudo-terminal, the poll tab with its plot in view, for --seconds (default 600):
//          RSS after the first minute (or at a sixth of a shorter run) and at the end, the
//          longest gap of a 5 ms timer (how long the event loop was blocked) over the whole
//          run and after the first minute, polls sent, values, failures, ticks skipped.
//   table: 100,000 rows in the transaction window's table: the memory they take, the longest
//          step of scrolling through it (100 jumps of the scroll bar, each painted), each
//          choice of its 显示 filter, and a row added to the full log while filtered.
//   strip: the poll above for --seconds, three times with the reading strip shown and three
//          times hidden (it is then neither laid out nor painted), alternately: the median CPU
//          % of one core of this process each way, and the difference the strip makes.
//   rates: CPU per exchange of the window's poll, get-info (3 registers) every 10 ms and every
//          100 ms, beside a plain libmodbus master (bench/modbus_ref, the floor) and vantori-cli
//          poll at the same rates, all against one vantori-sim at 115200 baud on a pty, --seconds
//          a case (default 60), 3 rounds: the median (min-max) and the ratio to the floor.
//   plot:  100,000 points: the chart taking them whole and painting, and taking a batch of
//          100 new points (100 oldest dropped) and painting; median of 20. The chart draws
//          the series thinned (PollSeries::Thinned), as the window does.
//
// Usage: transaction_bench [--seconds S] [--interval MS] [--case poll|strip|table|plot|rates]
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "TransactionBench.h"
#include "app/ControlIds.h"
#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"
#include "dialogkit/MessageBox.h"
#include "protocol/LineSettings.h"
#include "reading/ReadingStrip.h"
#include "sidewindows/SideWindows.h"
#include "support/Process.h"
#include "transactions/PlotView.h"
#include "transactions/PollPanel.h"
#include "transactions/PollSeries.h"
#include "transactions/Poller.h"
#include "transactions/TransactionModel.h"
#include "transactions/TransactionWindow.h"

namespace {

using vantori_app::CVantoriDlg;

double RssMiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

using transaction_bench::Median;

// The longest time between two ticks of a 5 ms timer while it runs.
class GapGauge {
  public:
    GapGauge() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double gap = double(m_since.nsecsElapsed()) / 1e6;
            if (gap > m_max)
                m_maxAt = double(m_run.elapsed()) / 1000;
            m_max = std::max(m_max, gap);
            m_maxSinceReset = std::max(m_maxSinceReset, gap);
            m_since.start();
        });
        m_since.start();
        m_run.start();
        m_timer.start(5);
    }
    double Max() const { return m_max; }
    double MaxAt() const { return m_maxAt; }  // seconds into the run
    double MaxSinceReset() const { return m_maxSinceReset; }
    void Reset() { m_maxSinceReset = 0; }

  private:
    QTimer m_timer;
    QElapsedTimer m_since;
    QElapsedTimer m_run;
    double m_max = 0;
    double m_maxAt = 0;
    double m_maxSinceReset = 0;
};

struct PollRun {
    bool ran = false;
    double cpuPercent = 0;  // of one core, over the run
    unsigned long long values = 0;
};

// The poll case; `strip` false hides the reading strip. Prints its figures when `report`.
int g_intervalMs = 10;

PollRun PollOnce(double seconds, bool strip, bool report) {
    PollRun result;
    vantori::test::SimProcess sim({"--protocol", "modbus", "--address", "1", "--baud", "115200"});
    if (sim.Path().empty()) {
        std::fprintf(stderr, "vantori-sim did not start\n");
        return result;
    }
    CVantoriDlg dlg;
    dlg.SetCommandLinePort(QString::fromStdString(sim.Path()));
    dlg.Create();
    dlg.show();
    dlg.Reading().setVisible(strip);
    dlg.m_cboBaud.setCurrentIndex(*vantori::LineSpeedIndex(115200));
    qobject_cast<QAbstractButton*>(dlg.GetDlgItem(vantori_app::IDC_MODE_MODBUS))->click();
    dlg.m_editAddress.setText(QStringLiteral("01"));
    dlg.m_btnOpen.click();
    if (!dlg.m_bPortOpen) {
        std::fprintf(stderr, "the window could not open %s\n", sim.Path().c_str());
        return result;
    }
    dlg.Side().OpenTransactions();
    transactions::TransactionWindow& w = *dlg.Side().TransactionsWindow();
    w.Tabs()->setCurrentWidget(w.Polling());
    transactions::PollPanel& panel = *w.Polling();
    panel.IntervalBox()->setValue(g_intervalMs);
    QTest::qWait(200);
    const double rssStart = RssMiB();
    GapGauge gauge;
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = transaction_bench::CpuSeconds(RUSAGE_SELF);
    panel.StartButton()->click();
    transactions::Poller& poller = *dlg.Side().TransactionPoller();
    if (!poller.Running()) {
        std::fprintf(stderr, "the poll did not start\n");
        return result;
    }
    const double firstMinute = std::min(60.0, seconds / 6);
    double rssAfterFirst = 0;
    QTimer::singleShot(int(firstMinute * 1000), [&] {
        rssAfterFirst = RssMiB();
        gauge.Reset();
    });
    // The loop sleeps between events, so the CPU figure is the window's own.
    transaction_bench::RunWhilePolling(poller, seconds);
    result.cpuPercent = 100.0 * (transaction_bench::CpuSeconds(RUSAGE_SELF) - cpu0) /
                        (double(wall.nsecsElapsed()) / 1e9);
    result.values = poller.Stats().Values();
    const double rssEnd = RssMiB();
    result.ran = poller.Running();
    panel.StopButton()->click();
    dlg.m_btnOpen.click();
    if (!report)
        return result;
    std::printf("poll: %.0f s every %d ms at 115200 baud against vantori-sim\n", seconds,
                g_intervalMs);
    std::printf(
        "  polls sent %llu, values %llu, failed %llu, ticks skipped %llu, "
        "table rows %d, plot points %lld\n",
        (unsigned long long)poller.Sent(), (unsigned long long)poller.Stats().Values(),
        (unsigned long long)poller.Stats().Failures(), (unsigned long long)poller.Skipped(),
        dlg.Side().TransactionLogModel()->rowCount(), (long long)panel.Plot()->Line()->count());
    std::printf("  RSS MiB: before %.1f, after %.0f s %.1f, at the end %.1f (growth %.1f)\n",
                rssStart, firstMinute, rssAfterFirst, rssEnd, rssEnd - rssAfterFirst);
    std::printf(
        "  longest 5 ms timer gap: %.1f ms overall (%.1f s into the run), %.1f ms after "
        "%.0f s\n",
        gauge.Max(), gauge.MaxAt(), gauge.MaxSinceReset(), firstMinute);
    std::printf("  CPU: %.1f %% of one core\n", result.cpuPercent);
    std::printf(
        "  targets: RSS at the end within 20 MB of its level after the first minute, "
        "no gap over 50 ms\n");
    return result;
}

int Poll(double seconds) {
    return PollOnce(seconds, true, true).ran ? 0 : 1;
}

// The reading strip's share of the window's work at 100 polls/s.
int Strip(double seconds) {
    std::vector<double> shown, hidden;
    unsigned long long values = 0;
    bool ran = true;
    for (int i = 0; i < 3; ++i) {
        for (const bool strip : {true, false}) {
            const PollRun r = PollOnce(seconds, strip, false);
            ran = ran && r.ran;
            (strip ? shown : hidden).push_back(r.cpuPercent);
            values += r.values;
        }
    }
    std::printf("strip: polls every 10 ms for %.0f s, 3 runs each way (%llu values in all)\n",
                seconds, values);
    std::printf("  CPU %% of one core: strip shown %.2f, hidden %.2f, difference %.2f\n",
                Median(shown), Median(hidden), Median(shown) - Median(hidden));
    std::printf("  target: no measurable difference\n");
    return ran ? 0 : 1;
}

vantori::Transaction Row(size_t i) {
    vantori::Transaction t;
    t.mode = vantori::InterfaceMode::MODE_MODBUS;
    t.request = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
    const auto v = static_cast<uint16_t>(i);
    t.reply = {0x01, 0x03, 0x02, uint8_t(v >> 8), uint8_t(v), 0x00, 0x00};
    t.sentAt = vantori::TrackerTime(int64_t(i) * 10'000);
    t.toFirstByte = t.toLastByte = vantori::TrackerTime(1500);
    t.verdict = i % 97 == 0 ? vantori::Verdict::NoReply : vantori::Verdict::Valid;
    return t;
}

int Table() {
    transactions::TransactionModel model(QDateTime::currentDateTime(),
                                         &sidewindows::SideWindows::RequestCaption);
    const double rssBefore = RssMiB();
    QElapsedTimer fill;
    fill.start();
    for (size_t i = 0; i < vantori::kTransactionLogCapacity; ++i)
        model.Add(Row(i));
    const double fillMs = double(fill.nsecsElapsed()) / 1e6;
    const double rssFilled = RssMiB();
    const transactions::WindowLink link;
    transactions::Poller poller(link);
    transactions::TransactionWindow w(model, poller, link,
                                      &sidewindows::SideWindows::CommandCaption);
    w.resize(960, 600);
    w.show();
    QTest::qWait(100);
    QTableView& view = *w.Table();
    std::vector<double> steps;
    QScrollBar* bar = view.verticalScrollBar();
    for (int i = 0; i <= 100; ++i) {
        QElapsedTimer t;
        t.start();
        bar->setValue(bar->maximum() / 100 * i);
        view.viewport()->repaint();
        steps.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf(
        "table: %d rows in the window's table (filled in %.0f ms, RSS +%.1f MiB, %.0f bytes "
        "a row)\n",
        model.rowCount(), fillMs, rssFilled - rssBefore,
        (rssFilled - rssBefore) * 1048576 / model.rowCount());
    std::printf("  scrolling, 100 jumps each painted: median %.2f ms, longest %.2f ms\n",
                Median(steps), *std::max_element(steps.begin(), steps.end()));
    std::printf("  显示 filter, chosen and painted:");
    for (int item = 1; item <= w.FilterBox()->count(); ++item) {
        const int index = item % w.FilterBox()->count();  // all the kinds, then 全部 again
        QElapsedTimer t;
        t.start();
        w.FilterBox()->setCurrentIndex(index);
        view.viewport()->repaint();
        std::printf(" %s %.0f ms (%d rows);", qPrintable(w.FilterBox()->itemText(index)),
                    double(t.nsecsElapsed()) / 1e6, view.model()->rowCount());
    }
    // A full log under a filter: each new row drops the oldest.
    w.FilterBox()->setCurrentIndex(1);
    std::vector<double> adds;
    for (size_t i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        model.Add(Row(vantori::kTransactionLogCapacity + i));
        QApplication::processEvents();
        adds.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("\n  a row added to the full log while filtered: median %.2f ms, longest %.2f ms\n",
                Median(adds), *std::max_element(adds.begin(), adds.end()));
    std::printf("  target: no gap over 50 ms\n");
    return 0;
}

int Plot() {
    transactions::PollSeries series;
    for (size_t i = 0; i < transactions::kPollSeriesCapacity; ++i)
        series.Add(double(i) * 0.01, 1000 + 500 * std::sin(double(i) / 300));
    transactions::PlotView plot(series);
    plot.resize(900, 400);
    plot.show();
    QTest::qWait(100);
    std::vector<double> whole, batch, paintOnly;
    for (int run = 0; run < 20; ++run) {
        series.Clear();
        for (size_t i = 0; i < transactions::kPollSeriesCapacity; ++i)
            series.Add(double(i) * 0.01, 1000 + 500 * std::sin(double(i + run) / 300));
        QElapsedTimer t;
        t.start();
        plot.Refresh();
        plot.viewport()->repaint();
        whole.push_back(double(t.nsecsElapsed()) / 1e6);
        for (int k = 0; k < 100; ++k)
            series.Add(1000.0 + run + k * 0.01, 1000 + k);
        t.restart();
        plot.Refresh();
        plot.viewport()->repaint();
        batch.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        plot.viewport()->repaint();
        paintOnly.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf(
        "plot: %zu points kept, %lld drawn (thinned), 900 x 400, raster (no OpenGL), "
        "median of 20\n",
        series.Size(), (long long)plot.Line()->count());
    std::printf(
        "  take all points and paint: %.1f ms; take a batch of 100 and paint: %.1f ms; "
        "paint alone: %.1f ms\n",
        Median(whole), Median(batch), Median(paintOnly));
    std::printf("  target: a redraw within one frame (16.7 ms)\n");
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vantori_app::CVantoriApp::SetUpApplication();
    int boxes = 0;
    dialogkit::SetMessageBoxHook([&](const dialogkit::MessageBoxRequest& request) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(request.text));
        ++boxes;
        return int(dialogkit::kIdOk);
    });
    double seconds = 600;
    bool secondsGiven = false;
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--seconds"));
        at > 0 && at + 1 < args.size()) {
        seconds = std::max(1.0, args.at(at + 1).toDouble());
        secondsGiven = true;
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--interval"));
        at > 0 && at + 1 < args.size())
        g_intervalMs = std::max(10, args.at(at + 1).toInt());
    QString only;
    if (const qsizetype at = args.indexOf(QStringLiteral("--case")); at > 0 && at + 1 < args.size())
        only = args.at(at + 1);
    int failed = 0;
    if (only.isEmpty() || only == QLatin1String("table"))
        failed |= Table();
    if (only.isEmpty() || only == QLatin1String("plot"))
        failed |= Plot();
    if (only.isEmpty() || only == QLatin1String("poll"))
        failed |= Poll(seconds);
    if (only == QLatin1String("strip"))
        failed |= Strip(seconds);
    if (only == QLatin1String("rates"))
        failed |= transaction_bench::Rates(secondsGiven ? seconds : 60);
    std::fflush(stdout);
    return failed || boxes ? 1 : 0;
}
