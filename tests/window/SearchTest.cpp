// The address search through the window: probes on the wire, replies from meters played on
// the pseudo-terminal, ticks of TIMER_SCAN run through the window's timer dispatch, and VARNO
// replies through the receive path.
#include <QTest>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "WindowFixture.h"
#include "protocol/ReplyRecognizer.h"
#include "reading/ReadingStrip.h"
#include "support/CrcOracle.h"

using vantori_app::IDC_CONNECT_DEV;
using vantori_app::IDC_DISCONNECT_DEV;
using vantori_app::IDC_GET_INFO;
using window_tests::Bytes;
using window_tests::SendBoxText;
using window_tests::WindowFixture;
using namespace std::chrono_literals;

namespace {

QByteArray Of(std::initializer_list<int> bytes) {
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

// The meters' CRC bit by bit, apart from the window's table-driven one.
QByteArray WithCrc(QByteArray bytes) {
    const uint16_t crc = vantori::test::BitwiseCrc16(std::span(
        reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
    bytes.append(char(crc & 0xFF));
    bytes.append(char(crc >> 8));
    return bytes;
}

QByteArray ModbusProbe(int s) {
    return WithCrc(Of({s, 0x03, 0x00, 0x01, 0x00, 0x03}));
}

QByteArray VarnoProbe(int s) {
    const int sum = 0x04 + 0xF4 + s + 0x80;
    return Of({0xAA, 0x55, 0x04, 0xF4, s, 0x80, sum >> 8, sum & 0xFF});
}

// A meter's answer to the probe: address, 03, byte count 6, three registers, CRC.
QByteArray ModbusReply(int s) {
    return WithCrc(Of({s, 0x03, 0x06, 0x56, 0x01, 0x00, 0x02, 0x00, 0x03}));
}

QString ByteList(const QByteArray& bytes) {
    return SendBoxText(QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

// Starts a search and takes over its ticks: the test runs each one through OnTimer.
void StartManual(WindowFixture& panel) {
    panel.Click(IDC_CONNECT_DEV);
    panel.dlg->KillTimer(vantori_app::TIMER_SCAN);
}

void Tick(WindowFixture& panel) {
    panel.dlg->OnTimer(vantori_app::TIMER_SCAN);
}

}  // namespace

class SearchTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }

    // The first probe at once, the timer's period by line speed, and the disconnect button
    // (IDC_DISCONNECT_DEV) stopping it.
    void startAndStop_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("speedIndex");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<int>("period");
        QTest::newRow("m1 9600") << 1 << 2 << "AA 55 04 F4 00 80 01 78" << 50;
        QTest::newRow("m2 9600") << 2 << 2 << "00 03 00 01 00 03 55 DA" << 50;
        QTest::newRow("m2 2400") << 2 << 0 << "00 03 00 01 00 03 55 DA" << 200;
        QTest::newRow("m2 4800") << 2 << 1 << "00 03 00 01 00 03 55 DA" << 200;
        QTest::newRow("m2 19200") << 2 << 3 << "00 03 00 01 00 03 55 DA" << 50;
        QTest::newRow("m1 115200") << 1 << 6 << "AA 55 04 F4 00 80 01 78" << 50;
        QTest::newRow("m2 no speed") << 2 << -1 << "00 03 00 01 00 03 55 DA" << 200;
    }
    void startAndStop() {
        QFETCH(int, mode);
        QFETCH(int, speedIndex);
        QFETCH(QString, probe);
        QFETCH(int, period);
        WindowFixture panel;
        auto& dlg = *panel.dlg;
        panel.ChooseMode(mode);
        dlg.m_cboBaud.setCurrentIndex(speedIndex);
        // The search takes no data exchange and checks no address.
        dlg.m_editAddress.setText(QStringLiteral("junk"));
        panel.Click(IDC_CONNECT_DEV);
        QVERIFY(dlg.IsTimerRunning(vantori_app::TIMER_SCAN));
        QCOMPARE(dlg.TimerInterval(vantori_app::TIMER_SCAN), period);
        QVERIFY(dlg.m_search.IsScanning());
        panel.Click(IDC_DISCONNECT_DEV);
        QVERIFY(!dlg.IsTimerRunning(vantori_app::TIMER_SCAN));
        QVERIFY(!dlg.m_search.IsScanning());
        const QByteArray expected = Bytes(probe);
        QCOMPARE(panel.Wire(int(expected.size())), expected);
        QCOMPARE(panel.Quiet(300ms), QByteArray());  // stopped at once: no later probe
        QCOMPARE(panel.SendBox(), SendBoxText(probe));
        QVERIFY(panel.boxes.empty());
    }

    // The one full search driven tick by tick: a meter at 05 answers; the box reads 05 after
    // the next tick and the search goes on to 247.
    void meterAt05IsFoundAndTheSearchRunsOn() {
        WindowFixture panel;
        auto& dlg = *panel.dlg;
        panel.ChooseMode(2);
        StartManual(panel);
        for (int s = 0; s <= 0xF7; ++s) {
            QCOMPARE(panel.Wire(8), ModbusProbe(s));
            if (s == 5) {
                QVERIFY(panel.Receive(ModbusReply(5)));
                QCOMPARE(dlg.m_editAddress.text(), QString());  // checked at the next tick
            }
            Tick(panel);
            if (s == 5) {
                QCOMPARE(dlg.m_editAddress.text(), QStringLiteral("05"));
                QCOMPARE(dlg.m_byAddress, uint8_t(5));
            }
            QCOMPARE(dlg.m_search.IsScanning(), s < 0xF7);
        }
        QCOMPARE(panel.Quiet(), QByteArray());
        QCOMPARE(dlg.m_editAddress.text(), QStringLiteral("05"));
        QVERIFY(!dlg.IsTimerRunning(vantori_app::TIMER_SCAN));
        QCOMPARE(dlg.m_nTxBytes, uint32_t(248 * 8));
        QVERIFY(panel.boxes.empty());
    }

    void badRepliesAreIgnored_data() {
        QTest::addColumn<QByteArray>("reply");
        QByteArray badCrc = ModbusReply(5);
        badCrc[10] = char(badCrc[10] ^ 0x01);
        QTest::newRow("bad CRC") << badCrc;
        QTest::newRow("10 bytes") << ModbusReply(5).left(10);
        QTest::newRow("12 bytes") << ModbusReply(5) + QByteArray(1, '\0');
        QTest::newRow("VARNO frame") << Bytes(QStringLiteral("AA 55 04 F4 05 80 01 7D"));
    }
    void badRepliesAreIgnored() {
        QFETCH(QByteArray, reply);
        WindowFixture panel;
        auto& dlg = *panel.dlg;
        panel.ChooseMode(2);
        // A command to 33 first: the box and m_byAddress hold it through the data exchange.
        dlg.m_editAddress.setText(QStringLiteral("33"));
        panel.Click(IDC_GET_INFO);
        QCOMPARE(panel.Wire(8).size(), 8);
        StartManual(panel);
        for (int s = 0; s <= 6; ++s) {
            QCOMPARE(panel.Wire(8), ModbusProbe(s));
            if (s == 5)
                QVERIFY(panel.Receive(reply));
            Tick(panel);
        }
        QCOMPARE(dlg.m_editAddress.text(), QStringLiteral("33"));
        QCOMPARE(dlg.m_byAddress, uint8_t(0x33));
        panel.Click(IDC_DISCONNECT_DEV);
        QVERIFY(!dlg.m_search.IsScanning());
    }

    // Two meters answer: the later one's address stays; stopping keeps what was found.
    void theLaterMeterWins() {
        WindowFixture panel;
        auto& dlg = *panel.dlg;
        panel.ChooseMode(2);
        StartManual(panel);
        for (int s = 0; s <= 10; ++s) {
            QCOMPARE(panel.Wire(8), ModbusProbe(s));
            if (s == 5 || s == 9)
                QVERIFY(panel.Receive(ModbusReply(s)));
            Tick(panel);
            if (s == 5)
                QCOMPARE(dlg.m_editAddress.text(), QStringLiteral("05"));
        }
        QCOMPARE(dlg.m_editAddress.text(), QStringLiteral("09"));
        QCOMPARE(dlg.m_byAddress, uint8_t(9));
        panel.Click(IDC_DISCONNECT_DEV);
        QVERIFY(!dlg.m_search.IsScanning());
        Tick(panel);  // a tick after the stop does nothing
        QCOMPARE(panel.Wire(8), ModbusProbe(11));
        QCOMPARE(panel.Quiet(), QByteArray());
        QCOMPARE(dlg.m_editAddress.text(), QStringLiteral("09"));
    }

    // The reading strip follows the search probe by probe, and its outcome replaces that.
    void progressShowsWhileItRuns_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("last");
        QTest::newRow("m1 to 100") << 1 << 100;
        QTest::newRow("m2 to 247") << 2 << 247;
    }
    void progressShowsWhileItRuns() {
        QFETCH(int, mode);
        QFETCH(int, last);
        WindowFixture panel;
        auto& dlg = *panel.dlg;
        panel.ChooseMode(mode);
        StartManual(panel);
        const auto shown = [&dlg] { return dlg.Reading().text(); };
        QCOMPARE(shown(), QStringLiteral("探测 0/%1").arg(last));
        for (int s = 1; s <= 37; ++s)
            Tick(panel);
        QCOMPARE(shown(), QStringLiteral("探测 37/%1").arg(last));
        for (int s = 38; s <= last; ++s)
            Tick(panel);
        QCOMPARE(shown(), QStringLiteral("探测 %1/%1").arg(last));
        Tick(panel);
        QVERIFY(!dlg.m_search.IsScanning());
        QCOMPARE(shown(), QStringLiteral("搜索结束：没有设备应答"));
    }

    void aSecondStartRestartsAtZero() {
        WindowFixture panel;
        auto& dlg = *panel.dlg;
        panel.ChooseMode(2);
        StartManual(panel);
        for (int s = 0; s < 3; ++s) {
            QCOMPARE(panel.Wire(8), ModbusProbe(s));
            Tick(panel);
        }
        QCOMPARE(panel.Wire(8), ModbusProbe(3));
        panel.Click(IDC_CONNECT_DEV);
        QVERIFY(dlg.IsTimerRunning(vantori_app::TIMER_SCAN));
        dlg.KillTimer(vantori_app::TIMER_SCAN);
        QCOMPARE(dlg.m_search.ScanAddress(), uint8_t(0));
        QCOMPARE(panel.Wire(8), ModbusProbe(0));
        Tick(panel);
        QCOMPARE(panel.Wire(8), ModbusProbe(1));
    }

    // With the port closed the send box steps through every probe and nothing is written.
    void portClosedShowsEveryProbe_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("last");
        QTest::newRow("m1 to 100") << 1 << 100;
        QTest::newRow("m2 to 247") << 2 << 247;
    }
    void portClosedShowsEveryProbe() {
        QFETCH(int, mode);
        QFETCH(int, last);
        WindowFixture panel(window_tests::Port::Listed);
        auto& dlg = *panel.dlg;
        panel.ChooseMode(mode);
        StartManual(panel);
        for (int s = 0; s <= last; ++s) {
            QCOMPARE(panel.SendBox(), ByteList(mode == 1 ? VarnoProbe(s) : ModbusProbe(s)));
            Tick(panel);
        }
        QVERIFY(!dlg.m_search.IsScanning());
        QCOMPARE(panel.SendBox(), ByteList(mode == 1 ? VarnoProbe(last) : ModbusProbe(last)));
        QCOMPARE(dlg.m_nTxBytes, 0u);
        QCOMPARE(panel.Quiet(), QByteArray());
    }

    // Each tick probes in the mode in force; the mode change stops nothing and keeps what the
    // recognizer has collected.
    void eachTickInTheModeInForce() {
        WindowFixture panel;
        auto& dlg = *panel.dlg;
        panel.ChooseMode(2);
        StartManual(panel);
        QCOMPARE(panel.Wire(8), ModbusProbe(0));
        Tick(panel);
        QCOMPARE(panel.Wire(8), ModbusProbe(1));
        QVERIFY(panel.Receive(Bytes(QStringLiteral("01 03 06"))));
        panel.ChooseMode(1);
        QVERIFY(dlg.m_search.IsScanning());
        QCOMPARE(dlg.m_recognizer.RxLen(), uint8_t(3));
        for (int s = 2; s <= 100; ++s) {
            Tick(panel);
            QCOMPARE(panel.Wire(8), VarnoProbe(s));
        }
        Tick(panel);
        QVERIFY(!dlg.m_search.IsScanning());
        QCOMPARE(panel.Quiet(), QByteArray());
    }

    // A VARNO reply that arrives in two reads is framed across them by the receive path.
    void varnoReplyOverTwoReads_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("split");
        QTest::addColumn<int>("verdict");
        const int valid = int(vantori::ReplyEvent::VarnoValid);
        const int invalid = int(vantori::ReplyEvent::VarnoInvalid);
        const QString at5 = QStringLiteral("AA 55 0A F3 05 F4 56 01 00 02 01 05 02 55");
        QTest::newRow("m1 from 5") << 1 << "5" << at5 << 6 << valid;
        QTest::newRow("m1 split in header") << 1 << "5" << at5 << 1 << valid;
        QTest::newRow("m1 from another") << 1 << "6" << at5 << 6 << invalid;
        QTest::newRow("m0 any address") << 0 << "" << at5 << 9 << valid;
        QTest::newRow("m1 bad sum") << 1 << "5"
                                    << "AA 55 0A F3 05 F4 56 01 00 02 01 05 02 56" << 6 << invalid;
        QTest::newRow("m1 bytes between")
            << 1 << "5"
            << "AA 11 55 0A F3 05 F4 56 01 00 02 01 05 02 55" << 2 << valid;
    }
    void varnoReplyOverTwoReads() {
        QFETCH(int, mode);
        QFETCH(QString, address);
        QFETCH(QString, reply);
        QFETCH(int, split);
        QFETCH(int, verdict);
        WindowFixture panel;
        auto& dlg = *panel.dlg;
        panel.ChooseMode(mode);
        dlg.m_editAddress.setText(address);
        panel.Click(IDC_GET_INFO);  // the addressed command the reply answers
        QVERIFY(!panel.Wire(6).isEmpty());
        panel.Quiet();
        const QByteArray bytes = Bytes(reply);
        QVERIFY(panel.Receive(bytes.left(split)));
        QVERIFY(dlg.m_recognizer.SyncSeen() || dlg.m_recognizer.InFrame());
        QCOMPARE(dlg.m_recognizer.LastVarnoReply(), vantori::ReplyEvent::None);
        QVERIFY(panel.Receive(bytes.mid(split)));
        QCOMPARE(int(dlg.m_recognizer.LastVarnoReply()), verdict);
        QVERIFY(!dlg.m_recognizer.InFrame());  // reset after the reply
        QCOMPARE(dlg.m_recognizer.RxLen(), uint8_t(0));
        QCOMPARE(dlg.m_nRxBytes, uint32_t(bytes.size()));
    }
};

QTEST_MAIN(SearchTest)
#include "SearchTest.moc"
