// 工具 → 设备发现… against the simulator, set to a speed and address the test picks at random
// and hearing only a line set to its own speed: found from the window, and taken into it.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <random>

#include "WindowFixture.h"
#include "app/WindowMenus.h"
#include "discovery/DiscoveryDialog.h"
#include "reading/ReadingStrip.h"
#include "sidewindows/SideWindows.h"
#include "support/Process.h"

using namespace window_tests;
using namespace vantori_app;

namespace {

// The window on the simulator's terminal, its port open at the window's own 9600 8N1.
struct WindowOnSim {
    explicit WindowOnSim(const std::vector<std::string>& simArgs)
        : sim(simArgs), panel(WindowOptions::OnDevice(QString::fromStdString(sim.Path()))) {}
    discovery::DiscoveryDialog* Dialog() {
        panel.dlg->Side().DiscoverAction()->trigger();
        return panel.dlg->Side().DiscoveryWindow();
    }
    vantori::test::SimProcess sim;
    WindowFixture panel;
};

// Only MODBUS-RTU at no parity, addresses 1 to `last`: a plan of a few seconds.
void NarrowChoice(discovery::DiscoveryDialog& d, int last) {
    d.ModeBox(vantori::InterfaceMode::MODE_RS485)->setChecked(false);
    d.ParityBox(vantori::Parity::Odd)->setChecked(false);
    d.ParityBox(vantori::Parity::Even)->setChecked(false);
    d.FirstAddress(vantori::InterfaceMode::MODE_MODBUS)->setValue(1);
    d.LastAddress(vantori::InterfaceMode::MODE_MODBUS)->setValue(last);
}

}  // namespace

class DiscoveryWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }
    // Each test starts from the default choice: none remembered.
    void init() {
        QSettings().remove(QStringLiteral("discovery"));
        QSettings().remove(QStringLiteral("language"));
    }

    void findsTheMeterAndTakesItsSetting() {
        std::random_device seed;
        std::mt19937 pick(seed());
        const int baud = vantori::kLineSpeeds[pick() % vantori::kLineSpeeds.size()];
        const int address = 2 + int(pick() % 19);
        const QString where = QStringLiteral("the meter: %1 at %2").arg(address).arg(baud);
        WindowOnSim w({"--protocol", "modbus", "--address", std::to_string(address), "--baud",
                       std::to_string(baud), "--match-speed"});
        QVERIFY2(w.panel.dlg->m_bPortOpen, qPrintable(where));
        discovery::DiscoveryDialog* d = w.Dialog();
        QVERIFY(d && d->isVisible());
        NarrowChoice(*d, 20);
        d->StartButton()->click();
        QVERIFY(!d->StartButton()->isEnabled());
        QTRY_VERIFY2_WITH_TIMEOUT(d->StartButton()->isEnabled(), qPrintable(where), 60000);
        QCOMPARE(d->FindsTable()->rowCount(), 1);
        QCOMPARE(d->FindsTable()->item(0, 1)->text(),
                 QStringLiteral("%1").arg(address, 2, 16, QLatin1Char('0')).toUpper());
        QCOMPARE(d->FindsTable()->item(0, 2)->text(), QString::number(baud));
        QVERIFY2(d->StatusLabel()->text().startsWith(QStringLiteral("发现结束：找到 1 台设备")),
                 qPrintable(d->StatusLabel()->text()));
        // The reading strip keeps the outcome.
        QCOMPARE(w.panel.dlg->Reading().text(), d->StatusLabel()->text());
        // The line has the window's settings back until the find is taken.
        QCOMPARE(w.panel.dlg->m_serial.RequestedSettings().baud, 9600);

        QVERIFY(d->UseButton()->isEnabled());
        d->UseButton()->click();
        QCOMPARE(w.panel.dlg->Mode(), vantori::InterfaceMode::MODE_MODBUS);
        QCOMPARE(w.panel.dlg->m_cboBaud.currentText(), QString::number(baud));
        QCOMPARE(w.panel.dlg->m_editAddress.text(), d->FindsTable()->item(0, 1)->text());
        QCOMPARE(w.panel.dlg->m_serial.RequestedSettings().baud, baud);
        // The window talks to the meter now.
        w.panel.Click(IDC_GET_INFO);
        QTRY_VERIFY2(w.panel.Pane(0).startsWith(QStringLiteral("有效")),
                     qPrintable(w.panel.Pane(0)));
    }

    // A change of language words the dialog again where it stands: what the run found and how
    // it ended stay, told in the new language, and the find can still be taken.
    void aLanguageSwitchKeepsTheResults() {
        WindowOnSim w(
            {"--protocol", "modbus", "--address", "7", "--baud", "9600", "--match-speed"});
        QVERIFY(w.panel.dlg->m_bPortOpen);
        discovery::DiscoveryDialog* d = w.Dialog();
        NarrowChoice(*d, 10);
        d->StartButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(d->StartButton()->isEnabled(), 60000);
        QCOMPARE(d->FindsTable()->rowCount(), 1);
        QCOMPARE(d->FindsTable()->item(0, 4)->text(), QStringLiteral("有效"));

        w.panel.dlg->Menus().LanguageAction(vantori::Language::English)->trigger();
        discovery::DiscoveryDialog* again = w.panel.dlg->Side().DiscoveryWindow();
        QVERIFY(again == d);
        QVERIFY(again->isVisible());
        QCOMPARE(again->FindsTable()->rowCount(), 1);
        QCOMPARE(again->FindsTable()->item(0, 1)->text(), QStringLiteral("07"));
        QCOMPARE(again->FindsTable()->item(0, 2)->text(), QStringLiteral("9600"));
        QCOMPARE(again->FindsTable()->item(0, 4)->text(), QStringLiteral("valid"));
        QCOMPARE(again->StatusLabel()->text(),
                 QStringLiteral("Discovery ended: 1 device(s) found"));
        QVERIFY(again->StartButton()->isEnabled());
        QVERIFY(again->UseButton()->isEnabled());
        again->UseButton()->click();
        QCOMPARE(w.panel.dlg->m_editAddress.text(), QStringLiteral("07"));
        w.panel.dlg->Menus().LanguageAction(vantori::Language::Chinese)->trigger();
    }

    // What the window sends meanwhile waits for the end, then leaves at the window's setting.
    void theWindowsSendsWaitAndTheLineComesBack() {
        WindowOnSim w(
            {"--protocol", "modbus", "--address", "200", "--baud", "9600", "--match-speed"});
        QVERIFY(w.panel.dlg->m_bPortOpen);
        w.panel.ChooseMode(2);
        w.panel.dlg->m_editAddress.setText(QStringLiteral("C8"));
        discovery::DiscoveryDialog* d = w.Dialog();
        NarrowChoice(*d, 247);
        d->FindAllBox()->setChecked(true);
        d->StartButton()->click();
        // Past the likely addresses (1 and C8, which answers at 9600), into the sweeps.
        QTRY_VERIFY(w.panel.dlg->m_serial.RequestedSettings().baud != 9600);
        w.panel.Click(IDC_GET_INFO);  // held: no verdict while the line is lent
        QTest::qWait(300);
        QVERIFY(!w.panel.Pane(0).startsWith(QStringLiteral("有效")));
        d->StopButton()->click();
        QVERIFY(d->StatusLabel()->text().startsWith(QStringLiteral("已停止")));
        QCOMPARE(w.panel.dlg->m_serial.RequestedSettings().baud, 9600);
        // The held request left at 9600 and the meter at C8 (200) answered it.
        QTRY_VERIFY2(w.panel.Pane(0).startsWith(QStringLiteral("有效")),
                     qPrintable(w.panel.Pane(0)));
    }

    void anEmptyChoiceOrAClosedPortIsRefused() {
        WindowOnSim w({"--protocol", "modbus"});
        discovery::DiscoveryDialog* d = w.Dialog();
        const uint32_t sent = w.panel.dlg->m_nTxBytes;
        d->ModeBox(vantori::InterfaceMode::MODE_MODBUS)->setChecked(false);
        d->ModeBox(vantori::InterfaceMode::MODE_RS485)->setChecked(false);
        d->StartButton()->click();
        QCOMPARE(d->StatusLabel()->text(), QStringLiteral("请至少选择一种接口模式。"));
        d->ModeBox(vantori::InterfaceMode::MODE_MODBUS)->setChecked(true);
        for (int i = 0; i < d->SpeedList()->count(); ++i)
            d->SpeedList()->item(i)->setCheckState(Qt::Unchecked);
        d->StartButton()->click();
        QCOMPARE(d->StatusLabel()->text(), QStringLiteral("请至少选择一个波特率。"));
        d->SpeedList()->item(0)->setCheckState(Qt::Checked);
        d->ModeBox(vantori::InterfaceMode::MODE_RS485)->setChecked(false);
        d->FirstAddress(vantori::InterfaceMode::MODE_MODBUS)->setValue(5);
        d->LastAddress(vantori::InterfaceMode::MODE_MODBUS)->setValue(3);
        QCOMPARE(d->EstimateLabel()->text(), QStringLiteral("最坏情况：—"));
        d->StartButton()->click();
        QCOMPARE(d->StatusLabel()->text(), QStringLiteral("地址范围为空。"));
        w.panel.Click(IDC_OPEN);  // closes
        QVERIFY(!w.panel.dlg->m_bPortOpen);
        d->LastAddress(vantori::InterfaceMode::MODE_MODBUS)->setValue(5);
        d->StartButton()->click();
        QCOMPARE(d->StatusLabel()->text(), QStringLiteral("请先打开串口。"));
        // The refusal is worded again with the language, the boxes stay as they were.
        w.panel.dlg->SetLanguage(vantori::Language::English);
        QCOMPARE(w.panel.dlg->Side().DiscoveryWindow(), d);
        QCOMPARE(d->StatusLabel()->text(), QStringLiteral("Open the port first."));
        QCOMPARE(d->FirstAddress(vantori::InterfaceMode::MODE_MODBUS)->value(), 5);
        w.panel.dlg->SetLanguage(vantori::Language::Chinese);
        QCOMPARE(d->StatusLabel()->text(), QStringLiteral("请先打开串口。"));
        QCOMPARE(w.panel.dlg->m_nTxBytes, sent);
    }

    // MODBUS-RTU addresses are hexadecimal in the range as in the finds and the progress.
    void modbusAddressesAreHexadecimalThroughout() {
        WindowOnSim w(
            {"--protocol", "modbus", "--address", "26", "--baud", "9600", "--match-speed"});
        QVERIFY(w.panel.dlg->m_bPortOpen);
        discovery::DiscoveryDialog* d = w.Dialog();
        NarrowChoice(*d, 1);
        for (int i = 0; i < d->SpeedList()->count(); ++i) {
            d->SpeedList()->item(i)->setCheckState(
                d->SpeedList()->item(i)->text() == QLatin1String("9600") ? Qt::Checked
                                                                         : Qt::Unchecked);
        }
        QSpinBox* first = d->FirstAddress(vantori::InterfaceMode::MODE_MODBUS);
        QSpinBox* last = d->LastAddress(vantori::InterfaceMode::MODE_MODBUS);
        // Typed as a user types them: 18 to 1F, eight addresses with 1A (26) among them.
        for (auto [box, text] : {std::pair{first, "18"}, std::pair{last, "1F"}}) {
            box->selectAll();
            QTest::keyClicks(box, QLatin1String(text));
            box->interpretText();
        }
        QCOMPARE(first->value(), 0x18);
        QCOMPARE(last->value(), 0x1F);
        QCOMPARE(first->text(), QStringLiteral("18"));
        QVERIFY2(d->EstimateLabel()->text().startsWith(QStringLiteral("最坏情况：8 次探测，")),
                 qPrintable(d->EstimateLabel()->text()));
        d->StartButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(d->StartButton()->isEnabled(), 30000);
        QCOMPARE(d->FindsTable()->rowCount(), 1);
        QCOMPARE(d->FindsTable()->item(0, 1)->text(), QStringLiteral("1A"));
    }

    // The worst case shows before 开始 and follows the boxes; it is the figure vantori-cli
    // discover states for the same choice.
    void theWorstCaseIsTheCliFigure_data() {
        QTest::addColumn<QStringList>("modes");
        QTest::addColumn<QStringList>("speeds");
        QTest::addColumn<QStringList>("parities");
        QTest::addColumn<QString>("modbus");  // A-B, hexadecimal
        QTest::addColumn<QString>("rs485");   // A-B, decimal
        QStringList all;
        for (const int32_t baud : vantori::kLineSpeeds)
            all << QString::number(baud);
        QTest::newRow("everything") << QStringList{"modbus", "rs485"} << all
                                    << QStringList{"none", "odd", "even"} << "01-F7"
                                    << "0-100";
        QTest::newRow("modbus 10-2F") << QStringList{"modbus"} << QStringList{"9600", "19200"}
                                      << QStringList{"odd"} << "10-2F"
                                      << "0-100";
        QTest::newRow("both, narrow")
            << QStringList{"modbus", "rs485"} << QStringList{"2400", "115200", "921600"}
            << QStringList{"none", "even"} << "A0-F7"
            << "5-60";
    }
    void theWorstCaseIsTheCliFigure() {
        QFETCH(QStringList, modes);
        QFETCH(QStringList, speeds);
        QFETCH(QStringList, parities);
        QFETCH(QString, modbus);
        QFETCH(QString, rs485);
        WindowFixture panel(Port::Listed);  // the cli's port: nothing answers there
        panel.dlg->Side().DiscoverAction()->trigger();
        discovery::DiscoveryDialog* d = panel.dlg->Side().DiscoveryWindow();
        using vantori::InterfaceMode;
        d->ModeBox(InterfaceMode::MODE_MODBUS)->setChecked(modes.contains("modbus"));
        d->ModeBox(InterfaceMode::MODE_RS485)->setChecked(modes.contains("rs485"));
        for (int i = 0; i < d->SpeedList()->count(); ++i) {
            QListWidgetItem* item = d->SpeedList()->item(i);
            item->setCheckState(speeds.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        }
        d->ParityBox(vantori::Parity::None)->setChecked(parities.contains("none"));
        d->ParityBox(vantori::Parity::Odd)->setChecked(parities.contains("odd"));
        d->ParityBox(vantori::Parity::Even)->setChecked(parities.contains("even"));
        const auto setRange = [d](InterfaceMode mode, const QString& range, int base) {
            d->FirstAddress(mode)->setValue(range.section(u'-', 0, 0).toInt(nullptr, base));
            d->LastAddress(mode)->setValue(range.section(u'-', 1, 1).toInt(nullptr, base));
        };
        setRange(InterfaceMode::MODE_MODBUS, modbus, 16);
        setRange(InterfaceMode::MODE_RS485, rs485, 10);
        const QRegularExpression shownForm(
            QStringLiteral("^最坏情况：(\\d+) 次探测，([0-9.]+) 秒$"));
        const QRegularExpressionMatch shown = shownForm.match(d->EstimateLabel()->text());
        QVERIFY2(shown.hasMatch(), qPrintable(d->EstimateLabel()->text()));

        // The cli states its figure first, then probes: it is stopped once it has said it.
        const vantori::test::RunResult r = vantori::test::Cli(
            {"discover", "--port", panel.Path().toStdString(), "--modes",
             modes.join(u',').toStdString(), "--bauds", speeds.join(u',').toStdString(),
             "--parities", parities.join(u',').toStdString(), "--modbus-addresses",
             modbus.toStdString(), "--rs485-addresses", rs485.toStdString()},
            std::chrono::milliseconds(1500));
        const QRegularExpression cliForm(QStringLiteral("^worst case: (\\d+) probes, ([0-9.]+) s$"),
                                         QRegularExpression::MultilineOption);
        const QRegularExpressionMatch said = cliForm.match(QString::fromStdString(r.err));
        QVERIFY2(said.hasMatch(), r.err.c_str());
        QCOMPARE(shown.captured(1), said.captured(1));
        QCOMPARE(shown.captured(2), said.captured(2));
    }

    // The choice of the last run comes back in the next window's dialog.
    void theLastChoiceIsRemembered() {
        {
            WindowOnSim w({"--protocol", "modbus", "--address", "2"});
            discovery::DiscoveryDialog* d = w.Dialog();
            NarrowChoice(*d, 3);
            d->SpeedList()->item(0)->setCheckState(Qt::Unchecked);  // 2400
            d->FindAllBox()->setChecked(true);
            d->StartButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(d->StartButton()->isEnabled(), 30000);
        }
        WindowOnSim w({"--protocol", "modbus"});
        discovery::DiscoveryDialog* d = w.Dialog();
        QVERIFY(d->ModeBox(vantori::InterfaceMode::MODE_MODBUS)->isChecked());
        QVERIFY(!d->ModeBox(vantori::InterfaceMode::MODE_RS485)->isChecked());
        QVERIFY(d->ParityBox(vantori::Parity::None)->isChecked());
        QVERIFY(!d->ParityBox(vantori::Parity::Even)->isChecked());
        QCOMPARE(d->SpeedList()->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(d->SpeedList()->item(1)->checkState(), Qt::Checked);
        QCOMPARE(d->FirstAddress(vantori::InterfaceMode::MODE_MODBUS)->value(), 1);
        QCOMPARE(d->LastAddress(vantori::InterfaceMode::MODE_MODBUS)->value(), 3);
        QVERIFY(d->FindAllBox()->isChecked());
    }
};

QTEST_MAIN(DiscoveryWindowTest)
#include "DiscoveryWindowTest.moc"
