// Buses on ports of their own poll on threads of their own: a window busy elsewhere holds them
// up not at all, what they read reaches the model on its own thread in one go, and a stop is
// done when it returns, so the same port starts again at once.
#include <QtTest>
#include <chrono>
#include <thread>

#include "FakeLink.h"
#include "support/Process.h"

using overview::Health;
using overview::OverviewModel;
using overview_tests::FakeMain;

namespace {

uint64_t Polls(const OverviewModel& model) {
    uint64_t n = 0;
    for (const overview::Meter& m : model.Meters())
        n += m.polls;
    return n;
}

}  // namespace

class OverviewThreadsTest : public QObject {
    Q_OBJECT
  private slots:
    void aBusyWindowHoldsNoBusUp() {
        vantori::test::SimProcess sim({"--protocol", "modbus", "--address", "1-2"});
        QVERIFY(!sim.Path().empty());
        FakeMain main(false);
        OverviewModel model(main.Link());
        model.SetInterval(0);
        QVERIFY(model
                    .Add(QString::fromStdString(sim.Path()), {9600, vantori::Parity::None},
                         vantori::InterfaceMode::MODE_MODBUS, {1, 2})
                    .isEmpty());
        model.Start();
        QTRY_COMPARE_WITH_TIMEOUT(model.Meters()[1].health, Health::Online, 10000);
        const uint64_t before = Polls(model);
        // The window's thread does nothing else for a second; a poll takes some 16 ms.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        QCOMPARE(Polls(model), before);  // the model changes on its own thread only
        QCoreApplication::processEvents();
        QVERIFY2(Polls(model) >= before + 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(Polls(model))));
        model.Stop();
    }

    void aStoppedPortStartsAgainAtOnce() {
        vantori::test::SimProcess sim({"--protocol", "modbus", "--address", "1"});
        QVERIFY(!sim.Path().empty());
        FakeMain main(false);
        OverviewModel model(main.Link());
        model.SetInterval(50);
        QVERIFY(model
                    .Add(QString::fromStdString(sim.Path()), {9600, vantori::Parity::None},
                         vantori::InterfaceMode::MODE_MODBUS, {1})
                    .isEmpty());
        model.Start();
        QTRY_COMPARE_WITH_TIMEOUT(model.Meters()[0].health, Health::Online, 10000);
        model.Stop();
        QVERIFY(!model.Running());
        model.Start();
        QVERIFY(model.Running());
        const uint64_t before = Polls(model);
        QTRY_VERIFY_WITH_TIMEOUT(Polls(model) > before + 1, 10000);
        QTRY_VERIFY(model.PortStates().join(QLatin1Char('\n')).contains(QStringLiteral("轮询中")));
        model.Stop();
        QTRY_VERIFY(model.PortStates().join(QLatin1Char('\n')).contains(QStringLiteral("已停止")));
    }
};

QTEST_MAIN(OverviewThreadsTest)
#include "OverviewThreadsTest.moc"
