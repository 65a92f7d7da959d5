// The status bar: its panes, the protocol and port texts, the counters, clearing them, and
// the window without a bar.
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <cstdint>
#include <memory>
#include <optional>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#include "dialogkit/StatusBar.h"
#include "reading/ReadingStrip.h"

using vantori_app::CVantoriDlg;

namespace {
// Makes the status bar step report failure, so that start-up can be followed to that point and the
// window used without a bar.
class WindowWithoutBar : public CVantoriDlg {
  protected:
    bool CreateStatusBar() override { return false; }
};
}  // namespace

// Sets the window's members or controls, calls the routine that refreshes the panes, and reads the
// pane texts back. A fresh bare fixture surrounds each test and each table row, so counters always
// start at zero. Writing a counter member does not by itself change a pane in these tests;
// ShowByteCounters or ShowProtocolStatus has to follow.
class StatusBarTest : public QObject {
    Q_OBJECT
    std::optional<window_tests::WindowFixture> window;
    // Usable only between init and cleanup, while the optional holds a fixture.
    QString Pane(int i) const { return window->Pane(i); }

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    void init() {
        window.emplace(window_tests::WindowOptions::Bare());
        // When a check in init fails, Qt Test does not run the test function, so the tests can use
        // the bar's pointer without testing it again.
        QVERIFY(window->dlg->m_wndStatusBar);
    }
    void cleanup() { window.reset(); }

    void startTexts() {
        QCOMPARE(Pane(0), QStringLiteral("Protocol: TTL or RS232"));
        // The two spaces after the colon stand around an empty port name: no port is chosen in a
        // bare window.
        QCOMPARE(Pane(1), QStringLiteral("Port:  9600 8 NONE 1"));
        // The count is right-aligned in eight places: one separating space, then seven spaces of
        // padding and the digit.
        QCOMPARE(Pane(2), QStringLiteral("TX BYTES:        0"));
        QCOMPARE(Pane(3), QStringLiteral("RX BYTES:        0"));
    }

    void paneGeometry() {
        QCOMPARE(window->dlg->m_wndStatusBar->PaneCount(), 4);
        const QRect bar = window->dlg->m_wndStatusBar->geometry();
        // QRect::bottom() is the last row inside the rectangle, hence the 1 taken from the height.
        QCOMPARE(bar.bottom(), window->dlg->height() - 1);
        QCOMPARE(bar.width(), window->dlg->width());
        // The clear-count button (IDC_CLEAR_COUNT) keeps its place: at the right end of the
        // reading strip's row, right above the bar.
        const QPoint centre = window->dlg->m_btnClearCount.geometry().center();
        const QRect strip = window->dlg->Reading().geometry();
        QVERIFY(strip.top() <= centre.y() && centre.y() <= strip.bottom());
        QCOMPARE(strip.bottom() + 1, bar.top());
        // childAt returns the topmost visible child at that point, so this fails if the strip or
        // the bar covers the button.
        QCOMPARE(window->dlg->childAt(centre), &window->dlg->m_btnClearCount);
        const auto panes = window->dlg->m_wndStatusBar->findChildren<QLabel*>();
        QCOMPARE(panes.size(), 4);
        for (QLabel* pane : panes) {
            // A pane's own position is relative to its parent, so it is mapped into the window
            // before being compared with the button's.
            const QRect inWindow(pane->mapTo(window->dlg.get(), QPoint(0, 0)), pane->size());
            QVERIFY2(inWindow.right() < window->dlg->m_btnClearCount.geometry().left(),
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
        window->dlg->m_wndStatusBar->SetPaneText(pane, text);
        // Takes the labels in the order findChildren gives them as the pane order. The text
        // comparison that follows fails if this label is not the pane just written.
        auto* label = window->dlg->m_wndStatusBar->findChildren<QLabel*>().at(pane);
        QCOMPARE(label->text(), text);
        // The text starts after the indent, so that much is lost from the contents width: 150
        // pixels with an indent of 4 leave 146, and a text 147 wide fails.
        const int room = label->contentsRect().width() - label->indent();
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(text) <= room,
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(QFontMetrics(label->font()).horizontalAdvance(text))
                                .arg(room)));
    }

    void countersShowTenDigits() {
        window->dlg->m_nTxBytes = 4294967295u;
        window->dlg->m_nRxBytes = 123456789u;
        window->dlg->ShowByteCounters();
        QCOMPARE(Pane(2), QStringLiteral("TX BYTES: 4294967295"));
        QCOMPARE(Pane(3), QStringLiteral("RX BYTES: 123456789"));
    }

    void protocolAndPort_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("port");
        // The numbers are mode, then list indexes: parity 0 is NONE, 1 ODD and 2 EVEN, while speed
        // 0 is 2400, 2 is 9600 and 6 is 115200.
        QTest::newRow("rs232 none") << 0 << 0 << 2 << "Protocol: TTL or RS232"
                                    << "Port: COM3 9600 8 NONE 1";
        QTest::newRow("rs485 none") << 1 << 0 << 2 << "Protocol: VARNO RS485"
                                    << "Port: COM3 9600 8 NONE 1";
        // MODBUS-RTU keeps a character at 11 bits. Without parity that takes two stop bits (1 + 8
        // + 2), and with parity one (1 + 8 + 1 + 1), as the next two rows expect.
        QTest::newRow("modbus none") << 2 << 0 << 2 << "Protocol: MODBUS-RTU"
                                     << "Port: COM3 9600 8 NONE 2";
        QTest::newRow("modbus even") << 2 << 2 << 2 << "Protocol: MODBUS-RTU"
                                     << "Port: COM3 9600 8 EVEN 1";
        QTest::newRow("modbus odd fast") << 2 << 1 << 6 << "Protocol: MODBUS-RTU"
                                         << "Port: COM3 115200 8 ODD 1";
        // A mode outside 0 to 2 gives an empty protocol text and no stop bits, which leaves the
        // port text ending in a space.
        QTest::newRow("unknown mode") << 7 << 0 << 0 << ""
                                      << "Port: COM3 2400 8 NONE ";
    }
    void protocolAndPort() {
        QFETCH(int, mode);
        QFETCH(int, parity);
        QFETCH(int, speed);
        QFETCH(QString, protocol);
        QFETCH(QString, port);
        window->dlg->m_nMode = mode;
        window->dlg->m_strPortName = QStringLiteral("COM3");
        window->dlg->m_cboParity.setCurrentIndex(parity);
        window->dlg->m_cboBaud.setCurrentIndex(speed);
        // Comes after all the settings, so the panes are built from the whole combination and not
        // from a half-changed one.
        window->dlg->ShowProtocolStatus();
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
        // Past eight digits the field grows instead of cutting the number, so only the separating
        // space is left before it.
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
        window->dlg->m_nTxBytes = tx;
        window->dlg->m_nRxBytes = rx;
        window->dlg->ShowByteCounters();
        QCOMPARE(Pane(2), txText);
        QCOMPARE(Pane(3), rxText);
    }

    void countersWrapAround() {
        window->dlg->m_nTxBytes = UINT32_MAX;
        // Unsigned 32-bit addition wraps: the first step of the 3 takes 4294967295 to 0 and the
        // other two make it 2.
        window->dlg->m_nTxBytes += 3;
        window->dlg->ShowByteCounters();
        QCOMPARE(Pane(2), QStringLiteral("TX BYTES:        2"));
    }

    void clearCountResetsBothAndNothingElse() {
        window->dlg->m_nTxBytes = 4;
        window->dlg->m_nRxBytes = 5;
        // Puts 4 and 5 into the panes first, so the zeros read after the click must come from the
        // click.
        window->dlg->ShowByteCounters();
        // Text in both boxes, to show that clearing the counters does not clear them too.
        window->dlg->m_editReceive.appendText(QStringLiteral("received"));
        window->dlg->m_editSend.setPlainText(QStringLiteral("to send"));
        QTest::mouseClick(&window->dlg->m_btnClearCount, Qt::LeftButton);
        QCOMPARE(window->dlg->m_nTxBytes, 0u);
        QCOMPARE(window->dlg->m_nRxBytes, 0u);
        QCOMPARE(Pane(2), QStringLiteral("TX BYTES:        0"));
        QCOMPARE(Pane(3), QStringLiteral("RX BYTES:        0"));
        QCOMPARE(window->dlg->m_editReceive.text(), QStringLiteral("received"));
        QCOMPARE(window->dlg->m_editSend.toPlainText(), QStringLiteral("to send"));
    }

    void withoutTheBarTheRoutinesDoNothing() {
        // Made but not started by the fixture: its start is what the test watches.
        window_tests::BasicWindowFixture<WindowWithoutBar> bare(
            window_tests::WindowOptions::Bare().NotCreated());
        WindowWithoutBar& w = *bare.dlg;
        // Create must pass on the failure of the bar step to its caller.
        QVERIFY(!w.Create());
        QVERIFY(!w.m_wndStatusBar);
        // Looks among the children as well, since a bar could exist without the member pointing to
        // it.
        QVERIFY(!w.findChild<dialogkit::StatusBar*>());
        w.m_nTxBytes = 9;
        // Both routines run with a null bar pointer here and must return without using it.
        w.ShowProtocolStatus();
        w.ShowByteCounters();
        // The click must still reset the counter, even though there is no pane to show the new
        // value.
        QTest::mouseClick(&w.m_btnClearCount, Qt::LeftButton);
        QCOMPARE(w.m_nTxBytes, 0u);
        // Start-up stopped at the bar; what came before it is done.
        QVERIFY(w.m_chkHexSend.m_bChecked);
    }
};

QTEST_MAIN(StatusBarTest)
#include "StatusBarTest.moc"
