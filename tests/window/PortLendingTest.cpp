// The main port lent by the window's port session: the window's own sends wait for the lease,
// the held ones go out when it ends, and what had to be dropped is told in the window's words.
#include <QTest>

#include "WindowFixture.h"
#include "session/PortSession.h"

using namespace std::chrono_literals;
using window_tests::Click;
using window_tests::WindowFixture;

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
