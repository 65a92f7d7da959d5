// The main port lent by the window's port session: the window's own sends wait for the lease,
// the held ones go out when it ends, and what had to be dropped is told in the window's words.
#include <QTest>

#include "WindowFixture.h"
#include "reading/ReadingStrip.h"
#include "session/PortSession.h"

using namespace std::chrono_literals;
using window_tests::Click;
using window_tests::WindowFixture;
using namespace vantori_app;  // the window's control ids

class PortLendingTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }

    void theWindowsSendsWaitAndWhatWasDroppedIsTold() {
        QFETCH(session::Holder, holder);
        QFETCH(QString, notice);
        WindowFixture w;
        session::Borrowed lent = w.dlg->Session().Borrow({holder, {}, {}});
        QVERIFY(lent.lease);
        w.SetSendText("41");
        for (int i = 0; i < 260; ++i)
            Click(w.dlg->m_btnSend);
        QCOMPARE(w.Wire(1, 300ms), QByteArray());
        QCOMPARE(w.dlg->m_nTxBytes, uint32_t{0});

        lent.lease.reset();
        QTRY_COMPARE(w.Pane(0), notice);
        QCOMPARE(w.Wire(257, 10s), QByteArray(256, 'A'));
        QTRY_COMPARE(w.dlg->m_nTxBytes, uint32_t{256});
        QVERIFY(w.boxes.empty());
    }
    void theWindowsSendsWaitAndWhatWasDroppedIsTold_data() {
        QTest::addColumn<session::Holder>("holder");
        QTest::addColumn<QString>("notice");
        QTest::newRow("discovery") << session::Holder::Discovery
                                   << QString("设备发现期间有 4 帧发送被丢弃（只保留前 256 帧）");
        QTest::newRow("overview") << session::Holder::Overview
                                  << QString(
                                         "仪表总览轮询期间有 4 帧发送被丢弃（只保留前 256 帧）");
    }

    // 扫描数据 while a discovery or the overview holds the port: the reading strip says the
    // frame is held and when it goes, then that it went; one past the bound, that it was
    // dropped.
    void aHeldSendIsToldInTheReadingStrip() {
        QFETCH(session::Holder, holder);
        QFETCH(QString, held);
        QFETCH(QString, dropped);
        QFETCH(QString, sent);
        WindowFixture w;
        w.ChooseMode(2);
        w.dlg->m_editAddress.setText(QStringLiteral("01"));
        session::Borrowed lent = w.dlg->Session().Borrow({holder, {}, {}});
        QVERIFY(lent.lease);
        w.Click(IDC_SCAN_DATA);
        QCOMPARE(w.dlg->Reading().Note(), held);
        QVERIFY(w.dlg->Reading().text().startsWith(held));
        QCOMPARE(w.Wire(1, 300ms), QByteArray());
        for (size_t i = 1; i <= session::PacedWriter::kMaxHeldWhilePaused; ++i)
            w.Click(IDC_SCAN_DATA);
        QCOMPARE(w.dlg->Reading().Note(), dropped);

        lent.lease.reset();
        QCOMPARE(w.dlg->Reading().Note(), sent);
        const QByteArray frame = w.Wire(8, 10s);
        QCOMPARE(frame.size(), 8);
        QCOMPARE(frame.left(2), QByteArray("\x01\x03", 2));
    }
    void aHeldSendIsToldInTheReadingStrip_data() {
        QTest::addColumn<session::Holder>("holder");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("sent");
        QTest::newRow("overview")
            << session::Holder::Overview
            << QString("仪表总览正在使用主端口：此发送已保留（共 1 帧），总览停止后发出")
            << QString("仪表总览正在使用主端口：已保留 256 帧，此后的 1 帧发送已丢弃")
            << QString("仪表总览已停止：保留的 256 帧已发出，1 帧已丢弃");
        QTest::newRow("discovery")
            << session::Holder::Discovery
            << QString("设备发现正在使用主端口：此发送已保留（共 1 帧），发现结束后发出")
            << QString("设备发现正在使用主端口：已保留 256 帧，此后的 1 帧发送已丢弃")
            << QString("设备发现已结束：保留的 256 帧已发出，1 帧已丢弃");
    }

    // A lease ended with nothing of the window's held leaves the strip as it was.
    void aLeaseWithoutHeldSendsEndsSilently() {
        WindowFixture w;
        session::Borrowed lent = w.dlg->Session().Borrow({session::Holder::Overview, {}, {}});
        QVERIFY(lent.lease);
        lent.lease.reset();
        QCOMPARE(w.dlg->Reading().Note(), QString());
    }

    // A lease's replies go to its holder, and the window's receive box and counters still
    // show every byte.
    void aLeasesRepliesReachTheHolderAndTheReceiveBox() {
        WindowFixture w;
        std::vector<uint8_t> heard;
        session::LeaseTerms terms;
        terms.holder = session::Holder::Overview;
        terms.received = [&heard](std::span<const uint8_t> b) {
            heard.insert(heard.end(), b.begin(), b.end());
        };
        session::Borrowed lent = w.dlg->Session().Borrow(std::move(terms));
        QVERIFY(lent.lease);
        w.pty->Write(std::vector<uint8_t>{0x01, 0x03, 0x02, 0x00, 0x2A, 0x39, 0x9B});
        QTRY_COMPARE(heard.size(), size_t(7));
        QTRY_COMPARE(w.dlg->m_nRxBytes, uint32_t{7});
        QVERIFY(!w.dlg->m_editReceive.text().isEmpty());
    }
};

QTEST_MAIN(PortLendingTest)
#include "PortLendingTest.moc"
