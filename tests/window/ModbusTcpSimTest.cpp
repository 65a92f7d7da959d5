// The window against vantori-sim as a Modbus TCP server on loopback: a register read through
// modbus-tcp://, judged valid with the meter's value; VARNO modes and bytes that are no whole
// MODBUS-RTU frame refused with the reason, nothing sent; a frame typed with its CRC going as
// its ADU; a server that answers with another transaction id, or with a length no ADU has.
#include <signal.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#include "dialogkit/StatusBar.h"
#include "discovery/DiscoveryDialog.h"
#include "overview/OverviewWindow.h"
#include "reading/ReadingStrip.h"
#include "sidewindows/SideWindows.h"
#include "support/LoopbackPort.h"
#include "support/Process.h"

using vantori::test::Background;
using vantori::test::SimProcess;
using vantori_app::CVantoriDlg;

namespace {

// Opens `name` from the port box as a user would, and waits for the connection.
bool OpenPort(window_tests::WindowFixture& window, const QString& name) {
    window.dlg->m_cboPort.setEditText(name);
    window.dlg->m_btnOpen.click();
    return QTest::qWaitFor([&] { return window.dlg->m_bPortOpen; }, 10000);
}

}  // namespace

class ModbusTcpSimTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }

    void readsARegisterThroughModbusTcp() {
        SimProcess sim{{"--modbus-tcp", "0", "--address", "5", "--value", "1387"}};
        const QString name = QString::fromStdString(sim.Path());
        QVERIFY2(name.startsWith(QStringLiteral("modbus-tcp://127.0.0.1:")),
                 qPrintable(QString::fromStdString(sim.ErrText())));
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        CVantoriDlg& dlg = *window.dlg;
        const auto& boxes = window.boxes;
        QVERIFY(OpenPort(window, name));
        QVERIFY2(window.Pane(1).contains(QStringLiteral("line settings: the server's")),
                 qPrintable(window.Pane(1)));

        window.ChooseMode(2);
        dlg.m_editAddress.setText(QStringLiteral("05"));
        window.Click(vantori_app::IDC_SCAN_DATA);
        // The reply, as the RTU frame it stands for: 05 03 02 05 6B and its CRC.
        QTRY_VERIFY_WITH_TIMEOUT(dlg.Reading().LastTransaction().has_value(), 5000);
        const vantori::Transaction t = *dlg.Reading().LastTransaction();
        QCOMPARE(t.verdict, vantori::Verdict::Valid);
        QCOMPARE(t.reply.size(), size_t(7));
        QCOMPARE(int(t.reply[3]) << 8 | int(t.reply[4]), 1387);
        QVERIFY2(window.Pane(0).startsWith(QStringLiteral("有效")), qPrintable(window.Pane(0)));
        QVERIFY2(boxes.empty(), boxes.empty() ? "" : qPrintable(boxes[0].text));

        // A VARNO mode has nothing to send there: refused with the reason, no byte written.
        window.ChooseMode(1);
        dlg.m_editAddress.setText(QStringLiteral("5"));
        const uint32_t txBefore = dlg.m_nTxBytes;
        window.Click(vantori_app::IDC_SCAN_DATA);
        QTRY_COMPARE(boxes.size(), size_t(1));
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Modbus TCP 端口只传送 MODBUS 请求")),
                 qPrintable(boxes[0].text));
        QCOMPARE(dlg.m_nTxBytes, txBefore);

        // The terminal: a typed frame with a good CRC goes as its ADU and is answered; other
        // bytes are refused, as in a VARNO mode.
        window.ChooseMode(2);
        window.SetSendText(QStringLiteral("05 03 00 00 00 01 85 8E"));
        const uint32_t rxBefore = dlg.m_nRxBytes;
        window.Click(vantori_app::IDC_SEND);
        QTRY_COMPARE_WITH_TIMEOUT(dlg.m_nRxBytes, rxBefore + 7, 5000);
        window.SetSendText(QStringLiteral("05 03 00 00"));
        const uint32_t txAfter = dlg.m_nTxBytes;
        window.Click(vantori_app::IDC_SEND);
        QTRY_COMPARE(boxes.size(), size_t(2));
        QVERIFY2(boxes[1].text.contains(QStringLiteral("只发送完整的 MODBUS-RTU 帧")),
                 qPrintable(boxes[1].text));
        QCOMPARE(dlg.m_nTxBytes, txAfter);
        QVERIFY(dlg.m_bPortOpen);
        QCOMPARE(sim.Stop(SIGTERM), 0);
    }

    // Discovery behind a Modbus TCP server sweeps unit ids at one setting: the default choice
    // (both modes, every speed and parity) finds the unit without a VARNO probe being refused.
    void discoverySweepsUnitIdsOnly() {
        QSettings().remove(QStringLiteral("discovery"));
        SimProcess sim{{"--modbus-tcp", "0", "--address", "12"}};
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        QVERIFY(OpenPort(window, QString::fromStdString(sim.Path())));
        window.dlg->Side().DiscoverAction()->trigger();
        discovery::DiscoveryDialog* d = window.dlg->Side().DiscoveryWindow();
        QVERIFY(d);
        d->StartButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(d->StartButton()->isEnabled(), 60000);
        QCOMPARE(d->FindsTable()->rowCount(), 1);
        QCOMPARE(d->FindsTable()->item(0, 1)->text(), QStringLiteral("0C"));
        QCOMPARE(d->FindsTable()->item(0, 2)->text(), QStringLiteral("9600"));
        QVERIFY2(window.boxes.empty(),
                 window.boxes.empty() ? "" : qPrintable(window.boxes[0].text));
        QCOMPARE(sim.Stop(SIGTERM), 0);
    }

    // Each wrong reply is judged by the window's one judge; one that cannot be framed ends
    // the connection, and the user is told why. Half a header, then silence, is the ordinary
    // timeout; the next request finds the stream without frame boundaries: nothing is sent,
    // the port closes, and the reason is said.
    void aWrongServerIsJudgedOrEndedWithTheReason_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("loss");    // empty: the port stays open
        QTest::addColumn<bool>("atNextAsk");  // the loss comes with the next request
        QTest::newRow("another transaction id")
            << QStringLiteral("other-id") << int(vantori::Verdict::WrongTransaction) << QString()
            << false;
        // Replies to nobody without end: the first answers the request, the window goes on.
        QTest::newRow("a flood") << QStringLiteral("flood")
                                 << int(vantori::Verdict::WrongTransaction) << QString() << false;
        QTest::newRow("a length over 254")
            << QStringLiteral("long") << int(vantori::Verdict::BadMbapLength)
            << QStringLiteral("MBAP length 300") << false;
        QTest::newRow("half a header, then silence")
            << QStringLiteral("half-header") << int(vantori::Verdict::NoReply)
            << QStringLiteral("3 bytes of an MBAP header, then silence") << true;
    }
    void aWrongServerIsJudgedOrEndedWithTheReason() {
        QFETCH(QString, mode);
        QFETCH(int, verdict);
        QFETCH(QString, loss);
        QFETCH(bool, atNextAsk);
        const int port = vantori::test::FreeLoopbackPort();
        Background server(VANTORI_SYSTEM_PYTHON,
                          {VANTORI_MBAP_MISBEHAVING, std::to_string(port), mode.toStdString()});
        QVERIFY(server.Started());
        QTRY_VERIFY_WITH_TIMEOUT(vantori::test::Listening(port), 5000);
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        CVantoriDlg& dlg = *window.dlg;
        const auto& boxes = window.boxes;
        QVERIFY(OpenPort(window, QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(port)));
        window.ChooseMode(2);
        dlg.m_editAddress.setText(QStringLiteral("01"));
        window.Click(vantori_app::IDC_SCAN_DATA);
        QTRY_VERIFY_WITH_TIMEOUT(dlg.Reading().LastTransaction().has_value(), 5000);
        QCOMPARE(int(dlg.Reading().LastTransaction()->verdict), verdict);
        if (loss.isEmpty() || atNextAsk) {
            QTest::qWait(100);
            QVERIFY(dlg.m_bPortOpen);
            QVERIFY(boxes.empty());
        }
        if (loss.isEmpty()) {
            server.Stop(SIGTERM);
            return;
        }
        const uint32_t txBefore = dlg.m_nTxBytes;
        if (atNextAsk)
            window.Click(vantori_app::IDC_SCAN_DATA);
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.m_bPortOpen, 5000);
        QCOMPARE(dlg.m_nTxBytes, txBefore);
        QTRY_VERIFY(!boxes.empty());
        QVERIFY2(boxes.back().text.contains(loss), qPrintable(boxes.back().text));
        QVERIFY2(boxes.back().text.contains(QStringLiteral("失去帧边界")),
                 qPrintable(boxes.back().text));
        server.Stop(SIGTERM);
    }

    // The overview's own port to a server that answers with another transaction id: each poll
    // is judged as that, as the cli's monitor judges it, not left to time out.
    void theOverviewJudgesARefusedReply() {
        const int port = vantori::test::FreeLoopbackPort();
        Background server(VANTORI_SYSTEM_PYTHON,
                          {VANTORI_MBAP_MISBEHAVING, std::to_string(port), "other-id"});
        QVERIFY(server.Started());
        QTRY_VERIFY_WITH_TIMEOUT(vantori::test::Listening(port), 5000);
        window_tests::WindowFixture window(window_tests::WindowOptions::Bare());
        window.dlg->Side().OverviewAction()->trigger();
        overview::OverviewWindow* w = window.dlg->Side().OverviewWindow();
        QVERIFY(w);
        const QString name = QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(port);
        w->PortBox()->setEditText(name);
        w->ModeBox()->setCurrentIndex(w->ModeBox()->findText(QStringLiteral("MODBUS-RTU")));
        w->AddressEdit()->setText(QStringLiteral("01"));
        w->AddButton()->click();
        QTemporaryDir folder;
        w->LogFolderEdit()->setText(folder.path());
        w->LogButton()->click();
        w->StartButton()->click();
        const QAbstractItemModel* table = w->Table()->model();
        QTRY_VERIFY_WITH_TIMEOUT(
            table->index(0, overview::OverviewWindow::ColErrors).data().toInt() >= 1, 5000);
        w->StopButton()->click();
        QTRY_VERIFY(!w->StopButton()->isEnabled());
        w->LogButton()->click();
        const QStringList files = QDir(folder.path()).entryList({QStringLiteral("readings-*.csv")});
        QCOMPARE(files.size(), 1);
        QFile file(folder.filePath(files.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(file.readAll());
        QVERIFY2(log.contains(name + QStringLiteral(",01,,,wrong_transaction")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("no_reply")), qPrintable(log));
        server.Stop(SIGTERM);
    }
};

QTEST_MAIN(ModbusTcpSimTest)
#include "ModbusTcpSimTest.moc"
