// The window against vantori-sim, a simulated meter in its own process on a pseudo-terminal:
// get information in each interface mode, and one whole MODBUS-RTU search on the real timer.
#include <signal.h>

#include <QTest>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#include "protocol/ReplyRecognizer.h"
#include "support/CrcOracle.h"
#include "support/Process.h"

using vantori::test::SimProcess;
using vantori_app::CVantoriDlg;

namespace {

// The window opened on the simulator's device.
window_tests::WindowOptions OnSim(const SimProcess& sim) {
    return window_tests::WindowOptions::OnDevice(QString::fromStdString(sim.Path()));
}

}  // namespace

class InstrumentSimTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }

    void getInfoInEachMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("replyStart");  // what the receive box shows first
        QTest::addColumn<int>("replyLength");
        QTest::newRow("rs232") << 0 << ""
                               << "AA 55 02 F4 00 F6 "
                               << "AA 55 0A F3 05 F4 56 01 " << 14;
        QTest::newRow("rs485") << 1 << "5"
                               << "AA 55 04 F4 05 80 01 7D "
                               << "AA 55 0A F3 05 F4 56 01 " << 14;
        QTest::newRow("modbus") << 2 << "05"
                                << "05 03 00 01 00 03 55 8F "
                                << "05 03 06 56 01 " << 11;
    }
    void getInfoInEachMode() {
        QFETCH(int, mode);
        QFETCH(QString, address);
        QFETCH(QString, sent);
        QFETCH(int, replyLength);
        SimProcess sim{{"--protocol", "auto", "--address", "5"}};
        QVERIFY(!sim.Path().empty());
        window_tests::WindowFixture window(OnSim(sim));
        CVantoriDlg& dlg = *window.dlg;
        QVERIFY(dlg.m_bPortOpen);
        window.ChooseMode(mode);
        dlg.m_editAddress.setText(address);
        dlg.m_btnGetInfo.click();
        QCOMPARE(dlg.m_editSend.toPlainText(), sent);
        QTRY_COMPARE_WITH_TIMEOUT(dlg.m_nRxBytes, uint32_t(replyLength), 5000);
        if (mode != 2) {
            // Framed, summed, code F3 and the meter's address: the recognizer's verdict.
            QCOMPARE(dlg.m_recognizer.LastVarnoReply(), vantori::ReplyEvent::VarnoValid);
        } else {
            // Mode 2 only collects: the reply from 05 to the read of three registers.
            QCOMPARE(dlg.m_recognizer.RxLen(), uint8_t(11));
            const auto& rx = dlg.m_recognizer.Buffer();
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(rx.data()), 3),
                     QByteArray("\x05\x03\x06", 3));
            QCOMPARE(vantori::test::BitwiseCrc16(std::span<const uint8_t>(rx.data(), 9)),
                     uint16_t(rx[9] | rx[10] << 8));
        }
        QCOMPARE(dlg.m_nTxBytes, uint32_t(sent.size() / 3));
        QVERIFY(window.boxes.empty());
        dlg.m_btnOpen.click();
        QCOMPARE(sim.Stop(SIGTERM), 0);
    }

    // The whole search on the window's own 50 ms timer: the meter at 200 ends in the box.
    void modbusSearchFindsTheMeter() {
        // Replies at the speed of 115200 baud leave the 50 ms tick plenty of room on a busy
        // machine.
        SimProcess sim{{"--protocol", "auto", "--address", "200", "--baud", "115200"}};
        QVERIFY(!sim.Path().empty());
        window_tests::WindowFixture window(OnSim(sim));
        CVantoriDlg& dlg = *window.dlg;
        QVERIFY(dlg.m_bPortOpen);
        window.ChooseMode(2);
        dlg.m_btnConnectDev.click();
        QCOMPARE(dlg.TimerInterval(vantori_app::TIMER_SCAN), 50);
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.m_search.IsScanning(), 40000);
        QVERIFY(!dlg.IsTimerRunning(vantori_app::TIMER_SCAN));
        QCOMPARE(dlg.m_editAddress.text(), QStringLiteral("C8"));
        QCOMPARE(dlg.m_byAddress, uint8_t(200));
        QCOMPARE(dlg.m_nTxBytes, uint32_t(248 * 8));
        QCOMPARE(dlg.m_editSend.toPlainText(), QStringLiteral("F7 03 00 01 00 03 40 9D "));
        QVERIFY(window.boxes.empty());
        dlg.m_btnOpen.click();
        QCOMPARE(sim.Stop(SIGTERM), 0);
    }
};

QTEST_MAIN(InstrumentSimTest)
#include "InstrumentSimTest.moc"
