// Opening, configuring and closing the port end to end on pseudo-terminals: the line settings
// the adapter asks for, opens that fail, a peer that goes away, and the keyboard path to the
// open button.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include "WindowFixture.h"
#include "serial/SerialLine.h"
#include "support/NoFileOverride.h"

using namespace window_tests;
using vantori::SerialLine;
using P = vantori::Parity;
using S = vantori::StopBits;
using vantori_app::TIMER_CYCLIC_SEND;

Q_DECLARE_METATYPE(SerialLine::LineSettings)

namespace {

// Types a device path into the port box, as a user does on Linux.
void TypePort(WindowFixture& w, const QString& path) {
    QLineEdit* edit = w.dlg->m_cboPort.lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, path);
}

void VerifyClosed(WindowFixture& w) {
    QVERIFY(!w.dlg->m_bPortOpen);
    QVERIFY(!w.dlg->m_serial.IsOpen());
    QCOMPARE(w.dlg->m_btnOpen.text(), QStringLiteral("连接"));
}

}  // namespace

class TerminalConnectionTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }

    void asksForTheLineSettings_data() {
        QTest::addColumn<int>("speed");  // index in the speed list (IDC_BAUD)
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("mode");
        QTest::addColumn<SerialLine::LineSettings>("asked");
        const qint32 bauds[] = {2400,  4800,   9600,   19200,  38400,
                                57600, 115200, 230400, 460800, 921600};
        for (int i = 0; i < 10; ++i) {
            QTest::addRow("speed %d", i)
                << i << 0 << 0 << SerialLine::LineSettings{bauds[i], 8, P::None, S::One};
        }
        QTest::newRow("odd") << 2 << 1 << 0 << SerialLine::LineSettings{9600, 8, P::Odd, S::One};
        QTest::newRow("even") << 2 << 2 << 0 << SerialLine::LineSettings{9600, 8, P::Even, S::One};
        QTest::newRow("rs485 none")
            << 2 << 0 << 1 << SerialLine::LineSettings{9600, 8, P::None, S::One};
        QTest::newRow("modbus none")
            << 3 << 0 << 2 << SerialLine::LineSettings{19200, 8, P::None, S::Two};
        QTest::newRow("modbus odd")
            << 3 << 1 << 2 << SerialLine::LineSettings{19200, 8, P::Odd, S::One};
        QTest::newRow("modbus even")
            << 3 << 2 << 2 << SerialLine::LineSettings{19200, 8, P::Even, S::One};
    }
    void asksForTheLineSettings() {
        QFETCH(int, speed);
        QFETCH(int, parity);
        QFETCH(int, mode);
        QFETCH(SerialLine::LineSettings, asked);
        WindowFixture w;
        QCOMPARE(w.dlg->m_serial.RequestedSettings(),
                 (SerialLine::LineSettings{9600, 8, P::None, S::One}));
        // While open every change reconfigures the port at once.
        w.ChooseMode(mode);
        Choose(w.dlg->m_cboParity, parity);
        Choose(w.dlg->m_cboBaud, speed);
        QCOMPARE(w.dlg->m_serial.RequestedSettings(), asked);
        QVERIFY(w.dlg->m_bPortOpen);  // a setting the pseudo-terminal refuses leaves it open

        // Opening again asks for the same.
        Click(w.dlg->m_btnOpen);
        Click(w.dlg->m_btnOpen);
        QVERIFY(w.dlg->m_bPortOpen);
        QCOMPARE(w.dlg->m_serial.RequestedSettings(), asked);
        QVERIFY(w.boxes.empty());
    }

    void noSpeedSelectedMeans9600() {
        WindowFixture w(Port::Listed);
        w.dlg->m_cboBaud.setCurrentIndex(-1);
        Click(w.dlg->m_btnOpen);
        QCOMPARE(w.dlg->m_serial.RequestedSettings(),
                 (SerialLine::LineSettings{9600, 8, P::None, S::One}));
    }

    void whileClosedOnlyTheStatusChanges() {
        WindowFixture w(Port::Listed);
        Choose(w.dlg->m_cboBaud, 6);
        Choose(w.dlg->m_cboParity, 1);
        QCOMPARE(w.dlg->m_serial.RequestedSettings(), SerialLine::LineSettings{});
        QCOMPARE(w.Pane(1), QStringLiteral("Port: %1 115200 8 ODD 1").arg(w.Path()));
        VerifyClosed(w);
    }

    void anOpenThatFailsSaysWhyAndChangesNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("no such device") << "/dev/vantori-no-such-device";
        QTest::newRow("not a terminal") << "/dev/null";
        QTest::newRow("regular file") << "file";
        QTest::newRow("directory") << "dir";
        QTest::newRow("held by another") << "held";
    }
    void anOpenThatFailsSaysWhyAndChangesNothing() {
        QFETCH(QString, path);
        QTemporaryFile file;
        QVERIFY(file.open());
        QTemporaryDir dir;
        PtyPair heldPty;
        SerialLine holder;
        if (path == "file") {
            path = file.fileName();
        } else if (path == "dir") {
            path = dir.path();
        } else if (path == "held") {
            path = QString::fromStdString(heldPty.Path());
            QVERIFY(holder.Open(path).Ok());
        }
        WindowFixture w(Port::Listed);
        TypePort(w, path);
        Click(w.dlg->m_btnOpen);

        QCOMPARE(w.boxes.size(), size_t{1});
        const QString prefix = QStringLiteral("无法打开端口 %1：").arg(path);
        QVERIFY2(w.boxes[0].text.startsWith(prefix), qPrintable(w.boxes[0].text));
        QVERIFY(w.boxes[0].text.size() > prefix.size());  // the system's reason
        // Busy, missing or no terminal: the user's rights are not the matter.
        QVERIFY2(!w.boxes[0].text.contains(QStringLiteral("dialout")), qPrintable(w.boxes[0].text));
        QCOMPARE(w.boxes[0].buttons, dialogkit::MbButtons::Ok);
        VerifyClosed(w);
        QCOMPARE(w.dlg->m_cboPort.currentText(), path);  // what the user typed stays
        QCOMPARE(w.dlg->m_serial.RequestedSettings(), SerialLine::LineSettings{});

        // The window is as before: the pseudo-terminal opens and works.
        TypePort(w, w.Path());
        Click(w.dlg->m_btnOpen);
        QVERIFY(w.dlg->m_bPortOpen);
        QVERIFY(w.Receive("x"));
        QCOMPARE(w.boxes.size(), size_t{1});
    }

    // A device the user may not open (EACCES) says how a user gets the right on Linux.
    void aDeviceRefusedForPermissionSaysHowToGetTheRight() {
        PtyPair refused;
        const QString path = QString::fromStdString(refused.Path());
        QCOMPARE(chmod(refused.Path().c_str(), 0), 0);
        WindowFixture w(Port::Listed);
        TypePort(w, path);
        {
            const vantori::test::NoFileOverride asUser;
            if (!asUser.Ok())
                QSKIP(("cannot open files as a user does: " + asUser.Reason()).c_str());
            Click(w.dlg->m_btnOpen);
        }
        QCOMPARE(w.boxes.size(), size_t{1});
        const QString text = w.boxes[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("无法打开端口 %1：").arg(path)), qPrintable(text));
        QVERIFY2(
            text.contains(QStringLiteral("dialout")) && text.contains(QStringLiteral("重新登录")),
            qPrintable(text));
        VerifyClosed(w);
    }

    void aVanishedPeerClosesThePortAndSaysSoOnce() {
        WindowFixture w;
        Click(w.dlg->m_chkHexSend);  // text
        w.SetSendText("AB");
        w.dlg->m_editInterval.setPlainText("20");
        Click(w.dlg->m_chkCycleSend);
        Click(w.dlg->m_btnSend);
        QCOMPARE(w.Wire(4), QByteArray("ABAB"));
        for (int i = 0; i < 5; ++i)
            QVERIFY(w.Receive(QByteArray(500, 'z')));

        w.pty->ReleaseSlave();
        w.pty->CloseMaster();
        QTRY_COMPARE(w.boxes.size(), size_t{1});
        QTest::qWait(200);  // ticks and notifications that follow raise nothing more
        QCOMPARE(w.boxes.size(), size_t{1});
        QVERIFY(w.boxes[0].text.contains(w.Path()));
        // Whatever call failed last in the process, the message says the device went away and
        // gives the failed read's own reason, in the window's language, Chinese here.
        QVERIFY(w.boxes[0].text.contains(QStringLiteral("设备已移除或不再响应")));
        QVERIFY2(w.boxes[0].text.endsWith(QStringLiteral("原因：设备已挂断（读取时遇到文件结尾）")),
                 qPrintable(w.boxes[0].text));
        QVERIFY2(!w.boxes[0].text.contains(QStringLiteral("hung up")), qPrintable(w.boxes[0].text));
        VerifyClosed(w);
        QVERIFY(!w.dlg->m_bCycleSending);
        QVERIFY(!w.dlg->IsTimerRunning(TIMER_CYCLIC_SEND));
        QCOMPARE(w.dlg->m_btnSend.text(), QStringLiteral("发送"));
        QVERIFY(w.dlg->m_editSend.isEnabled());
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("AB"));

        // A new device opens and works.
        w.pty = std::make_unique<PtyPair>();
        TypePort(w, w.Path());
        Click(w.dlg->m_btnOpen);
        QVERIFY(w.dlg->m_bPortOpen);
        Click(w.dlg->m_chkCycleSend);  // send once
        Click(w.dlg->m_btnSend);
        QCOMPARE(w.Quiet(150ms), QByteArray("AB"));
        QVERIFY(w.Receive("ok"));
        QCOMPARE(w.boxes.size(), size_t{1});
    }

    // Pane 1 names the port that is open, whatever the port box holds since.
    void thePortPaneNamesTheOpenPort() {
        WindowFixture w(Port::Listed);  // its device is listed and selected
        const PtyPair typed;
        const QString typedPath = QString::fromStdString(typed.Path());
        TypePort(w, typedPath);
        Click(w.dlg->m_btnOpen);
        QVERIFY(w.dlg->m_bPortOpen);
        QCOMPARE(w.dlg->m_serial.Device(), typedPath);
        QCOMPARE(w.Pane(1), QStringLiteral("Port: %1 9600 8 NONE 1").arg(typedPath));

        // A name typed while the port is open is not what the line settings go to.
        const QString notOpened = QStringLiteral("/dev/vantori-not-opened");
        TypePort(w, notOpened);
        Choose(w.dlg->m_cboBaud, 6);
        QCOMPARE(w.dlg->m_serial.RequestedSettings().baud, 115200);
        QCOMPARE(w.Pane(1), QStringLiteral("Port: %1 115200 8 NONE 1").arg(typedPath));

        // Closed, the pane names what the port box holds again.
        Click(w.dlg->m_btnOpen);
        QVERIFY(!w.dlg->m_bPortOpen);
        QCOMPARE(w.Pane(1), QStringLiteral("Port: %1 115200 8 NONE 1").arg(notOpened));
        QVERIFY(w.boxes.empty());
    }

    void theKeyboardReachesTheOpenButton() {
        WindowFixture w(Port::Listed);
        QCOMPARE(w.dlg->m_cboPort.currentText(), w.Path());
        QCOMPARE(w.dlg->m_strPortName, w.Path());
        w.dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.dlg.get()));
        QCOMPARE(QApplication::focusWidget(), &w.dlg->m_cboPort);

        QList<QWidget*> visited;
        while (visited.size() < 10 && QApplication::focusWidget() != &w.dlg->m_btnOpen) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget());
        }
        QCOMPARE(visited,
                 (QList<QWidget*>{&w.dlg->m_cboBaud, &w.dlg->m_cboParity, &w.dlg->m_btnOpen}));
        QTest::keyClick(&w.dlg->m_btnOpen, Qt::Key_Space);
        QVERIFY(w.dlg->m_bPortOpen);
        QCOMPARE(w.dlg->m_btnOpen.text(), QStringLiteral("断开连接"));
        QVERIFY(w.Receive("k"));
    }
};

QTEST_MAIN(TerminalConnectionTest)
#include "TerminalConnectionTest.moc"
