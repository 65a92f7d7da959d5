// A bus on the main port, through a fake link: its requests go out by the link, replies come
// back by Received, and the port closing under it takes its meters offline.
#include <QSignalSpy>
#include <QtTest>

#include "FakeLink.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"

using overview::Health;
using overview::OverviewModel;
using overview_tests::FakeMain;
using vantori::test::BytesWithCrc;

namespace {

// The scan-data request to MODBUS-RTU meter 01 (read one holding register at 0000) and a reply
// holding 1234 (04 D2).
const std::vector<uint8_t> kRequest = BytesWithCrc("01 03 00 00 00 01");
const std::vector<uint8_t> kReply = BytesWithCrc("01 03 02 04 D2");

}  // namespace

class OverviewMainPortTest : public QObject {
    Q_OBJECT
  private slots:
    void readsOverTheLinkAndGoesOfflineWhenThePortCloses() {
        FakeMain main;
        OverviewModel model(main.Link());
        QVERIFY(model.Add(QString(), model.MainLine(), vantori::InterfaceMode::MODE_MODBUS, {1})
                    .isEmpty());
        model.Start();
        QCOMPARE(main.held, 1);
        QVERIFY(model.HoldsMain());
        QTRY_COMPARE(main.written.size(), size_t(1));
        QCOMPARE(main.written[0], kRequest);
        model.Received(kReply);
        QCOMPARE(model.Meters()[0].health, Health::Online);
        QCOMPARE(model.Meters()[0].scaled, std::optional<double>(1234));

        // The next request is out when the port closes: the meter is offline at once.
        QTRY_COMPARE(main.written.size(), size_t(2));
        model.MainPortClosed(QStringLiteral("主端口已关闭"));
        QCOMPARE(model.Meters()[0].health, Health::Offline);
        QVERIFY(!model.HoldsMain());
        QCOMPARE(main.held, 0);
        QVERIFY(
            model.PortStates().join(QLatin1Char('\n')).contains(QStringLiteral("主端口已关闭")));
        // Its late reply is nobody's.
        model.Received(kReply);
        QCOMPARE(model.Meters()[0].health, Health::Offline);
    }

    // Stopped with a request out, the bus keeps the port until that reply comes, so that it
    // is not taken for the answer to the window's next request.
    void aStopAwaitsTheRequestUnderWay() {
        FakeMain main;
        OverviewModel model(main.Link());
        QVERIFY(model.Add(QString(), model.MainLine(), vantori::InterfaceMode::MODE_MODBUS, {1})
                    .isEmpty());
        model.Start();
        QTRY_COMPARE(main.written.size(), size_t(1));
        model.Stop();
        QVERIFY(!model.Running());
        QVERIFY(model.HoldsMain());
        QCOMPARE(main.releases, 0);
        model.Received(kReply);
        QVERIFY(!model.HoldsMain());
        QCOMPARE(main.releases, 1);
        QCOMPARE(main.written.size(), size_t(1));  // nothing more was asked
        // The reply after the stop is no reading: the meter stays as it was.
        QCOMPARE(model.Meters()[0].health, Health::Unknown);
    }
};

QTEST_MAIN(OverviewMainPortTest)
#include "OverviewMainPortTest.moc"
