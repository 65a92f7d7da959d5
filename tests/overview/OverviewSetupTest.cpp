// The overview and `vantori-cli monitor --config` on the same set-up file, against the same
// simulated meters: a file written for the cli and loaded in the overview, and one the
// overview saves and the cli runs, poll alike and read alike (every per-meter setting and the
// file's timing hold). And a port that goes away takes its meters offline in the table.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <map>
#include <set>
#include <tuple>

#include "FakeLink.h"
#include "buses/BusConfig.h"
#include "support/MqttBroker.h"
#include "support/Process.h"

using overview::Health;
using overview::OverviewModel;
using overview_tests::FakeMain;

namespace {

// address -> (raw, scaled, verdict) rows and their count, from the reading log in `folder`.
struct LogRows {
    std::map<std::string, std::set<std::tuple<std::string, std::string, std::string>>> rows;
    std::map<std::string, int> count;
};

LogRows ReadLog(const QString& folder) {
    LogRows out;
    for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.csv")}, QDir::Files)) {
        QFile file(f.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();  // the header
        while (!file.atEnd()) {
            const QStringList cells = QString::fromUtf8(file.readLine()).trimmed().split(',');
            if (cells.size() != 8)
                continue;
            const std::string address = cells[2].toStdString();
            out.rows[address].insert(
                {cells[3].toStdString(), cells[4].toStdString(), cells[5].toStdString()});
            ++out.count[address];
        }
    }
    return out;
}

// Runs the cli's monitor on `config` for two seconds, logging to `folder`.
void RunCli(const QString& config, const QString& folder) {
    const vantori::test::RunResult r =
        vantori::test::Cli({"monitor", "--config", config.toStdString(), "--seconds", "2", "--log",
                            folder.toStdString()},
                           std::chrono::seconds(20));
    QCOMPARE(r.exitCode, 0);
}

// Polls what `model` holds for two seconds, logging to `folder`.
void RunOverview(OverviewModel& model, const QString& folder) {
    QVERIFY(model.Recorder().StartLog(folder, 0).isEmpty());
    model.Start();
    QVERIFY(model.Running());
    QTest::qWait(2000);
    model.Stop();
    QTRY_VERIFY(!model.Running());
    model.Recorder().StopLog();
}

// Both ran the same polling and read the same: the same rows per meter, meter 01 with its
// profile (point code 2 under p-1: one decimal), meter 02 with the built-in one (the count),
// and meter 01 asked about four times as often as meter 02 (100 ms against 400 ms).
void SameReadings(const LogRows& cli, const LogRows& overview) {
    using Row = std::tuple<std::string, std::string, std::string>;
    QCOMPARE(cli.rows.at("01"), (std::set<Row>{{"12345", "1234.5", "valid"}}));
    QCOMPARE(cli.rows.at("02"), (std::set<Row>{{"12345", "12345", "valid"}}));
    QCOMPARE(overview.rows, cli.rows);
    for (const LogRows* run : {&cli, &overview}) {
        const double ratio = double(run->count.at("01")) / run->count.at("02");
        QVERIFY2(ratio > 2.5 && ratio < 6, qPrintable(QString::number(ratio)));
    }
}

}  // namespace

class OverviewSetupTest : public QObject {
    Q_OBJECT
  private slots:
    void aSetUpFileHoldsInBothFrontEnds() {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QStringLiteral(VANTORI_PROFILE_SAMPLE), dir.filePath("pm5.toml")));
        vantori::test::SimProcess sim({"--protocol", "rs485", "--address", "1-2", "--value",
                                       "12345", "--profile",
                                       dir.filePath("pm5.toml").toStdString()});
        QVERIFY(!sim.Path().empty());
        // Written for the cli: a relative profile path, a meter's own interval, limits, timing.
        const QString forCli = dir.filePath(QStringLiteral("plant.toml"));
        {
            QFile f(forCli);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("[timing]\ninterval_ms = 400\ntimeout_ms = 150\nretries = 0\n"
                                   "offline_after = 2\nreprobe_ms = 700\n\n"
                                   "[[bus]]\nport = \"%1\"\nmode = \"rs485\"\nbaud = 9600\n\n"
                                   "  [[bus.meter]]\n  address = 1\n  name = \"Boiler\"\n"
                                   "  profile = \"pm5.toml\"\n  interval_ms = 100\n"
                                   "  low = 0\n  high = 100\n\n"
                                   "  [[bus.meter]]\n  address = 2\n")
                        .arg(QString::fromStdString(sim.Path()))
                        .toUtf8());
        }
        const QString cliLog = dir.filePath(QStringLiteral("cli-log"));
        const QString overviewLog = dir.filePath(QStringLiteral("overview-log"));
        QVERIFY(QDir().mkpath(cliLog) && QDir().mkpath(overviewLog));
        RunCli(forCli, cliLog);

        FakeMain main(false);
        // The window's profile in force reads nothing of a loaded meter.
        main.profile.pointRule = vantori::PointRule::FiveMinusP;
        OverviewModel model(main.Link());
        QVERIFY(model.LoadSetup(forCli).isEmpty());
        QCOMPARE(model.Timing(), (vantori::BusTiming{400, 150, 0, 2, 700}));
        QCOMPARE(model.Meters().size(), size_t(2));
        QCOMPARE(model.Meters()[0].intervalMs, std::optional<int>(100));
        QVERIFY(model.Meters()[0].profile.has_value());
        RunOverview(model, overviewLog);
        SameReadings(ReadLog(cliLog), ReadLog(overviewLog));
        QCOMPARE(model.Meters()[0].rule, vantori::PointRule::PMinusOne);

        // Saved by the overview, the same set-up as the cli's file, the profile's path made
        // whole; the cli runs it alike.
        const QString saved = dir.filePath(QStringLiteral("saved/plant.toml"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("saved"))));
        QVERIFY(model.SaveSetup(saved).isEmpty());
        vantori::BusConfigResult original = vantori::ReadBusConfigFile(forCli.toStdString());
        const vantori::BusConfigResult again = vantori::ReadBusConfigFile(saved.toStdString());
        QVERIFY2(again.config, again.error.c_str());
        original.config->buses[0].meters[0].profile = dir.filePath("pm5.toml").toStdString();
        // A meter the file leaves unnamed gets the table's name, and keeps it.
        original.config->buses[0].meters[1].name = "仪表 2";
        QCOMPARE(*again.config, *original.config);
        const QString cliLog2 = dir.filePath(QStringLiteral("cli-log-2"));
        QVERIFY(QDir().mkpath(cliLog2));
        RunCli(saved, cliLog2);
        SameReadings(ReadLog(cliLog2), ReadLog(overviewLog));
    }

    // A port of its own that goes away: told in the state line, every meter on it offline in
    // the table and in its retained status on the broker, the other port's bus running on.
    void aLostPortTakesItsMetersOffline() {
        if (!vantori::test::Broker::Installed())
            QSKIP("mosquitto is not installed");
        QTemporaryDir folder;
        vantori::test::Broker broker(folder.path().toStdString());
        QVERIFY(broker.Start());
        vantori::test::SimProcess lost({"--protocol", "modbus", "--address", "1-2"});
        vantori::test::SimProcess kept({"--protocol", "modbus", "--address", "5"});
        QVERIFY(!lost.Path().empty() && !kept.Path().empty());
        FakeMain main(false);
        OverviewModel model(main.Link());
        model.SetInterval(50);
        const overview::PortLine line{9600, vantori::Parity::None};
        QVERIFY(model
                    .Add(QString::fromStdString(lost.Path()), line,
                         vantori::InterfaceMode::MODE_MODBUS, {1, 2})
                    .isEmpty());
        QVERIFY(model
                    .Add(QString::fromStdString(kept.Path()), line,
                         vantori::InterfaceMode::MODE_MODBUS, {5})
                    .isEmpty());
        QVERIFY(model.Recorder().StartMqtt(QString::fromStdString(broker.Url("plant"))).isEmpty());
        model.Start();
        for (size_t i = 0; i < 3; ++i)
            QTRY_COMPARE_WITH_TIMEOUT(model.Meters()[i].health, Health::Online, 10000);
        const std::string lostBus = "plant/" + vantori::test::TopicLevelOf(lost.Path());
        lost.Stop(SIGTERM);
        QTRY_COMPARE_WITH_TIMEOUT(model.Meters()[0].health, Health::Offline, 5000);
        QCOMPARE(model.Meters()[1].health, Health::Offline);
        QVERIFY2(model.PortStates().join('\n').contains(QStringLiteral("端口已断开")),
                 qPrintable(model.PortStates().join('\n')));
        const QDateTime seen = model.Meters()[2].lastSeen;
        QTRY_VERIFY_WITH_TIMEOUT(model.Meters()[2].lastSeen > seen, 5000);
        QCOMPARE(model.Meters()[2].health, Health::Online);
        QVERIFY(model.Running());
        vantori::test::Subscriber later(broker.Port(), "plant/+/+/status");
        for (const std::string& topic : {lostBus + "/01/status", lostBus + "/02/status"}) {
            QVERIFY2(later.WaitFor([&](const vantori::test::Message& m) {
                return m.topic == topic && m.payload == "offline" && m.retained;
            }),
                     topic.c_str());
        }
        QVERIFY(later.WaitFor([&](const vantori::test::Message& m) {
            return m.topic == "plant/" + vantori::test::TopicLevelOf(kept.Path()) + "/05/status" &&
                   m.payload == "online";
        }));
        // A name edited in the table while polling runs is the name the broker gets next.
        vantori::test::Subscriber readings(
            broker.Port(), "plant/" + vantori::test::TopicLevelOf(kept.Path()) + "/05");
        model.MeterAt(2).name = QStringLiteral("出线");
        // The bus polls on this thread: the event loop runs while the broker is watched.
        const auto renamed = [&readings] {
            const auto messages = readings.Messages();
            return std::any_of(messages.begin(), messages.end(), [](const auto& m) {
                return m.payload.find("\"name\": \"出线\"") != std::string::npos;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(renamed(), 5000);
        model.Stop();
    }
};

QTEST_MAIN(OverviewSetupTest)
#include "OverviewSetupTest.moc"
