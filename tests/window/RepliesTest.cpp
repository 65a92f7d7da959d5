// Replies judged in the window: the verdict on what came back shows in the status bar's first
// pane, a change of address the meter accepted moves the address box, and a search says which
// addresses answered. The meter is the test, answering on the pseudo-terminal.
#include <QAction>
#include <QElapsedTimer>
#include <QSettings>
#include <QTest>
#include <chrono>
#include <thread>
#include <vector>

#include "WindowFixture.h"
#include "replies/ReplyPane.h"
#include "sidewindows/SideWindows.h"
#include "transactions/TransactionModel.h"

using namespace window_tests;
using namespace vantori_app;

namespace {

const QString kTimeoutKey = QStringLiteral("replies/timeout_ms");

void ModbusAt01(WindowFixture& panel) {
    panel.ChooseMode(2);
    panel.dlg->m_editAddress.setText(QStringLiteral("01"));
}

}  // namespace

class RepliesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }

    // Every verdict the window can show, from a reply the test writes after the request.
    void verdictInThePane_data() {
        QTest::addColumn<int>("mode");  // index in the mode radios: 1 VN-RS485, 2 MODBUS-RTU
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("button");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("words");
        const int info = IDC_GET_INFO;
        const int change = IDC_CHANGE_ADDR;  // to the new address 34
        // Get information at 01 reads three registers from 0001.
        const QByteArray modbusInfo = FrameWithCrc("01 03 00 01 00 03");
        const QByteArray modbusChange = FrameWithCrc("01 06 00 00 00 34");
        // VN-RS485 at 5; a reply L=4: F3 05 11, summed from L on (04+F3+05+11 = 010D).
        const QByteArray varnoInfo = Bytes("AA 55 04 F4 05 80 01 7D");
        QTest::newRow("valid") << 2 << "01" << info << modbusInfo
                               << FrameWithCrc("01 03 06 00 05 56 01 00 01") << "有效";
        QTest::newRow("bad crc") << 2 << "01" << info << modbusInfo
                                 << Bytes("01 03 06 00 05 56 01 00 01 00 00") << "校验错误";
        QTest::newRow("exception") << 2 << "01" << info << modbusInfo << FrameWithCrc("01 83 02")
                                   << "异常 02 非法数据地址";
        QTest::newRow("another address")
            << 2 << "01" << info << modbusInfo << FrameWithCrc("02 03 06 00 05 56 01 00 01")
            << "地址错误";
        QTest::newRow("another function")
            << 2 << "01" << info << modbusInfo << FrameWithCrc("01 04 06 00 05 56 01 00 01")
            << "功能码错误";
        QTest::newRow("short count") << 2 << "01" << info << modbusInfo
                                     << FrameWithCrc("01 03 04 00 05 56 01") << "长度错误";
        QTest::newRow("write not echoed") << 2 << "01" << change << modbusChange
                                          << FrameWithCrc("01 06 00 00 00 35") << "回显不符";
        QTest::newRow("varno valid")
            << 1 << "5" << info << varnoInfo << Bytes("AA 55 04 F3 05 11 01 0D") << "有效";
        QTest::newRow("varno bad sum")
            << 1 << "5" << info << varnoInfo << Bytes("AA 55 04 F3 05 11 01 0E") << "校验错误";
        QTest::newRow("varno reply code")
            << 1 << "5" << info << varnoInfo << Bytes("AA 55 04 F4 05 11 01 0E") << "应答码错误";
        QTest::newRow("varno another address")
            << 1 << "5" << info << varnoInfo << Bytes("AA 55 04 F3 06 11 01 0E") << "地址错误";
        // Cut short: the silence after it ends the wait.
        QTest::newRow("varno cut short")
            << 1 << "5" << info << varnoInfo << Bytes("AA 55 04 F3 05") << "帧不完整";
    }
    void verdictInThePane() {
        QFETCH(int, mode);
        QFETCH(QString, address);
        QFETCH(int, button);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QFETCH(QString, words);
        WindowFixture panel;
        panel.ChooseMode(mode);
        panel.dlg->m_editAddress.setText(address);
        panel.dlg->m_editNewAddress.setText(QStringLiteral("34"));
        const QString protocol = panel.Pane(0);
        panel.Click(button);
        QCOMPARE(panel.Wire(int(request.size())), request);
        QVERIFY(panel.Receive(reply));
        QTRY_VERIFY2(panel.Pane(0).startsWith(words), qPrintable(panel.Pane(0)));
        QVERIFY2(panel.Pane(0).endsWith(QStringLiteral(" ms")), qPrintable(panel.Pane(0)));
        // A few seconds later the pane is the protocol's again.
        QTRY_COMPARE_WITH_TIMEOUT(panel.Pane(0), protocol, 5000);
    }

    // The wait is the one chosen in 工具 → 应答超时, and no verdict comes before it ends.
    void silenceIsNoReplyAfterTheChosenWait() {
        WindowFixture panel;
        ModbusAt01(panel);
        panel.dlg->Replies().ReplyTimeoutAction(200)->trigger();
        QElapsedTimer waited;
        panel.Click(IDC_GET_INFO);
        waited.start();
        QCOMPARE(panel.Wire(8).size(), qsizetype{8});
        QTRY_COMPARE(panel.Pane(0), QStringLiteral("无应答"));
        QVERIFY2(waited.elapsed() >= 190, qPrintable(QString::number(waited.elapsed())));
        QSettings().remove(kTimeoutKey);
    }

    void replyTimeoutIsRemembered() {
        QSettings().remove(kTimeoutKey);
        {
            WindowFixture panel;
            QCOMPARE(panel.dlg->Replies().ReplyTimeout(), std::chrono::milliseconds(1000));
            QVERIFY(panel.dlg->Replies().ReplyTimeoutAction(1000)->isChecked());
            panel.dlg->Replies().ReplyTimeoutAction(5000)->trigger();
            QCOMPARE(panel.dlg->Replies().ReplyTimeout(), std::chrono::milliseconds(5000));
            QVERIFY(!panel.dlg->Replies().ReplyTimeoutAction(1000)->isChecked());
        }
        {
            WindowFixture panel;
            QCOMPARE(panel.dlg->Replies().ReplyTimeout(), std::chrono::milliseconds(5000));
            QVERIFY(panel.dlg->Replies().ReplyTimeoutAction(5000)->isChecked());
        }
        // A stored value the menu does not offer (edited by hand) gives the default.
        for (const QVariant& stored :
             {QVariant("abc"), QVariant(0), QVariant(150), QVariant(100000000)}) {
            QSettings().setValue(kTimeoutKey, stored);
            WindowFixture panel;
            QCOMPARE(panel.dlg->Replies().ReplyTimeout(), std::chrono::milliseconds(1000));
            QVERIFY(panel.dlg->Replies().ReplyTimeoutAction(1000)->isChecked());
        }
        QSettings().remove(kTimeoutKey);
    }

    // A terminal receiving text it never asked for keeps its protocol pane.
    void bytesNobodyAskedForShowNoVerdict() {
        WindowFixture panel;
        ModbusAt01(panel);
        const QString protocol = panel.Pane(0);
        QVERIFY(panel.Receive(QByteArray(2000, 'x')));
        QTest::qWait(150);  // past the silence that ends a run of them
        QCOMPARE(panel.Pane(0), protocol);
        panel.Click(IDC_GET_INFO);
        QCOMPARE(panel.Wire(8).size(), qsizetype{8});
        QVERIFY(panel.Receive(FrameWithCrc("01 03 06 00 05 56 01 00 01")));
        QTRY_VERIFY(panel.Pane(0).startsWith(QStringLiteral("有效")));
    }

    // The meter moves to its new address only when it confirms; without a reply the box
    // stays where the meter still is.
    void acceptedChangeOfAddressMovesTheBox() {
        WindowFixture panel;
        ModbusAt01(panel);
        panel.dlg->m_editNewAddress.setText(QStringLiteral("34"));
        panel.Click(IDC_CHANGE_ADDR);
        const QByteArray request = FrameWithCrc("01 06 00 00 00 34");
        QCOMPARE(panel.Wire(int(request.size())), request);
        QCOMPARE(panel.dlg->m_editAddress.text(), QStringLiteral("01"));
        QVERIFY(panel.Receive(request));  // a write reply repeats the request
        QTRY_COMPARE(panel.dlg->m_editAddress.text(), QStringLiteral("34"));
        panel.Click(IDC_GET_INFO);
        QCOMPARE(panel.Wire(8), FrameWithCrc("34 03 00 01 00 03"));
    }

    void refusedChangeOfAddressKeepsTheBox() {
        WindowFixture panel;
        ModbusAt01(panel);
        panel.dlg->m_editNewAddress.setText(QStringLiteral("34"));
        panel.Click(IDC_CHANGE_ADDR);
        QCOMPARE(panel.Wire(8).size(), qsizetype{8});
        QVERIFY(panel.Receive(FrameWithCrc("01 86 03")));
        QTRY_VERIFY(panel.Pane(0).startsWith(QStringLiteral("异常 03")));
        QCOMPARE(panel.dlg->m_editAddress.text(), QStringLiteral("01"));
    }

    // A reply whose rest arrives while the window is busy (a slow redraw, a loaded machine) is
    // whole: the read of the rest and the window's overdue tick then come together, well past
    // the silence after the first piece, in whichever order the event loop takes them.
    void aReplyFinishedWhileTheWindowWasBusyIsWhole() {
        WindowFixture panel;
        panel.ChooseMode(0);
        panel.dlg->Side().OpenTransactions();
        panel.Click(IDC_GET_INFO);
        QCOMPARE(panel.Wire(6), Bytes("AA 55 02 F4 00 F6"));
        QVERIFY(panel.Receive(Bytes("AA 55 04 F3")));
        panel.pty->Write(Vector(Bytes("01 00 00 F8")));
        std::this_thread::sleep_for(std::chrono::milliseconds(120));  // nothing of it runs
        using Model = transactions::TransactionModel;
        const Model& log = *panel.dlg->Side().TransactionLogModel();
        QTRY_VERIFY(log.rowCount() > 0);
        QCOMPARE(log.CellText(0, Model::Verdict), QStringLiteral("有效"));
        QCOMPARE(log.CellText(0, Model::Reply), QStringLiteral("AA 55 04 F3 01 00 00 F8"));
        QVERIFY2(panel.Pane(0).startsWith(QStringLiteral("有效")), qPrintable(panel.Pane(0)));
        QTest::qWait(150);  // past the silence: no bytes were left over
        QCOMPARE(log.rowCount(), 1);
    }

    // In VN-RS485 the search writes nothing into the box; the pane says who answered.
    void searchSaysWhoAnswered() {
        WindowFixture panel;
        panel.ChooseMode(1);
        panel.Click(IDC_CONNECT_DEV);  // probes address 00 first
        QCOMPARE(panel.Wire(8), Bytes("AA 55 04 F4 00 80 01 78"));
        QVERIFY(panel.Receive(Bytes("AA 55 04 F3 00 11 01 08")));
        panel.Click(IDC_DISCONNECT_DEV);
        QCOMPARE(panel.Pane(0), QStringLiteral("搜索结束：应答地址 00"));

        panel.Click(IDC_CONNECT_DEV);
        QCOMPARE(panel.Wire(8).size(), qsizetype{8});
        panel.Click(IDC_DISCONNECT_DEV);
        QCOMPARE(panel.Pane(0), QStringLiteral("搜索结束：没有设备应答"));
    }
};

QTEST_MAIN(RepliesTest)
#include "RepliesTest.moc"
