// A bus on the main port, over a lease of a real port session on a pseudo-terminal: its
// requests go out through the lease, replies come back through it, and the port closing
// under it takes its meters offline.
#include <QtTest>

#include "FakeLink.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"

using overview::Health;
using overview::OverviewModel;
using overview_tests::FakeMain;
using session::Holder;
using vantori::test::BytesWithCrc;

namespace {

// The scan-data request to MODBUS-RTU meter 01 (read one holding register at 0000) and a reply
// holding 1234 (04 D2).
const std::vector<uint8_t> kRequest = BytesWithCrc("01 03 00 00 00 01");
const std::vector<uint8_t> kReply = BytesWithCrc("01 03 02 04 D2");

void Pump() {
    QCoreApplication::processEvents();
}

}  // namespace

class OverviewMainPortTest : public QObject {
    Q_OBJECT
  private slots:
    void readsOverTheLeaseAndGoesOfflineWhenThePortCloses() {
        FakeMain main;
        OverviewModel model(main.Link());
        QVERIFY(model.Add(QString(), model.MainLine(), vantori::InterfaceMode::MODE_MODBUS, {1})
                    .isEmpty());
        model.Start();
        QVERIFY(main.port.LentTo(Holder::Overview));
        QCOMPARE(main.Heard(kRequest.size()), kRequest);
        main.pty->Write(kReply, Pump);
        QTRY_COMPARE(model.Meters()[0].health, Health::Online);
        QCOMPARE(model.Meters()[0].scaled, std::optional<double>(1234));

        // The next request is out when the port closes: the meter is offline at once.
        QCOMPARE(main.Heard(kRequest.size()), kRequest);
        main.port.Close(QStringLiteral("主端口已关闭"));
        QCOMPARE(model.Meters()[0].health, Health::Offline);
        QVERIFY(!main.port.Lent());
        QVERIFY(!model.Running());
        QVERIFY(
            model.PortStates().join(QLatin1Char('\n')).contains(QStringLiteral("主端口已关闭")));
    }

    // Stopped with a request out, the bus keeps the port until that reply comes, so that it
    // is not taken for the answer to the window's next request.
    void aStopAwaitsTheRequestUnderWay() {
        FakeMain main;
        OverviewModel model(main.Link());
        QVERIFY(model.Add(QString(), model.MainLine(), vantori::InterfaceMode::MODE_MODBUS, {1})
                    .isEmpty());
        model.Start();
        QCOMPARE(main.Heard(kRequest.size()), kRequest);
        model.Stop();
        QVERIFY(!model.Running());
        QVERIFY(main.port.LentTo(Holder::Overview));
        main.pty->Write(kReply, Pump);
        QTRY_VERIFY(!main.port.Lent());
        QVERIFY(main.pty->Read(1, std::chrono::milliseconds(300), Pump).empty());  // nothing more
        // The reply after the stop is no reading: the meter stays as it was.
        QCOMPARE(model.Meters()[0].health, Health::Unknown);
    }
};

QTEST_MAIN(OverviewMainPortTest)
#include "OverviewMainPortTest.moc"
