// The discovery runner on a real pseudo-terminal through the port session: a run borrows the
// main port (from the overview if it polls there), probes at its own line, and gives the port
// back with the window's line however it ends.
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "discovery/DiscoveryRunner.h"
#include "session/PortSession.h"
#include "support/ByteList.h"
#include "support/PtyPair.h"
#include "support/PtySpeed.h"

using session::PortSession;
using vantori::test::PtyPair;

namespace {

void Pump() {
    QCoreApplication::processEvents();
}

// MODBUS-RTU at 19200 baud without parity, addresses 1 and 2: two probes nobody answers.
vantori::DiscoveryChoice TwoProbes() {
    vantori::DiscoveryChoice choice;
    choice.modes = {vantori::InterfaceMode::MODE_MODBUS};
    choice.speeds = {19200};
    choice.parities = {vantori::Parity::None};
    choice.modbusAddresses = {1, 2};
    return choice;
}

// The port on `pty`, the window's line at 9600 baud in TTL-RS232 mode.
void OpenOn(PortSession& s, const PtyPair& pty) {
    QVERIFY(s.Line().Open(QString::fromStdString(pty.Path())).Ok());
    s.SetWindowLine(vantori::InterfaceMode::MODE_RS232, 9600, vantori::Parity::None);
}

}  // namespace

class DiscoveryRunnerTest : public QObject {
    Q_OBJECT

  private slots:
    void aRunTakesThePortFromTheOverviewAndGivesItBackWithTheWindowsLine() {
        PtyPair pty;
        PortSession s;
        OpenOn(s, pty);
        std::optional<QString> overviewEnded;
        session::LeaseTerms terms;
        terms.holder = session::Holder::Overview;
        terms.ended = [&overviewEnded](const QString& why) { overviewEnded = why; };
        session::Borrowed overview = s.Borrow(std::move(terms));
        QVERIFY(overview.lease);
        std::vector<std::pair<session::Holder, session::HeldSends>> released;
        connect(&s, &PortSession::released, this,
                [&released](session::Holder h, const session::HeldSends& held) {
                    released.emplace_back(h, held);
                });

        discovery::DiscoveryRunner runner(s);
        QSignalSpy finished(&runner, &discovery::DiscoveryRunner::finished);
        runner.Start(TwoProbes());
        QCOMPARE(overviewEnded, std::optional<QString>("设备发现占用了主端口"));
        QVERIFY(!overview.lease->Active());
        QVERIFY(s.LentTo(session::Holder::Discovery));
        // The window's send waits for the run.
        s.Submit(vantori::test::Bytes("41"));
        // The first probe goes out at the probe's speed: address 1, read holding registers.
        const std::vector<uint8_t> probe = pty.Read(8, std::chrono::seconds(2), Pump);
        QCOMPARE(probe.size(), size_t(8));
        QCOMPARE(probe[0], uint8_t(0x01));
        QCOMPARE(vantori::test::ReadPtySpeed(pty.Path()), speed_t(B19200));

        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).toString(), QString());
        QVERIFY(!runner.IsRunning());
        QVERIFY(!s.Lent());
        QCOMPARE(vantori::test::ReadPtySpeed(pty.Path()), speed_t(B9600));
        // Only the discovery gave the port back, with the window's send it held.
        QCOMPARE(released.size(), size_t(1));
        QVERIFY(released[0].first == session::Holder::Discovery);
        QCOMPARE(released[0].second, (session::HeldSends{1, 0}));
        // The second probe, then the held send.
        const std::vector<uint8_t> after = pty.Read(9, std::chrono::seconds(2), Pump);
        QCOMPARE(after.size(), size_t(9));
        QCOMPARE(after[0], uint8_t(0x02));
        QCOMPARE(after.back(), uint8_t(0x41));
    }

    void aRunEndsWithThePortAndSaysWhy() {
        PtyPair pty;
        PortSession s;
        OpenOn(s, pty);
        discovery::DiscoveryRunner runner(s);
        QSignalSpy finished(&runner, &discovery::DiscoveryRunner::finished);
        runner.Start(TwoProbes());
        QVERIFY(runner.IsRunning());
        s.Close(QStringLiteral("串口已关闭"));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), QString("串口已关闭"));
        QVERIFY(!runner.IsRunning());
        QCOMPARE(runner.LastEnd(), std::optional<QString>("串口已关闭"));
        QVERIFY(!s.Lent());

        // On a closed port a run ends at once, with the reason, and borrows nothing.
        runner.Start(TwoProbes());
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1).at(0).toString(), QString("主端口未打开"));
        QVERIFY(!runner.IsRunning());
        QVERIFY(!s.Lent());
    }
};

QTEST_GUILESS_MAIN(DiscoveryRunnerTest)
#include "DiscoveryRunnerTest.moc"
