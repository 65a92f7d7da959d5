// The window against vantori-sim behind a real ser2net on loopback, in raw TCP and in Telnet
// with the COM port control option: the open that does not block, every MODBUS-RTU command,
// the status bar, a server that goes away and one that refuses.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QSettings>
#include <QTest>

#include <memory>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"
#include "dialogkit/StatusBar.h"
#include "support/Process.h"
#include "support/PtySpeed.h"
#include "support/Ser2Net.h"
#include "support/SilentPort.h"

using vantori::test::PtySpeed;
using vantori::test::ReadPtySpeed;
using vantori::test::Ser2Net;
using vantori::test::SimProcess;
using vantori_app::CVantoriDlg;

namespace {

// Clicks connect on `name` and waits for the attempt to end; the caption meanwhile.
QString ConnectTo(CVantoriDlg& dlg, const QString& name) {
    dlg.m_cboPort.setEditText(name);
    dlg.m_btnOpen.click();
    const QString during = dlg.m_btnOpen.isEnabled() ? QString() : dlg.m_btnOpen.text();
    (void)QTest::qWaitFor([&] { return dlg.m_btnOpen.isEnabled(); }, 10000);
    return during;
}

}  // namespace

class NetPortSimTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }

    void everyModbusCommandThroughSer2Net_data() {
        QTest::addColumn<bool>("telnet");
        QTest::newRow("raw tcp") << false;
        QTest::newRow("rfc2217") << true;
    }
    void everyModbusCommandThroughSer2Net() {
        QFETCH(bool, telnet);
        SimProcess sim{{"--protocol", "auto", "--address", "5"}};
        QVERIFY(!sim.Path().empty());
        auto server = std::make_unique<Ser2Net>(sim.Path());
        if (!server->Error().empty())
            QSKIP(server->Error().c_str());
        const QString name =
            QString::fromStdString(telnet ? server->TelnetName() : server->RawName());
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        CVantoriDlg& dlg = *window.dlg;
        const auto& boxes = window.boxes;

        QCOMPARE(ConnectTo(dlg, name), QStringLiteral("正在连接…"));
        QVERIFY(dlg.m_bPortOpen);
        QCOMPARE(dlg.m_btnOpen.text(), QStringLiteral("断开连接"));
        const QString pane = dlg.m_wndStatusBar->PaneText(1);
        QVERIFY2(pane.startsWith(QStringLiteral("Port: ") + name), qPrintable(pane));
        QCOMPARE(pane.contains(QStringLiteral("line settings: the server's")), !telnet);

        // A speed chosen in the list reaches the meter's line only where the server is told.
        dlg.m_cboBaud.setCurrentIndex(3);  // 19200
        dlg.OnCbnSelchangeLine();
        if (telnet)
            QTRY_COMPARE_WITH_TIMEOUT(ReadPtySpeed(sim.Path()), speed_t(B19200), 5000);
        QTest::qWait(100);
        const PtySpeed after = ReadPtySpeed(sim.Path());
        QVERIFY2(after.Ok(), after.error.c_str());
        QCOMPARE(after.speed == B19200, telnet);

        window.ChooseMode(2);
        dlg.m_editAddress.setText(QStringLiteral("05"));
        dlg.m_cboRange.setCurrentIndex(5);
        dlg.m_editCustomCmd.setPlainText(QStringLiteral("05 03 00 01 00 03"));
        dlg.m_editNewAddress.setText(QStringLiteral("07"));
        // Reply lengths from the MODBUS-RTU frames: a read of three registers 11 bytes, of one
        // 7; a write of one register is echoed in 8.
        const struct {
            QAbstractButton* button;
            uint32_t replyLength;
        } steps[] = {
            {&dlg.m_btnGetInfo, 11},  {&dlg.m_btnScanData, 7},   {&dlg.m_btnSetRange, 8},
            {&dlg.m_btnShowValue, 8}, {&dlg.m_btnSetRate, 8},    {&dlg.m_btnSetPoint, 8},
            {&dlg.m_btnSetBaud, 8},   {&dlg.m_btnCustomCmd, 11}, {&dlg.m_btnChangeAddr, 8},
        };
        for (const auto& step : steps) {
            const uint32_t before = dlg.m_nRxBytes;
            step.button->click();
            QTRY_COMPARE_WITH_TIMEOUT(dlg.m_nRxBytes, before + step.replyLength, 5000);
            // Nothing more follows: no Telnet byte is ever counted as received.
            QTest::qWait(60);
            QCOMPARE(dlg.m_nRxBytes, before + step.replyLength);
        }
        // Two questions were answered (new address, default baud rate); nothing else.
        QCOMPARE(boxes.size(), size_t(2));

        // The server goes away: the port closes as the button would, and the user hears once.
        server.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.m_bPortOpen, 5000);
        QCOMPARE(dlg.m_btnOpen.text(), QStringLiteral("连接"));
        QTest::qWait(200);
        QCOMPARE(boxes.size(), size_t(3));
        QVERIFY2(boxes[2].text.contains(name), qPrintable(boxes[2].text));
        // A network connection was lost, no device removed; the reason is the connection's.
        QVERIFY2(boxes[2].text.startsWith(QStringLiteral("网络端口 %1 的连接已断开").arg(name)),
                 qPrintable(boxes[2].text));
        QVERIFY2(!boxes[2].text.contains(QStringLiteral("设备")), qPrintable(boxes[2].text));
        // Worded in the window's language; the line's own words follow as the detail.
        QVERIFY2(boxes[2].text.contains(QStringLiteral("原因：服务器关闭了连接（系统：")),
                 qPrintable(boxes[2].text));
        QVERIFY2(boxes[2].text.contains(QStringLiteral("的服务器关闭了连接")),
                 qPrintable(boxes[2].text));
        QCOMPARE(sim.Stop(SIGTERM), 0);
    }

    void aRefusedConnectionSaysWhere() {
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        CVantoriDlg& dlg = *window.dlg;
        const auto& boxes = window.boxes;
        const QString name = QStringLiteral("tcp://127.0.0.1:%1").arg(Ser2Net::FreePort());
        ConnectTo(dlg, name);
        QVERIFY(!dlg.m_bPortOpen);
        QCOMPARE(dlg.m_btnOpen.text(), QStringLiteral("连接"));
        QCOMPARE(boxes.size(), size_t(1));
        const QString text = boxes[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("无法打开端口 ") + name), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("：%1 拒绝连接").arg(name.mid(6))), qPrintable(text));

        // The English window words it in English.
        dlg.SetLanguage(vantori::Language::English);
        ConnectTo(dlg, name);
        vantori_app::InstallLanguage(vantori::Language::Chinese);
        QCOMPARE(boxes.size(), size_t(2));
        QVERIFY2(
            boxes[1].text.endsWith(QStringLiteral("connection refused by %1").arg(name.mid(6))),
            qPrintable(boxes[1].text));
    }

    // The timeout is a setting; a server that never answers is given up after it.
    void aSilentServerTimesOutAfterTheSetting() {
        vantori::test::SilentPort silent;
        QSettings().setValue(QStringLiteral("network/connect_timeout_ms"), 700);
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        CVantoriDlg& dlg = *window.dlg;
        const auto& boxes = window.boxes;
        const QString name = QStringLiteral("rfc2217://127.0.0.1:%1").arg(silent.Port());
        QCOMPARE(ConnectTo(dlg, name), QStringLiteral("正在连接…"));
        QSettings().remove(QStringLiteral("network/connect_timeout_ms"));
        QVERIFY(!dlg.m_bPortOpen);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, QStringLiteral("无法打开端口 %1：连接 127.0.0.1:%2 超时（0.7 秒）")
                                    .arg(name)
                                    .arg(silent.Port()));
    }

    void aBadNameNeverStartsConnecting() {
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        CVantoriDlg& dlg = *window.dlg;
        const auto& boxes = window.boxes;
        QCOMPARE(ConnectTo(dlg, QStringLiteral("rfc2217://meters.example")), QString());
        QVERIFY(!dlg.m_bPortOpen);
        QCOMPARE(boxes.size(), size_t(1));
        QVERIFY2(boxes[0].text.contains(QStringLiteral("no port")), qPrintable(boxes[0].text));
    }

    // Choosing another port while a connection is under way gives the attempt up.
    void anotherPortCancelsTheAttempt() {
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        CVantoriDlg& dlg = *window.dlg;
        const auto& boxes = window.boxes;
        dlg.m_serial.SetConnectTimeout(std::chrono::seconds(5));
        dlg.m_cboPort.setEditText(QStringLiteral("rfc2217://vantori-test.invalid:4000"));
        dlg.m_btnOpen.click();
        QVERIFY(dlg.m_serial.IsOpening());
        dlg.OnCbnSelchangePort();
        QVERIFY(!dlg.m_serial.IsOpening());
        QVERIFY(dlg.m_btnOpen.isEnabled());
        QCOMPARE(dlg.m_btnOpen.text(), QStringLiteral("连接"));
        QTest::qWait(300);
        QCOMPARE(boxes.size(), size_t(0));
    }
};

QTEST_MAIN(NetPortSimTest)
#include "NetPortSimTest.moc"
