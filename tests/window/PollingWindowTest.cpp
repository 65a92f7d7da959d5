// The transaction window's poll loop and plot, against the test answering as a meter on a
// pseudo-terminal (to hold replies back) and against vantori-sim (a meter that always answers),
// in every interface mode under the meter profile in force.
#include <signal.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <cmath>

#include "SimProfile.h"
#include "WindowFixture.h"
#include "protocol/MeterProfile.h"
#include "protocol/TransactionTracker.h"
#include "reading/ReadingStrip.h"
#include "replies/ReplyPane.h"
#include "sidewindows/SideWindows.h"
#include "support/Process.h"
#include "transactions/PlotView.h"
#include "transactions/PollPanel.h"
#include "transactions/PollSeries.h"
#include "transactions/Poller.h"
#include "transactions/TransactionModel.h"
#include "transactions/TransactionWindow.h"

using namespace window_tests;
using namespace vantori_app;
using transactions::Poller;
using transactions::PollPanel;
using transactions::TransactionModel;

namespace {

PollPanel& OpenPolling(CVantoriDlg& dlg) {
    dlg.Side().TransactionsAction()->trigger();
    transactions::TransactionWindow* w = dlg.Side().TransactionsWindow();
    w->Tabs()->setCurrentWidget(w->Polling());
    return *w->Polling();
}

void ChooseCommand(PollPanel& p, vantori::Command command) {
    p.CommandBox()->setCurrentIndex(p.CommandBox()->findData(static_cast<int>(command)));
}

// The window opened on vantori-sim's device in MODBUS-RTU mode at address 05.
struct WindowOnSim {
    explicit WindowOnSim(const char* value)
        : sim({"--protocol", "modbus", "--address", "5", "--value", value}),
          window(WindowOptions::OnDevice(QString::fromStdString(sim.Path()))) {
        window.ChooseMode(2);
        dlg->m_editAddress.setText(QStringLiteral("05"));
        dlg->Replies().ReplyTimeoutAction(200)->trigger();
    }
    vantori::test::SimProcess sim;
    WindowFixture window;
    std::unique_ptr<WindowUnderTest>& dlg = window.dlg;
};

}  // namespace

class PollingWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }

    // The series keeps the newest points; drawn, it keeps every spike of a long run.
    void theSeriesDropsTheOldestAndThinsForDrawing() {
        transactions::PollSeries small(5);
        // Odd points with the count they were scaled from (÷ 10), even ones without a count.
        for (int i = 0; i < 8; ++i)
            small.Add(i, 10 * i, i % 2 ? std::optional<int64_t>(100 * i) : std::nullopt);
        QCOMPARE(small.Size(), size_t{5});
        QCOMPARE(small.At(0), QPointF(3, 30));
        QCOMPARE(small.Total(), uint64_t{8});
        QCOMPARE(small.Thinned(3), small.Newest(5));  // few points: all of them
        QCOMPARE(small.Csv(),
                 QStringLiteral("time_s,value,raw,scaled\n3.000,30,300,30\n4.000,40,,40\n"
                                "5.000,50,500,50\n6.000,60,,60\n7.000,70,700,70\n"));

        transactions::PollSeries series;
        for (int i = 0; i < 120'000; ++i)
            series.Add(i * 0.01, i == 54'321 ? 1e6 : i == 100'777 ? -1e6 : std::sin(i / 50.0));
        QCOMPARE(series.Size(), transactions::kPollSeriesCapacity);
        QCOMPARE(series.At(0).x(), 200.0);  // the first 20,000 dropped
        const QList<QPointF> drawn = series.Thinned(500);
        QVERIFY(drawn.size() <= 1000 && drawn.size() > 500);
        QVERIFY(drawn.contains(QPointF(543.21, 1e6)));
        QVERIFY(drawn.contains(QPointF(1007.77, -1e6)));
        for (qsizetype i = 1; i < drawn.size(); ++i)
            QVERIFY(drawn[i].x() > drawn[i - 1].x());
        QCOMPARE(series.ValueRange(), std::make_pair(-1e6, 1e6));
        series.Clear();
        QCOMPARE(series.Size(), size_t{0});
        QCOMPARE(series.Thinned(500).size(), 0);
    }

    // Polls the meter again and again; every poll is answered before the next leaves, the
    // plot and the statistics take the readings, and stop ends it.
    void pollsTheSimulatorAndPlotsUntilStopped() {
        WindowOnSim w("321");
        QVERIFY(w.dlg->m_bPortOpen);
        PollPanel& p = OpenPolling(*w.dlg);
        Poller& poller = *w.dlg->Side().TransactionPoller();
        ChooseCommand(p, vantori::Command::ScanData);
        p.IntervalBox()->setValue(20);
        p.StartButton()->click();
        QVERIFY(poller.Running());
        QVERIFY(!p.StartButton()->isEnabled());
        QCOMPARE(p.StateLabel()->text(), QStringLiteral("正在轮询"));
        QTRY_VERIFY_WITH_TIMEOUT(poller.Stats().Values() >= 10, 10000);
        p.StopButton()->click();
        QVERIFY(!poller.Running());
        QCOMPARE(p.StateLabel()->text(), QStringLiteral("已停止"));
        QTest::qWait(300);  // the last reply comes in; nothing more leaves
        const uint64_t sent = poller.Sent();
        QTest::qWait(200);
        QCOMPARE(poller.Sent(), sent);

        // One transaction per poll, each the button's own request, all valid: no poll went
        // out over another.
        const TransactionModel& model = *w.dlg->Side().TransactionLogModel();
        QCOMPARE(uint64_t(model.rowCount()), sent);
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(model.CellText(size_t(row), TransactionModel::Command),
                     QStringLiteral("扫描数据"));
            QCOMPARE(model.CellText(size_t(row), TransactionModel::Request),
                     QStringLiteral("05 03 00 00 00 01 85 8E"));
            QCOMPARE(model.CellText(size_t(row), TransactionModel::Verdict),
                     QStringLiteral("有效"));
        }
        QCOMPARE(model.Log().Counters().valid, sent);
        QCOMPARE(poller.Stats().Values(), sent);
        QCOMPARE(*poller.Stats().Last(), 321.0);
        QCOMPARE(*poller.Stats().Mean(), 321.0);
        QCOMPARE(poller.Stats().Failures(), uint64_t{0});
        QTRY_COMPARE(p.StatsLabel()->text(),
                     QStringLiteral("最新 321 · 最小 321 · 最大 321 · 平均 321 · 失败 0"));
        // At 20 ms a poll in two seconds' run is a point at most 20 ms plus a round trip on.
        p.Plot()->Refresh();
        QCOMPARE(uint64_t(p.Plot()->Line()->count()), sent);
        const QList<QPointF> points = p.Plot()->Line()->points();
        QCOMPARE(points.first().x(), 0.0);
        for (qsizetype i = 1; i < points.size(); ++i) {
            QVERIFY(points[i].x() > points[i - 1].x());
            QCOMPARE(points[i].y(), 321.0);
        }
        QCOMPARE(p.Plot()->ValueAxis()->titleText(), QStringLiteral("换算值"));

        // The series as CSV: a header, then time, value, count and scaled value per point (the
        // generic profile scales nothing).
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plot.csv"));
        QCOMPARE(poller.ExportCsv(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).trimmed().split(u'\n');
        QCOMPARE(uint64_t(lines.size()), sent + 1);
        QCOMPARE(lines[0], QStringLiteral("time_s,value,raw,scaled"));
        QCOMPARE(lines[1], QStringLiteral("0.000,321,321,321"));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines[i].split(u',');
            QCOMPARE(cells.size(), 4);
            QCOMPARE(cells[0].toDouble(), std::round(points[i - 1].x() * 1000) / 1000);
            for (qsizetype c = 1; c < 4; ++c)
                QCOMPARE(cells[c], QStringLiteral("321"));
        }
        QVERIFY(!poller.ExportCsv(dir.path()).isEmpty());  // a folder: refused

        p.ClearButton()->click();
        p.Plot()->Refresh();
        QCOMPARE(p.Plot()->Line()->count(), 0);
        QTRY_COMPARE(p.StatsLabel()->text(),
                     QStringLiteral("最新 – · 最小 – · 最大 – · 平均 – · 失败 0"));
    }

    // Scan data polled in each interface mode under a profile that reads the simulator: the
    // points, the statistics and the CSV carry the scaled value, the CSV the count beside it,
    // and the value axis says it is scaled and by which rule.
    // A profile that states its unit: every figure of the statistics and the plot's value axis
    // carry it.
    void theUnitGoesWithThePolledValues() {
        vantori::test::SimProcess sim(
            {"--protocol", "modbus", "--address", "5", "--value", "1387"});
        QVERIFY(!sim.Path().empty());
        WindowFixture window(WindowOptions::OnDevice(QString::fromStdString(sim.Path())));
        CVantoriDlg& dlg = *window.dlg;
        vantori::MeterProfile volts = SimProfile();
        volts.unit = "V";
        dlg.Reading().SetProfile(volts);
        window.ChooseMode(2);
        dlg.m_editAddress.setText(QStringLiteral("05"));
        dlg.Replies().ReplyTimeoutAction(200)->trigger();
        PollPanel& p = OpenPolling(dlg);
        Poller& poller = *dlg.Side().TransactionPoller();
        ChooseCommand(p, vantori::Command::ScanData);
        p.IntervalBox()->setValue(20);
        p.StartButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(poller.Stats().Values() >= 2, 10000);
        p.StopButton()->click();
        QVERIFY2(p.StatsLabel()->text().startsWith(
                     QStringLiteral("最新 1387 V · 最小 1387 V · 最大 1387 V · 平均 1387 V")),
                 qPrintable(p.StatsLabel()->text()));
        p.Plot()->Refresh();
        QCOMPARE(p.Plot()->ValueAxis()->titleText(),
                 QStringLiteral("换算值（计数 ÷ 10^(p−1)） [V]"));
        QVERIFY(window.boxes.empty());
        dlg.m_btnOpen.click();
        QCOMPARE(sim.Stop(SIGTERM), 0);
    }

    // Two meters on one line, read under a profile that scales: meter 42 reports its point
    // code (2) in its VARNO scan data, meter 05 is then read in MODBUS-RTU, whose scan data
    // holds no code. The strip and the poller read 05's count as it came, never scaled by the
    // other meter's code; once 05 has reported a code of its own, it is scaled by that.
    void aPointCodeScalesOnlyItsOwnMeter() {
        vantori::test::SimProcess sim(
            {"--protocol", "auto", "--address", "5,42", "--value", "808"});
        QVERIFY(!sim.Path().empty());
        WindowFixture window(WindowOptions::OnDevice(QString::fromStdString(sim.Path())));
        CVantoriDlg& dlg = *window.dlg;
        QVERIFY(dlg.m_bPortOpen);
        dlg.Reading().SetProfile(SimProfile());
        dlg.Replies().ReplyTimeoutAction(200)->trigger();
        const auto scan = [&](int mode, const char* address, const QString& shown) {
            window.ChooseMode(mode);
            dlg.m_editAddress.setText(QString::fromLatin1(address));
            dlg.m_btnScanData.click();
            QTRY_VERIFY2_WITH_TIMEOUT(dlg.Reading().text().startsWith(shown),
                                      qPrintable(dlg.Reading().text()), 5000);
        };
        const auto poll = [&](double want) {
            PollPanel& p = OpenPolling(dlg);
            Poller& poller = *dlg.Side().TransactionPoller();
            p.ClearButton()->click();
            ChooseCommand(p, vantori::Command::ScanData);
            p.IntervalBox()->setValue(20);
            p.StartButton()->click();
            QVERIFY2(poller.Running(), qPrintable(p.StateLabel()->text()));
            QTRY_VERIFY_WITH_TIMEOUT(poller.Stats().Values() >= 3, 10000);
            p.StopButton()->click();
            QCOMPARE(*poller.Stats().Min(), want);
            QCOMPARE(*poller.Stats().Max(), want);
        };
        scan(1, "42", QStringLiteral("读数 80.8（计数 808，第 2 位，.AUTO） · 有效"));
        scan(2, "05", QStringLiteral("读数 808 · 有效"));
        poll(808.0);
        // Meter 5 reports its own code (VARNO RS485 at address 5), which then scales its
        // MODBUS-RTU readings.
        scan(1, "5", QStringLiteral("读数 80.8（计数 808，第 2 位，.AUTO） · 有效"));
        scan(2, "05", QStringLiteral("读数 80.8（计数 808，第 2 位） · 有效"));
        poll(80.8);
        QVERIFY(window.boxes.empty());
        dlg.m_btnOpen.click();
        QCOMPARE(sim.Stop(SIGTERM), 0);
    }

    void pollsTheScaledValueInEveryMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<double>("scaled");
        QTest::addColumn<QString>("scaledText");
        // The simulator's point code is 2: 1387 ÷ 10^(2−1). MODBUS-RTU scan data reads register
        // 0 alone, with no point code to scale by.
        QTest::newRow("rs232") << 0 << "" << 138.7 << "138.7";
        QTest::newRow("rs485") << 1 << "5" << 138.7 << "138.7";
        QTest::newRow("modbus") << 2 << "05" << 1387.0 << "1387";
    }
    void pollsTheScaledValueInEveryMode() {
        QFETCH(int, mode);
        QFETCH(QString, address);
        QFETCH(double, scaled);
        QFETCH(QString, scaledText);
        vantori::test::SimProcess sim({"--protocol", "auto", "--address", "5", "--value", "1387"});
        QVERIFY(!sim.Path().empty());
        WindowFixture window(WindowOptions::OnDevice(QString::fromStdString(sim.Path())));
        CVantoriDlg& dlg = *window.dlg;
        QVERIFY(dlg.m_bPortOpen);
        dlg.Reading().SetProfile(SimProfile());
        window.ChooseMode(mode);
        dlg.m_editAddress.setText(address);
        dlg.Replies().ReplyTimeoutAction(200)->trigger();
        PollPanel& p = OpenPolling(dlg);
        Poller& poller = *dlg.Side().TransactionPoller();
        ChooseCommand(p, vantori::Command::ScanData);
        p.IntervalBox()->setValue(20);
        p.StartButton()->click();
        QVERIFY2(poller.Running(), qPrintable(p.StateLabel()->text()));
        QTRY_VERIFY_WITH_TIMEOUT(poller.Stats().Values() >= 5, 10000);
        p.StopButton()->click();

        QCOMPARE(poller.Stats().Failures(), uint64_t{0});
        QCOMPARE(poller.WithoutValue(), uint64_t{0});
        QCOMPARE(*poller.Stats().Last(), scaled);
        QCOMPARE(*poller.Stats().Min(), scaled);
        QCOMPARE(*poller.Stats().Max(), scaled);
        QVERIFY2(p.StatsLabel()->text().startsWith(QStringLiteral("最新 ") + scaledText + " · "),
                 qPrintable(p.StatsLabel()->text()));
        p.Plot()->Refresh();
        const QList<QPointF> points = p.Plot()->Line()->points();
        QCOMPARE(uint64_t(points.size()), poller.Stats().Values());
        for (const QPointF& point : points)
            QCOMPARE(point.y(), scaled);
        QCOMPARE(p.Plot()->ValueAxis()->titleText(), QStringLiteral("换算值（计数 ÷ 10^(p−1)）"));

        const QStringList lines = poller.Series().Csv().trimmed().split(u'\n');
        QCOMPARE(uint64_t(lines.size()), poller.Stats().Values() + 1);
        QCOMPARE(lines[0], QStringLiteral("time_s,value,raw,scaled"));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines[i].split(u',');
            QCOMPARE(cells.size(), 4);
            QCOMPARE(cells[1], scaledText);
            QCOMPARE(cells[2], QStringLiteral("1387"));
            QCOMPARE(cells[3], scaledText);
        }

        // The generic profile set again: the next polls plot the count as it came.
        p.ClearButton()->click();
        dlg.Reading().SetProfile(vantori::GenericProfile());
        p.StartButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(poller.Stats().Values() >= 2, 10000);
        p.StopButton()->click();
        QCOMPARE(*poller.Stats().Min(), 1387.0);
        QCOMPARE(*poller.Stats().Max(), 1387.0);
        p.Plot()->Refresh();
        QCOMPARE(p.Plot()->ValueAxis()->titleText(), QStringLiteral("换算值"));
        QVERIFY(window.boxes.empty());
        dlg.m_btnOpen.click();
        QCOMPARE(sim.Stop(SIGTERM), 0);
    }

    // The port closing under a running poll ends it, and the panel says why: the user's close,
    // and the device vanishing (the simulator killed).
    void aClosingPortStopsThePoll() {
        for (const bool vanish : {false, true}) {
            WindowOnSim w("5");
            PollPanel& p = OpenPolling(*w.dlg);
            Poller& poller = *w.dlg->Side().TransactionPoller();
            p.IntervalBox()->setValue(10);
            p.StartButton()->click();
            QTRY_VERIFY(poller.Stats().Values() >= 3);
            if (vanish)
                w.sim.Stop(SIGKILL);
            else
                w.dlg->m_btnOpen.click();
            QTRY_VERIFY(!w.dlg->m_bPortOpen);
            QVERIFY(!poller.Running());
            QCOMPARE(p.StateLabel()->text(), QStringLiteral("端口已关闭，轮询已停止"));
            QVERIFY(p.StartButton()->isEnabled());
            // Started again on a closed port: refused with the reason.
            p.StartButton()->click();
            QVERIFY(!poller.Running());
            QCOMPARE(p.StateLabel()->text(), QStringLiteral("端口未打开"));
        }
    }

    // While a poll awaits its reply, ticks send nothing; the reply (or the timeout) lets the
    // next one go. A reply that is not valid counts as a failed poll.
    void noPollGoesOutOverAnOutstandingRequest() {
        WindowFixture panel;
        panel.ChooseMode(2);
        panel.dlg->m_editAddress.setText(QStringLiteral("01"));
        panel.dlg->Replies().ReplyTimeoutAction(500)->trigger();
        PollPanel& p = OpenPolling(*panel.dlg);
        Poller& poller = *panel.dlg->Side().TransactionPoller();
        p.IntervalBox()->setValue(10);
        p.StartButton()->click();
        const QByteArray scan = FrameWithCrc("01 03 00 00 00 01");
        QCOMPARE(panel.Wire(8), scan);
        // 300 ms of ticks every 10 ms: none sends over the request awaiting its reply.
        QCOMPARE(panel.Quiet(300ms), QByteArray());
        QVERIFY(poller.Skipped() >= 10);
        QCOMPARE(poller.Sent(), uint64_t{1});
        QVERIFY(panel.Receive(FrameWithCrc("01 03 02 FB 2E")));
        QCOMPARE(panel.Wire(8), scan);  // the reply lets the next poll go
        QCOMPARE(*poller.Stats().Last(), -1234.0);
        QVERIFY(panel.Receive(FrameWithCrc("01 83 02")));
        QCOMPARE(panel.Wire(8), scan);
        QCOMPARE(poller.Stats().Failures(), uint64_t{1});
        // Silence: the next poll waits for the timeout, then goes, and the silence counts.
        QCOMPARE(panel.Quiet(350ms), QByteArray());
        QCOMPARE(panel.Wire(8, 1000ms), scan);
        QCOMPARE(poller.Stats().Failures(), uint64_t{2});
        QCOMPARE(poller.Stats().Values(), uint64_t{1});
        QTRY_COMPARE(p.StatsLabel()->text(),
                     QStringLiteral("最新 -1234 · 最小 -1234 · 最大 -1234 · 平均 -1234 · 失败 2"));
        p.StopButton()->click();
        QCOMPARE(panel.Quiet(600ms), QByteArray());
    }

    // Under 10 ms is refused, not bent; an address the button refuses stops the start too.
    void refusesAShortIntervalAndABadAddress() {
        WindowFixture panel;
        panel.ChooseMode(2);
        panel.dlg->m_editAddress.setText(QStringLiteral("01"));
        PollPanel& p = OpenPolling(*panel.dlg);
        Poller& poller = *panel.dlg->Side().TransactionPoller();
        p.IntervalBox()->setValue(9);
        p.StartButton()->click();
        QVERIFY(!poller.Running());
        QCOMPARE(p.StateLabel()->text(), QStringLiteral("间隔至少 10 ms"));
        QCOMPARE(p.IntervalBox()->value(), 9);
        panel.dlg->m_editAddress.setText(QStringLiteral("FF"));
        p.IntervalBox()->setValue(10);
        p.StartButton()->click();
        QVERIFY(!poller.Running());
        QCOMPARE(p.StateLabel()->text(), QStringLiteral("地址无效，轮询未开始"));
        QCOMPARE(panel.boxes.size(), size_t{1});  // the button's own message
        QCOMPARE(panel.Quiet(100ms), QByteArray());
    }

    // Get information polled in TTL-RS232 mode: the button's VARNO frame, again and again.
    void pollsGetInformationInTtlMode() {
        WindowFixture panel;
        panel.ChooseMode(0);
        panel.dlg->Replies().ReplyTimeoutAction(100)->trigger();
        PollPanel& p = OpenPolling(*panel.dlg);
        ChooseCommand(p, vantori::Command::GetInfo);
        p.IntervalBox()->setValue(10);
        p.StartButton()->click();
        const QByteArray info = Bytes(QStringLiteral("AA 55 02 F4 00 F6"));
        QCOMPARE(panel.Wire(6), info);
        QVERIFY(panel.Receive(Bytes(QStringLiteral("AA 55 04 F3 00 00 00 F7"))));
        QCOMPARE(panel.Wire(6), info);
        Poller& poller = *panel.dlg->Side().TransactionPoller();
        // A valid reply without a measurement is no failure and no point.
        QCOMPARE(poller.Stats().Failures(), uint64_t{0});
        QCOMPARE(poller.Stats().Values(), uint64_t{0});
        QCOMPARE(poller.WithoutValue(), uint64_t{1});
        QTRY_COMPARE(p.StatsLabel()->text(), QStringLiteral("最新 – · 最小 – · 最大 – · 平均 – · "
                                                            "失败 0 · 1 个有效应答不含测量值"));
        p.StopButton()->click();
    }

    // The poll and its plot go on through a change of language, in the same tab, and its state
    // line is worded again each time.
    void aLanguageSwitchKeepsThePollAndItsPlot() {
        WindowOnSim w("77");
        PollPanel* p = &OpenPolling(*w.dlg);
        Poller& poller = *w.dlg->Side().TransactionPoller();
        p->IntervalBox()->setValue(20);
        p->StartButton()->click();
        QTRY_VERIFY(poller.Stats().Values() >= 3);
        w.dlg->SetLanguage(vantori::Language::English);
        QTRY_VERIFY(w.dlg->Side().TransactionsWindow() &&
                    w.dlg->Side().TransactionsWindow()->isVisible());
        QCOMPARE(w.dlg->Side().TransactionsWindow()->Polling(), p);
        QCOMPARE(p->Plot()->TimeAxis()->titleText(), QStringLiteral("Time s"));
        QVERIFY(poller.Running());
        QCOMPARE(p->StateLabel()->text(), QStringLiteral("Polling"));
        QVERIFY(!p->StartButton()->isEnabled());
        const uint64_t before = poller.Stats().Values();
        QTRY_VERIFY(poller.Stats().Values() > before + 3);
        p->Plot()->Refresh();
        QCOMPARE(uint64_t(p->Plot()->Line()->count()), poller.Series().Total());
        QVERIFY(p->StatsText().startsWith(QStringLiteral("Last 77 · min 77")));
        p->StopButton()->click();
        QCOMPARE(p->StateLabel()->text(), QStringLiteral("Stopped"));
        const int interval = p->IntervalBox()->value();
        w.dlg->SetLanguage(vantori::Language::Chinese);
        QCOMPARE(p->StateLabel()->text(), QStringLiteral("已停止"));
        QCOMPARE(p->Plot()->TimeAxis()->titleText(), QStringLiteral("时间 s"));
        QCOMPARE(p->IntervalBox()->value(), interval);
        QVERIFY(p->StatsText().startsWith(QStringLiteral("最新 77 · 最小 77")));
    }
};

QTEST_MAIN(PollingWindowTest)
#include "PollingWindowTest.moc"
