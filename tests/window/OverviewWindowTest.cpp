// 查看 → 仪表总览 against real simulators: meters polled on the main port (lent, the window's
// own sends held meanwhile) and on ports the overview opens itself, a live table with limits,
// one plot line per meter, a port that fails stopping only its own bus.
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include "OverviewOnSim.h"
#include "WindowFixture.h"
#include "app/WindowMenus.h"
#include "buses/BusConfig.h"
#include "discovery/DiscoveryDialog.h"
#include "overview/OverviewModel.h"
#include "overview/OverviewPlot.h"
#include "overview/OverviewWindow.h"
#include "profiles/ProfileFile.h"
#include "reading/ReadingStrip.h"
#include "replies/ReplyPane.h"
#include "sidewindows/SideWindows.h"
#include "support/LateFifoWriter.h"
#include "support/Process.h"

using namespace window_tests;
using namespace vantori_app;
using overview::OverviewWindow;

namespace {

void Edit(OverviewWindow& w, int row, int col, const QString& text) {
    QAbstractItemModel* m = w.Table()->model();
    QVERIFY(m->setData(m->index(row, col), text));
}

}  // namespace

class OverviewWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }
    void init() { QSettings().remove(QStringLiteral("language")); }

    // The table fills from the main port, the silent meter goes offline, the plot draws the
    // chosen meters, and the window's own request waits until the overview stops.
    void pollsTheMainPortAndHoldsTheWindowsSends() {
        OverviewOnSim s;
        QVERIFY(s.panel.dlg->m_bPortOpen);
        OverviewWindow* w = s.Open();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("仪表总览"));
        QVERIFY(!w->StartButton()->isEnabled());
        AddMeters(*w, {}, QStringLiteral("01-04"));
        QCOMPARE(Rows(*w), 4);
        QCOMPARE(Cell(*w, 0, OverviewWindow::ColAddress), QStringLiteral("01"));
        QCOMPARE(Cell(*w, 3, OverviewWindow::ColAddress), QStringLiteral("04"));
        QVERIFY(
            Cell(*w, 0, OverviewWindow::ColPort).contains(QString::fromStdString(s.sim.Path())));
        // The same address twice on one port is refused, and nothing is added.
        AddMeters(*w, {}, QStringLiteral("02"));
        QCOMPARE(Rows(*w), 4);

        w->IntervalBox()->setValue(50);
        QVERIFY(w->StartButton()->isEnabled());
        w->StartButton()->click();
        QVERIFY(w->StopButton()->isEnabled());
        QVERIFY(!w->AddButton()->isEnabled());
        for (const int row : {0, 1, 3}) {
            QTRY_COMPARE_WITH_TIMEOUT(Cell(*w, row, OverviewWindow::ColStatus),
                                      QStringLiteral("在线"), 10000);
            QVERIFY(!Cell(*w, row, OverviewWindow::ColReading).isEmpty());
            QVERIFY(!Cell(*w, row, OverviewWindow::ColRoundTrip).isEmpty());
            QVERIFY(!Cell(*w, row, OverviewWindow::ColLastSeen).isEmpty());
        }
        QTRY_COMPARE_WITH_TIMEOUT(Cell(*w, 2, OverviewWindow::ColStatus), QStringLiteral("离线"),
                                  15000);
        // Three failed polls in a row took it offline.
        QVERIFY(Cell(*w, 2, OverviewWindow::ColErrors).toInt() >= 3);
        QVERIFY(Cell(*w, 2, OverviewWindow::ColLastSeen).isEmpty());
        QCOMPARE(Cell(*w, 0, OverviewWindow::ColErrors), QStringLiteral("0"));

        // One line per meter chosen for the plot; the silent one has no point.
        QAbstractItemModel* rows = w->Table()->model();
        QVERIFY(rows->setData(rows->index(1, OverviewWindow::ColPlot), Qt::Unchecked,
                              Qt::CheckStateRole));
        QTRY_VERIFY(w->Plot()->Series(1) == nullptr);
        QTRY_VERIFY(w->Plot()->Series(0) && w->Plot()->Series(0)->count() >= 2);
        QVERIFY(w->Plot()->Series(2) && w->Plot()->Series(2)->count() == 0);

        // The window's own request waits while the overview holds the port.
        s.panel.ChooseMode(2);
        s.panel.dlg->m_editAddress.setText(QStringLiteral("01"));
        const QString before = s.panel.Pane(0);
        s.panel.Click(IDC_GET_INFO);
        // Several more readings come in on the line, and the request is still held.
        const auto& meters = s.panel.dlg->Side().Overview().Meters();
        const size_t seen = meters[0].points.size();
        QTRY_VERIFY_WITH_TIMEOUT(meters[0].points.size() >= seen + 3, 10000);
        QCOMPARE(s.panel.Pane(0), before);
        w->StopButton()->click();
        QVERIFY(w->StartButton()->isEnabled());
        QTRY_VERIFY2(s.panel.Pane(0).startsWith(QStringLiteral("有效")),
                     qPrintable(s.panel.Pane(0)));
        QVERIFY(w->StatusLabel()->text().contains(QStringLiteral("已停止")));
    }

    // Eight and more meters told apart: twelve colours, then the same dashed; the time axis a
    // clock; the reading with its profile's unit in the table and on the value axis; and
    // 全部移除 asks first.
    void metersAreToldApartAndRemovedOnlyWhenSaid() {
        OverviewOnSim s({"--protocol", "modbus", "--address", "1-13", "--value", "1387",
                         "--profile", VANTORI_SAMPLE_PROFILE});
        const vantori::ProfileFileResult sample = vantori::ReadProfileFile(VANTORI_SAMPLE_PROFILE);
        QVERIFY2(sample.profile, sample.error.c_str());
        s.panel.dlg->Reading().SetProfile(*sample.profile);
        OverviewWindow* w = s.Open();
        AddMeters(*w, {}, QStringLiteral("01-0D"));
        QCOMPARE(Rows(*w), 13);
        w->IntervalBox()->setValue(50);
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        w->StartButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(Cell(*w, 12, OverviewWindow::ColStatus), QStringLiteral("在线"),
                                  15000);
        // The sample reads register 0 as the count: no point code there, so unscaled, in volts.
        QCOMPARE(Cell(*w, 0, OverviewWindow::ColReading), QStringLiteral("1387 V"));
        w->StopButton()->click();
        QTRY_VERIFY(w->StartButton()->isEnabled());
        w->Plot()->Refresh();
        QSet<QRgb> colours;
        for (int i = 0; i < 12; ++i) {
            QVERIFY(w->Plot()->Series(i));
            QCOMPARE(w->Plot()->Series(i)->pen().style(), Qt::SolidLine);
            colours.insert(w->Plot()->Series(i)->pen().color().rgb());
        }
        QCOMPARE(colours.size(), 12);
        QCOMPARE(w->Plot()->Series(12)->pen().color(), w->Plot()->Series(0)->pen().color());
        QCOMPARE(w->Plot()->Series(12)->pen().style(), Qt::DashLine);
        QCOMPARE(w->Plot()->Series(0)->name(), QStringLiteral("%1 (V)").arg(Cell(*w, 0, 0)));
        QCOMPARE(w->Plot()->ValueAxis()->titleText(), QStringLiteral("读数 (V)"));
        // The time of day the readings came, not seconds since the program started.
        const QDateTime first = w->Plot()->TimeAxis()->min();
        QVERIFY2(first.toMSecsSinceEpoch() >= started - 1000 &&
                     first.toMSecsSinceEpoch() <= QDateTime::currentMSecsSinceEpoch(),
                 qPrintable(first.toString()));
        QCOMPARE(w->Plot()->TimeAxis()->format(), QStringLiteral("HH:mm:ss"));

        s.panel.recorder.answer = dialogkit::kIdCancel;
        w->ClearButton()->click();
        QCOMPARE(s.panel.boxes.size(), size_t(1));
        QVERIFY2(s.panel.boxes[0].text.contains(QStringLiteral("13")),
                 qPrintable(s.panel.boxes[0].text));
        QCOMPARE(Rows(*w), 13);
        s.panel.recorder.answer = dialogkit::kIdOk;
        w->ClearButton()->click();
        QCOMPARE(Rows(*w), 0);
    }

    // A change of language keeps what was typed in the overview's fields, and its state line
    // is worded again in the new language.
    void aLanguageSwitchKeepsTheFields() {
        OverviewOnSim s({"--protocol", "modbus", "--address", "1-2"});
        OverviewWindow* w = s.Open();
        AddMeters(*w, {}, QStringLiteral("01-02"));
        w->StartButton()->click();
        QTRY_VERIFY(w->StatusLabel()->text().contains(QStringLiteral("轮询中")));
        w->PortBox()->setEditText(QStringLiteral("tcp://127.0.0.1:4001"));
        w->BaudBox()->setCurrentIndex(w->BaudBox()->findText(QStringLiteral("19200")));
        w->AddressEdit()->setText(QStringLiteral("05-07"));
        w->MqttEdit()->setText(QStringLiteral("mqtt://localhost/plant"));
        w->LogFolderEdit()->setText(QStringLiteral("/tmp/readings"));
        s.panel.dlg->SetLanguage(vantori::Language::English);
        QTRY_VERIFY(s.panel.dlg->Side().OverviewWindow() &&
                    s.panel.dlg->Side().OverviewWindow() != w);
        w = s.panel.dlg->Side().OverviewWindow();
        QVERIFY(w->isVisible());
        QCOMPARE(w->PortBox()->currentText(), QStringLiteral("tcp://127.0.0.1:4001"));
        QCOMPARE(w->BaudBox()->currentText(), QStringLiteral("19200"));
        QCOMPARE(w->AddressEdit()->text(), QStringLiteral("05-07"));
        QCOMPARE(w->MqttEdit()->text(), QStringLiteral("mqtt://localhost/plant"));
        QCOMPARE(w->LogFolderEdit()->text(), QStringLiteral("/tmp/readings"));
        QCOMPARE(Rows(*w), 2);
        QVERIFY2(w->StatusLabel()->text().contains(QStringLiteral(": polling 2 meter(s)")),
                 qPrintable(w->StatusLabel()->text()));
        w->StopButton()->click();
        s.panel.dlg->SetLanguage(vantori::Language::Chinese);
    }

    // A limit colours the row; each time a reading leaves the limits is one excursion.
    void aLimitColoursTheRowAndCounts() {
        OverviewOnSim s({"--protocol", "modbus", "--address", "1-2"});
        OverviewWindow* w = s.Open();
        AddMeters(*w, {}, QStringLiteral("01-02"));
        w->IntervalBox()->setValue(50);
        w->StartButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(Cell(*w, 0, OverviewWindow::ColStatus), QStringLiteral("在线"),
                                  10000);
        const QBrush plain = Background(*w, 0, OverviewWindow::ColName);
        // Every reading of the simulator lies below this low limit.
        Edit(*w, 0, OverviewWindow::ColLow, QStringLiteral("1000000000"));
        QTRY_COMPARE(Cell(*w, 0, OverviewWindow::ColExcursions), QStringLiteral("1"));
        QVERIFY(Background(*w, 0, OverviewWindow::ColName) != plain);
        QCOMPARE(Background(*w, 0, OverviewWindow::ColName),
                 Background(*w, 0, OverviewWindow::ColHigh));
        // Staying outside is the same excursion.
        const QString seenAt = Cell(*w, 0, OverviewWindow::ColReading);
        QTRY_VERIFY(Cell(*w, 0, OverviewWindow::ColReading) != seenAt);
        QCOMPARE(Cell(*w, 0, OverviewWindow::ColExcursions), QStringLiteral("1"));
        // The other meter is untouched.
        QCOMPARE(Cell(*w, 1, OverviewWindow::ColExcursions), QStringLiteral("0"));
        QCOMPARE(Background(*w, 1, OverviewWindow::ColName), plain);

        // Back inside, then out again: a second excursion.
        Edit(*w, 0, OverviewWindow::ColLow, QString());
        QCOMPARE(Background(*w, 0, OverviewWindow::ColName), plain);
        const QString inside = Cell(*w, 0, OverviewWindow::ColReading);
        QTRY_VERIFY(Cell(*w, 0, OverviewWindow::ColReading) != inside);
        Edit(*w, 0, OverviewWindow::ColHigh, QStringLiteral("-1000000000"));
        QTRY_COMPARE(Cell(*w, 0, OverviewWindow::ColExcursions), QStringLiteral("2"));
        w->StopButton()->click();
    }

    // A port the overview opens itself runs beside the main port; one that cannot be opened
    // stops its own bus only, and says why. A change of language keeps meters and polling.
    void aSecondPortRunsBesideAndAFailedOneStopsAlone() {
        OverviewOnSim s;
        vantori::test::SimProcess other({"--protocol", "modbus", "--address", "5-6"});
        QVERIFY(!other.Path().empty());
        const QString otherPath = QString::fromStdString(other.Path());
        const QString missing = QStringLiteral("/dev/vantori-no-such-port");
        OverviewWindow* w = s.Open();
        AddMeters(*w, {}, QStringLiteral("01-02"));
        AddMeters(*w, otherPath, QStringLiteral("05-06"));
        AddMeters(*w, missing, QStringLiteral("09"));
        QCOMPARE(Rows(*w), 5);
        QCOMPARE(Cell(*w, 2, OverviewWindow::ColPort), otherPath);
        w->IntervalBox()->setValue(50);
        w->StartButton()->click();
        for (const int row : {0, 1, 2, 3})
            QTRY_COMPARE_WITH_TIMEOUT(Cell(*w, row, OverviewWindow::ColStatus),
                                      QStringLiteral("在线"), 10000);
        QTRY_VERIFY(w->StatusLabel()->text().contains(missing + QStringLiteral("：打开失败")));
        QVERIFY(Cell(*w, 4, OverviewWindow::ColStatus).isEmpty());
        QVERIFY(w->StopButton()->isEnabled());

        s.panel.dlg->Menus().LanguageAction(vantori::Language::English)->trigger();
        OverviewWindow* again = s.panel.dlg->Side().OverviewWindow();
        QVERIFY(again && again != w);
        QVERIFY(again->isVisible());
        QCOMPARE(again->windowTitle(), QStringLiteral("Meter overview"));
        QCOMPARE(Rows(*again), 5);
        QVERIFY(again->StopButton()->isEnabled());
        // The ports' state lines are written in the new language too.
        QVERIFY2(again->StatusLabel()->text().contains(QStringLiteral(": polling 2 meter(s)")),
                 qPrintable(again->StatusLabel()->text()));
        // Both buses go on polling in the new window.
        const QString main = Cell(*again, 0, OverviewWindow::ColReading);
        const QString beside = Cell(*again, 2, OverviewWindow::ColReading);
        QTRY_VERIFY(Cell(*again, 0, OverviewWindow::ColReading) != main);
        QTRY_VERIFY(Cell(*again, 2, OverviewWindow::ColReading) != beside);
        QCOMPARE(Cell(*again, 3, OverviewWindow::ColStatus), QStringLiteral("online"));
        again->StopButton()->click();
        QVERIFY(!again->StopButton()->isEnabled());
        QTRY_VERIFY(again->StatusLabel()->text().contains(QStringLiteral(": Stopped")));
        s.panel.dlg->Menus().LanguageAction(vantori::Language::Chinese)->trigger();
        QTRY_VERIFY(s.panel.dlg->Side().OverviewWindow()->StatusLabel()->text().contains(
            QStringLiteral("：已停止")));
    }

    // 保存设置… writes the set-up file `vantori-cli monitor --config` reads (the main port by
    // its name); 载入设置… brings the meters, names, limits and interval back.
    void theSetUpIsSavedAndLoaded() {
        OverviewOnSim s;
        vantori::test::SimProcess other({"--protocol", "modbus", "--address", "5"});
        QVERIFY(!other.Path().empty());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plant.toml"));
        OverviewWindow* w = s.Open();
        AddMeters(*w, {}, QStringLiteral("01-02"));
        AddMeters(*w, QString::fromStdString(other.Path()), QStringLiteral("05"));
        Edit(*w, 0, OverviewWindow::ColName, QStringLiteral("进线 A"));
        Edit(*w, 1, OverviewWindow::ColLow, QStringLiteral("-5"));
        Edit(*w, 1, OverviewWindow::ColHigh, QStringLiteral("2500.5"));
        w->IntervalBox()->setValue(250);
        s.panel.files.Answer(path);
        w->SaveButton()->click();

        const vantori::BusConfigResult read = vantori::ReadBusConfigFile(path.toStdString());
        QVERIFY2(read.config, read.error.c_str());
        const vantori::BusConfig& c = *read.config;
        QCOMPARE(c.timing.intervalMs, 250);
        QCOMPARE(c.buses.size(), size_t(2));
        QCOMPARE(c.buses[0].port, s.sim.Path());
        QCOMPARE(c.buses[0].mode, vantori::InterfaceMode::MODE_MODBUS);
        QCOMPARE(c.buses[0].meters.size(), size_t(2));
        QCOMPARE(c.buses[0].meters[0].name, std::string("进线 A"));
        QCOMPARE(c.buses[0].meters[1].address, uint8_t(2));
        QCOMPARE(c.buses[0].meters[1].low, std::optional<double>(-5));
        QCOMPARE(c.buses[0].meters[1].high, std::optional<double>(2500.5));
        QCOMPARE(c.buses[1].port, other.Path());
        QCOMPARE(c.buses[1].meters[0].address, uint8_t(5));

        w->IntervalBox()->setValue(1000);
        s.panel.dlg->Side().Overview().Clear();
        QCOMPARE(Rows(*w), 0);
        s.panel.files.Answer(path);
        w->LoadButton()->click();
        QCOMPARE(Rows(*w), 3);
        QCOMPARE(w->IntervalBox()->value(), 250);
        QCOMPARE(Cell(*w, 0, OverviewWindow::ColName), QStringLiteral("进线 A"));
        QVERIFY(
            Cell(*w, 0, OverviewWindow::ColPort).contains(QString::fromStdString(s.sim.Path())));
        QCOMPARE(Cell(*w, 1, OverviewWindow::ColLow), QStringLiteral("-5"));
        QCOMPARE(Cell(*w, 1, OverviewWindow::ColHigh), QStringLiteral("2500.5"));
        QCOMPARE(Cell(*w, 2, OverviewWindow::ColPort), QString::fromStdString(other.Path()));
        // The loaded set-up polls: the main port's meters and the other port's.
        w->StartButton()->click();
        for (const int row : {0, 2})
            QTRY_COMPARE_WITH_TIMEOUT(Cell(*w, row, OverviewWindow::ColStatus),
                                      QStringLiteral("在线"), 10000);
        w->StopButton()->click();

        // A file that is no set-up is refused with its line, and the meters stay.
        const QString bad = dir.filePath(QStringLiteral("bad.toml"));
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[[bus]]\nport = \"/dev/x\"\nmode = \"rs232\"\n");
        }
        s.panel.files.Answer(bad);
        w->LoadButton()->click();
        QCOMPARE(Rows(*w), 3);

        // A named pipe is refused at once, by name, before any writer came: nothing waited.
        const QString pipe = dir.filePath(QStringLiteral("pipe.toml"));
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const vantori::test::LateFifoWriter writer(QFile::encodeName(pipe).toStdString(),
                                                   std::chrono::milliseconds(1500));
        s.panel.files.Answer(pipe);
        w->LoadButton()->click();
        QVERIFY(!writer.Wrote());
        QVERIFY2(w->MessageLabel()->text().contains(pipe) &&
                     w->MessageLabel()->text().contains(QStringLiteral("不是普通文件")),
                 qPrintable(w->MessageLabel()->text()));
        QCOMPARE(Rows(*w), 3);
    }

    // 全部加入总览 takes every find of a discovery on the main port, at the find's setting.
    void aDiscoverysFindsAreAddedAll() {
        OverviewOnSim s({"--protocol", "modbus", "--address", "3,7"});
        s.panel.dlg->Side().DiscoverAction()->trigger();
        discovery::DiscoveryDialog* d = s.panel.dlg->Side().DiscoveryWindow();
        QVERIFY(!d->AddAllButton()->isEnabled());
        d->ModeBox(vantori::InterfaceMode::MODE_RS485)->setChecked(false);
        d->ParityBox(vantori::Parity::Odd)->setChecked(false);
        d->ParityBox(vantori::Parity::Even)->setChecked(false);
        for (int i = 0; i < d->SpeedList()->count(); ++i) {
            d->SpeedList()->item(i)->setCheckState(
                d->SpeedList()->item(i)->text() == QStringLiteral("9600") ? Qt::Checked
                                                                          : Qt::Unchecked);
        }
        d->FirstAddress(vantori::InterfaceMode::MODE_MODBUS)->setValue(1);
        d->LastAddress(vantori::InterfaceMode::MODE_MODBUS)->setValue(8);
        d->FindAllBox()->setChecked(true);
        d->StartButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(d->StartButton()->isEnabled(), 60000);
        QCOMPARE(d->FindsTable()->rowCount(), 2);
        QVERIFY(d->AddAllButton()->isEnabled());
        d->AddAllButton()->click();

        OverviewWindow* w = s.panel.dlg->Side().OverviewWindow();
        QVERIFY(w && w->isVisible());
        QCOMPARE(Rows(*w), 2);
        QCOMPARE(Cell(*w, 0, OverviewWindow::ColAddress), QStringLiteral("03"));
        QCOMPARE(Cell(*w, 1, OverviewWindow::ColAddress), QStringLiteral("07"));
        QVERIFY(
            Cell(*w, 0, OverviewWindow::ColPort).contains(QString::fromStdString(s.sim.Path())));
        // Taken again, they are refused: each address is there once.
        d->AddAllButton()->click();
        QCOMPARE(Rows(*w), 2);
        w->StartButton()->click();
        for (const int row : {0, 1})
            QTRY_COMPARE_WITH_TIMEOUT(Cell(*w, row, OverviewWindow::ColStatus),
                                      QStringLiteral("在线"), 10000);
        w->StopButton()->click();
    }

    // 加入搜索结果 takes the addresses the main window's address search heard, on the main port.
    void theMainWindowsSearchIsAdded() {
        OverviewOnSim s;
        s.panel.ChooseMode(2);
        OverviewWindow* w = s.Open();
        w->AddSearchButton()->click();  // no search yet: nothing
        QCOMPARE(Rows(*w), 0);
        s.panel.Click(IDC_CONNECT_DEV);
        const std::vector<uint8_t>& heard = s.panel.dlg->Replies().SearchAnswered();
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), size_t(3), 20000);
        s.panel.Click(IDC_DISCONNECT_DEV);
        w->AddSearchButton()->click();
        QCOMPARE(Rows(*w), 3);
        QCOMPARE(Cell(*w, 0, OverviewWindow::ColAddress), QStringLiteral("01"));
        QCOMPARE(Cell(*w, 1, OverviewWindow::ColAddress), QStringLiteral("02"));
        QCOMPARE(Cell(*w, 2, OverviewWindow::ColAddress), QStringLiteral("04"));
        w->StartButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(Cell(*w, 2, OverviewWindow::ColStatus), QStringLiteral("在线"),
                                  10000);
        w->StopButton()->click();
    }
};

QTEST_MAIN(OverviewWindowTest)
#include "OverviewWindowTest.moc"
