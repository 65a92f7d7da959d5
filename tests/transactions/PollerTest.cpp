// The transaction poller over a real port session on a pseudo-terminal, with a small link
// of its own for the window: a poll waits while the port is lent and goes on after, and a
// port that closes stops the loop at once.
#include <QSignalSpy>
#include <QTest>

#include "session/PortSession.h"
#include "support/CrcOracle.h"
#include "support/PtyPair.h"
#include "transactions/Poller.h"

using session::PortSession;
using vantori::test::PtyPair;

namespace {

void Pump() {
    QCoreApplication::processEvents();
}

// The window as the poller sees it: its port is the session's, each poll a read of holding
// register 0 at meter 1 sent through the session's paced writer.
transactions::WindowLink LinkOn(PortSession& s, std::vector<std::vector<uint8_t>>& sent) {
    transactions::WindowLink link;
    link.portOpen = [&s] { return s.Line().IsOpen(); };
    link.port = &s;
    link.mode = [] { return vantori::InterfaceMode::MODE_MODBUS; };
    link.checkAddress = [] { return std::optional<uint8_t>(1); };
    link.sendCommand = [&s, &sent](vantori::Command) {
        const std::vector<uint8_t> frame = vantori::test::BytesWithCrc("01 03 00 00 00 01");
        sent.push_back(frame);
        s.Submit(frame);
        return frame;
    };
    return link;
}

}  // namespace

class PollerTest : public QObject {
    Q_OBJECT

  private slots:
    void aPollWaitsWhileThePortIsLentAndStopsWhenItCloses() {
        PtyPair pty;
        PortSession s;
        QVERIFY(s.Line().Open(QString::fromStdString(pty.Path())).Ok());
        s.SetWindowLine(vantori::InterfaceMode::MODE_MODBUS, 115200, vantori::Parity::None);
        s.SetReplyTimeout(std::chrono::milliseconds(30));
        s.SetRequestContext([] {
            return session::RequestContext{vantori::InterfaceMode::MODE_MODBUS, {}};
        });
        std::vector<std::vector<uint8_t>> sent;
        transactions::Poller poller(LinkOn(s, sent));
        QSignalSpy stopped(&poller, &transactions::Poller::stopped);

        // The overview holds the port: ticks pass without a send, nothing is held for later.
        session::Borrowed overview = s.Borrow({session::Holder::Overview, {}, {}});
        QVERIFY(overview.lease);
        QCOMPARE(poller.Start(vantori::Command::ScanData, 20), QString());
        QTRY_VERIFY_WITH_TIMEOUT(poller.Skipped() >= 3, 2000);
        QCOMPARE(poller.Sent(), uint64_t(0));
        QVERIFY(sent.empty());

        // Given back: the polls go out, one at a time (nobody answers; each times out).
        overview.lease.reset();
        QCOMPARE(overview.refusal, QString());
        QTRY_VERIFY_WITH_TIMEOUT(poller.Sent() >= 2, 2000);
        QCOMPARE(pty.Read(16, std::chrono::seconds(2), Pump).size(), size_t(16));

        s.Close(QStringLiteral("串口已关闭"));
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stopped.at(0).at(0).toString(), QString("端口已关闭，轮询已停止"));
        QVERIFY(!poller.Running());
    }

    void aPollDoesNotStartOnAClosedPort() {
        PortSession s;
        std::vector<std::vector<uint8_t>> sent;
        transactions::Poller poller(LinkOn(s, sent));
        QCOMPARE(poller.Start(vantori::Command::ScanData, 20), QString("端口未打开"));
        QVERIFY(!poller.Running());
        QVERIFY(sent.empty());
    }
};

QTEST_GUILESS_MAIN(PollerTest)
#include "PollerTest.moc"
