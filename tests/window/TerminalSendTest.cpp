// The send path end to end: the window writes to a pseudo-terminal and the test reads the far
// end. Sends as text and as hexadecimal, the hexadecimal conversion, the closed port, and
// cyclic sending with every way it stops.
#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "WindowFixture.h"
#include "app/WindowMenus.h"
#include "keeping/DataKeeper.h"
#include "protocol/LineEnding.h"
#include "serial/SerialLine.h"

using namespace window_tests;
using vantori_app::IDC_CLEAR_SEND;
using vantori_app::TIMER_CYCLIC_SEND;

namespace {

// Text mode: the hex send box (IDC_HEX_SEND) starts checked, a click unchecks it.
void TextMode(WindowFixture& w) {
    Click(w.dlg->m_chkHexSend);
}

// Cyclic sending chosen with `interval` ms and started with the send button.
void StartCycle(WindowFixture& w, const QString& interval) {
    w.dlg->m_editInterval.setPlainText(interval);
    Click(w.dlg->m_chkCycleSend);
    Click(w.dlg->m_btnSend);
}

}  // namespace

class TerminalSendTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }

    void sends_data() {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("text AB, no line end") << false << "AB" << QByteArray("AB");
        QTest::newRow("text line breaks as typed") << false << "A\nB" << QByteArray("A\nB");
        QTest::newRow("text Chinese in UTF-8") << false << "测" << QByteArray("\xE6\xB5\x8B");
        QTest::newRow("hex one-digit token") << true << "41 42 4" << QByteArray("\x41\x42\x04");
        QTest::newRow("hex pairs without spaces") << true << "aa550A" << QByteArray("\xAA\x55\x0A");
        QTest::newRow("hex stops at a bad pair") << true << "12 3G 45" << QByteArray("\x12");
        QTest::newRow("hex spells nothing") << true << "XY" << QByteArray();
    }
    void sends() {
        QFETCH(bool, hex);
        QFETCH(QString, text);
        QFETCH(QByteArray, wire);
        WindowFixture w;
        if (!hex)
            TextMode(w);
        w.SetSendText(text);
        Click(w.dlg->m_btnSend);

        QCOMPARE(w.Wire(size_t(wire.size()) + 1, 300ms), wire);
        QCOMPARE(w.dlg->m_nTxBytes, uint32_t(wire.size()));
        QTRY_COMPARE(w.Pane(2), QString::asprintf("TX BYTES: %8u", unsigned(wire.size())));
        QCOMPARE(w.dlg->m_editSend.toPlainText(), text);  // nothing typed is lost
        QVERIFY(w.boxes.empty());
    }

    void theClosedPortRefusesAndStartsNothing() {
        WindowFixture w(Port::Listed);
        w.SetSendText("41 42");
        StartCycle(w, "20");
        QCOMPARE(w.boxes.size(), size_t{1});
        QCOMPARE(w.boxes[0].text, QStringLiteral("请先打开端口连接！"));
        QCOMPARE(w.boxes[0].caption, dialogkit::ApplicationName());
        QCOMPARE(w.boxes[0].icon, dialogkit::MbIcon::None);
        QVERIFY(!w.dlg->IsTimerRunning(TIMER_CYCLIC_SEND));
        QCOMPARE(w.dlg->m_btnSend.text(), QStringLiteral("发送"));
        QVERIFY(w.dlg->m_editSend.isEnabled());
        QCOMPARE(w.dlg->m_nTxBytes, 0u);
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("41 42"));
    }

    void hexConversionKeepsTheWireTheSame() {
        WindowFixture w;
        TextMode(w);
        w.SetSendText("AB测");
        const QByteArray bytes("AB\xE6\xB5\x8B");
        Click(w.dlg->m_btnSend);
        QCOMPARE(w.Wire(5), bytes);

        Click(w.dlg->m_chkHexSend);  // on: the box shows the bytes it was sending
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("41 42 E6 B5 8B "));
        Click(w.dlg->m_btnSend);
        QCOMPARE(w.Wire(5), bytes);

        Click(w.dlg->m_chkHexSend);  // off: the digits stay and now go out as text
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("41 42 E6 B5 8B "));
        Click(w.dlg->m_btnSend);
        QCOMPARE(w.Wire(15), QByteArray("41 42 E6 B5 8B "));
        QCOMPARE(w.dlg->m_nTxBytes, 25u);
    }

    void cyclicSendingRepeatsAndConvertsWhileRunning() {
        WindowFixture w;
        TextMode(w);
        w.SetSendText("AB");
        StartCycle(w, "20");
        QCOMPARE(w.dlg->m_btnSend.text(), QStringLiteral("停止发送"));
        QVERIFY(!w.dlg->m_editSend.isEnabled());
        QVERIFY(w.dlg->IsTimerRunning(TIMER_CYCLIC_SEND));
        QCOMPARE(w.dlg->TimerInterval(TIMER_CYCLIC_SEND), 20);
        QCOMPARE(w.Wire(8), QByteArray("ABABABAB"));

        // The disabled box is still rewritten, and the ticks send the same bytes.
        Click(w.dlg->m_chkHexSend);
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("41 42 "));
        const QByteArray later = w.Wire(40);
        QCOMPARE(later, QByteArray("AB").repeated(20));
        QVERIFY(w.boxes.empty());
    }

    void cyclicSendingStops_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("send button") << "button";
        QTest::newRow("unchecking cycle send") << "uncheck";
        QTest::newRow("closing the port") << "close";
        QTest::newRow("choosing another port") << "port";
    }
    void cyclicSendingStops() {
        QFETCH(QString, how);
        vantori::SerialLine::SetPortLister([] { return QStringList{"ttyVantoriOther"}; });
        WindowFixture w;
        vantori::SerialLine::SetPortLister([] { return QStringList{}; });
        QCOMPARE(w.dlg->m_cboPort.currentText(), w.Path());
        TextMode(w);
        w.SetSendText("AB");
        StartCycle(w, "20");
        QByteArray sent = w.Wire(6);
        QCOMPARE(sent, QByteArray("ABABAB"));

        if (how == "button") {
            Click(w.dlg->m_btnSend);
        } else if (how == "uncheck") {
            Click(w.dlg->m_chkCycleSend);
        } else if (how == "close") {
            Click(w.dlg->m_btnOpen);
        } else {
            Choose(w.dlg->m_cboPort, 1);
            QCOMPARE(w.dlg->m_strPortName, QStringLiteral("ttyVantoriOther"));
        }
        QVERIFY(!w.dlg->m_bCycleSending);
        QVERIFY(!w.dlg->IsTimerRunning(TIMER_CYCLIC_SEND));
        QCOMPARE(w.dlg->m_btnSend.text(), QStringLiteral("发送"));
        QVERIFY(w.dlg->m_editSend.isEnabled());
        const bool closes = how == "close" || how == "port";
        QCOMPARE(w.dlg->m_bPortOpen, !closes);
        QCOMPARE(w.dlg->m_serial.IsOpen(), !closes);
        QCOMPARE(w.dlg->m_btnOpen.text(),
                 closes ? QStringLiteral("连接") : QStringLiteral("断开连接"));

        sent += w.Quiet(100ms);  // what was on its way when it stopped
        QCOMPARE(w.Quiet(150ms), QByteArray());
        QCOMPARE(sent, QByteArray("AB").repeated(sent.size() / 2));
        QCOMPARE(w.dlg->m_nTxBytes, uint32_t(sent.size()));
        QVERIFY(w.boxes.empty());

        if (how == "uncheck") {  // the next press sends once
            Click(w.dlg->m_btnSend);
            QCOMPARE(w.Quiet(150ms), QByteArray("AB"));
            QVERIFY(!w.dlg->IsTimerRunning(TIMER_CYCLIC_SEND));
        }
    }

    void intervalZeroSendsOnce() {
        WindowFixture w;
        TextMode(w);
        w.SetSendText("AB");
        StartCycle(w, "0");
        QCOMPARE(w.Quiet(200ms), QByteArray("AB"));
        QVERIFY(!w.dlg->m_bCycleSending);
        QVERIFY(!w.dlg->IsTimerRunning(TIMER_CYCLIC_SEND));
        QCOMPARE(w.dlg->m_btnSend.text(), QStringLiteral("发送"));
    }

    void anEmptyBoxCyclesWithoutWriting() {
        WindowFixture w;
        w.SetSendText("");
        StartCycle(w, "20");
        QCOMPARE(w.dlg->m_btnSend.text(), QStringLiteral("停止发送"));
        QVERIFY(!w.dlg->m_editSend.isEnabled());
        QVERIFY(w.dlg->IsTimerRunning(TIMER_CYCLIC_SEND));
        QCOMPARE(w.Quiet(150ms), QByteArray());
        QCOMPARE(w.dlg->m_nTxBytes, 0u);
    }

    void clearingTheBoxLeavesTheCycleRunningEmpty() {
        WindowFixture w;
        w.SetSendText("55");
        StartCycle(w, "20");
        QCOMPARE(w.Wire(2), QByteArray("\x55\x55"));
        Click(*w.dlg->GetDlgItem(IDC_CLEAR_SEND));
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QString());
        QVERIFY(w.dlg->IsTimerRunning(TIMER_CYCLIC_SEND));
        w.Quiet(60ms);  // a tick may have been on its way
        const uint32_t tx = w.dlg->m_nTxBytes;
        QCOMPARE(w.Quiet(150ms), QByteArray());
        QCOMPARE(w.dlg->m_nTxBytes, tx);
    }

    // In text mode each line break of the box goes out as the line end chosen under 查看, a
    // text file's CR LF breaks included; with none chosen the box's breaks go as they stand.
    void textLineBreaksGoOutAsTheChosenEnding_data() {
        QTest::addColumn<int>("ending");
        QTest::addColumn<QByteArray>("wire");
        // The file holds "AT+V?\r\nREAD\r\n"; the box shows its two lines and an empty third.
        QTest::newRow("cr lf") << int(vantori::LineEnding::CrLf)
                               << QByteArray("AT+V?\r\nREAD\r\n\r\n");
        QTest::newRow("cr") << int(vantori::LineEnding::Cr) << QByteArray("AT+V?\rREAD\r\r");
        QTest::newRow("lf") << int(vantori::LineEnding::Lf) << QByteArray("AT+V?\nREAD\n\n");
        QTest::newRow("none") << int(vantori::LineEnding::None) << QByteArray("AT+V?\nREAD\n");
    }
    void textLineBreaksGoOutAsTheChosenEnding() {
        QFETCH(int, ending);
        QFETCH(QByteArray, wire);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("commands.txt"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("AT+V?\r\nREAD\r\n") > 0);
        }
        WindowFixture w;
        TextMode(w);
        w.dlg->Menus().LineEndingAction(static_cast<vantori::LineEnding>(ending))->trigger();
        w.files.Answer(path);
        w.dlg->Keeping().LoadFileAction()->trigger();
        // The file is read beside the window and arrives through its events.
        QTRY_COMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("AT+V?\nREAD\n"));
        Click(w.dlg->m_btnSend);
        QCOMPARE(w.Wire(wire.size() + 1, 300ms), wire);
        QCOMPARE(w.dlg->m_nTxBytes, uint32_t(wire.size()));
        // The choice is remembered: the tests after this one start from none.
        w.dlg->Menus().LineEndingAction(vantori::LineEnding::None)->trigger();
        QVERIFY(w.boxes.empty());
    }
};

QTEST_MAIN(TerminalSendTest)
#include "TerminalSendTest.moc"
