// The status bar: its panes, the protocol and port texts, the counters, clearing them, and
// the window without a bar.
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <cstdint>
#include <memory>

#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#include "dialogkit/StatusBar.h"

using vantori_app::CVantoriDlg;

namespace {
class WindowWithoutBar : public CVantoriDlg {
  protected:
    bool CreateStatusBar() override { return false; }
};
}  // namespace

class StatusBarTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CVantoriDlg> dlg;
    QString Pane(int i) const { return dlg->m_wndStatusBar->PaneText(i); }

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    void init() {
        window_tests::MessageBoxRecorder quiet;
        dlg = std::make_unique<CVantoriDlg>();
        QVERIFY(dlg->Create());
        QVERIFY(dlg->m_wndStatusBar);
    }
    void cleanup() { dlg.reset(); }

    void startTexts() {
        QCOMPARE(Pane(0), QStringLiteral("Protocol: TTL or RS232"));
        QCOMPARE(Pane(1), QStringLiteral("Port:  9600 8 NONE 1"));
        QCOMPARE(Pane(2), QStringLiteral("TX BYTES:        0"));
        QCOMPARE(Pane(3), QStringLiteral("RX BYTES:        0"));
    }

    void paneGeometry() {
        QCOMPARE(dlg->m_wndStatusBar->PaneCount(), 4);
        const QRect bar = dlg->m_wndStatusBar->geometry();
        QCOMPARE(bar.bottom(), dlg->height() - 1);
        QCOMPARE(bar.width(), dlg->width());
        // The clear-count button (IDC_CLEAR_COUNT) stands in the bar's empty right end, above it.
        const QPoint centre = dlg->m_btnClearCount.geometry().center();
        QVERIFY(bar.contains(centre));
        QCOMPARE(dlg->childAt(centre), &dlg->m_btnClearCount);
        const auto panes = dlg->m_wndStatusBar->findChildren<QLabel*>();
        QCOMPARE(panes.size(), 4);
        for (QLabel* pane : panes) {
            const QRect inWindow(pane->mapTo(dlg.get(), QPoint(0, 0)), pane->size());
            QVERIFY2(inWindow.right() < dlg->m_btnClearCount.geometry().left(),
                     qPrintable(pane->text()));
        }
    }

    // Every pane shows its widest text whole: the longest protocol, a long port at the fastest
    // speed, both counters at ten digits.
    void panesFitTheirWidestTexts_data() {
        QTest::addColumn<int>("pane");
        QTest::addColumn<QString>("text");
        QTest::newRow("protocol rs232") << 0 << "Protocol: TTL or RS232";
        QTest::newRow("protocol rs485") << 0 << "Protocol: VARNO RS485";
        QTest::newRow("port") << 1 << "Port: /dev/ttyUSB0 115200 8 NONE 1";
        QTest::newRow("port fastest") << 1 << "Port: /dev/ttyUSB1 921600 8 EVEN 2";
        QTest::newRow("tx ten digits") << 2 << "TX BYTES: 4294967295";
        QTest::newRow("rx ten digits") << 3 << "RX BYTES: 4294967295";
    }
    void panesFitTheirWidestTexts() {
        QFETCH(int, pane);
        QFETCH(QString, text);
        dlg->m_wndStatusBar->SetPaneText(pane, text);
        auto* label = dlg->m_wndStatusBar->findChildren<QLabel*>().at(pane);
        QCOMPARE(label->text(), text);
        const int room = label->contentsRect().width() - label->indent();
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(text) <= room,
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(QFontMetrics(label->font()).horizontalAdvance(text))
                                .arg(room)));
    }

    void countersShowTenDigits() {
        dlg->m_nTxBytes = 4294967295u;
        dlg->m_nRxBytes = 123456789u;
        dlg->ShowByteCounters();
        QCOMPARE(Pane(2), QStringLiteral("TX BYTES: 4294967295"));
        QCOMPARE(Pane(3), QStringLiteral("RX BYTES: 123456789"));
    }

    void protocolAndPort_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("port");
        QTest::newRow("rs232 none") << 0 << 0 << 2 << "Protocol: TTL or RS232"
                                    << "Port: COM3 9600 8 NONE 1";
        QTest::newRow("rs485 none") << 1 << 0 << 2 << "Protocol: VARNO RS485"
                                    << "Port: COM3 9600 8 NONE 1";
        QTest::newRow("modbus none") << 2 << 0 << 2 << "Protocol: MODBUS-RTU"
                                     << "Port: COM3 9600 8 NONE 2";
        QTest::newRow("modbus even") << 2 << 2 << 2 << "Protocol: MODBUS-RTU"
                                     << "Port: COM3 9600 8 EVEN 1";
        QTest::newRow("modbus odd fast") << 2 << 1 << 6 << "Protocol: MODBUS-RTU"
                                         << "Port: COM3 115200 8 ODD 1";
        QTest::newRow("unknown mode") << 7 << 0 << 0 << ""
                                      << "Port: COM3 2400 8 NONE ";
    }
    void protocolAndPort() {
        QFETCH(int, mode);
        QFETCH(int, parity);
        QFETCH(int, speed);
        QFETCH(QString, protocol);
        QFETCH(QString, port);
        dlg->m_nMode = mode;
        dlg->m_strPortName = QStringLiteral("COM3");
        dlg->m_cboParity.setCurrentIndex(parity);
        dlg->m_cboBaud.setCurrentIndex(speed);
        dlg->ShowProtocolStatus();
        QCOMPARE(Pane(0), protocol);
        QCOMPARE(Pane(1), port);
    }

    void counters_data() {
        QTest::addColumn<uint>("tx");
        QTest::addColumn<uint>("rx");
        QTest::addColumn<QString>("txText");
        QTest::addColumn<QString>("rxText");
        QTest::newRow("one digit") << 5u << 0u << "TX BYTES:        5"
                                   << "RX BYTES:        0";
        QTest::newRow("eight digits") << 12345678u << 7u << "TX BYTES: 12345678"
                                      << "RX BYTES:        7";
        QTest::newRow("nine digits") << 123456789u << 100u << "TX BYTES: 123456789"
                                     << "RX BYTES:      100";
        QTest::newRow("largest") << 4294967295u << 4294967295u << "TX BYTES: 4294967295"
                                 << "RX BYTES: 4294967295";
    }
    void counters() {
        QFETCH(uint, tx);
        QFETCH(uint, rx);
        QFETCH(QString, txText);
        QFETCH(QString, rxText);
        dlg->m_nTxBytes = tx;
        dlg->m_nRxBytes = rx;
        dlg->ShowByteCounters();
        QCOMPARE(Pane(2), txText);
        QCOMPARE(Pane(3), rxText);
    }

    void countersWrapAround() {
        dlg->m_nTxBytes = UINT32_MAX;
        dlg->m_nTxBytes += 3;
        dlg->ShowByteCounters();
        QCOMPARE(Pane(2), QStringLiteral("TX BYTES:        2"));
    }

    void clearCountResetsBothAndNothingElse() {
        dlg->m_nTxBytes = 4;
        dlg->m_nRxBytes = 5;
        dlg->ShowByteCounters();
        dlg->m_editReceive.appendText(QStringLiteral("received"));
        dlg->m_editSend.setPlainText(QStringLiteral("to send"));
        QTest::mouseClick(&dlg->m_btnClearCount, Qt::LeftButton);
        QCOMPARE(dlg->m_nTxBytes, 0u);
        QCOMPARE(dlg->m_nRxBytes, 0u);
        QCOMPARE(Pane(2), QStringLiteral("TX BYTES:        0"));
        QCOMPARE(Pane(3), QStringLiteral("RX BYTES:        0"));
        QCOMPARE(dlg->m_editReceive.text(), QStringLiteral("received"));
        QCOMPARE(dlg->m_editSend.toPlainText(), QStringLiteral("to send"));
    }

    void withoutTheBarTheRoutinesDoNothing() {
        window_tests::MessageBoxRecorder quiet;
        WindowWithoutBar w;
        QVERIFY(!w.Create());
        QVERIFY(!w.m_wndStatusBar);
        QVERIFY(!w.findChild<dialogkit::StatusBar*>());
        w.m_nTxBytes = 9;
        w.ShowProtocolStatus();
        w.ShowByteCounters();
        QTest::mouseClick(&w.m_btnClearCount, Qt::LeftButton);
        QCOMPARE(w.m_nTxBytes, 0u);
        // Start-up stopped at the bar; what came before it is done.
        QVERIFY(w.m_chkHexSend.m_bChecked);
    }
};

QTEST_MAIN(StatusBarTest)
#include "StatusBarTest.moc"
