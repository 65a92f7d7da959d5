// The overview's readings beyond its table, against real simulated meters: each reading in the
// reading log's CSV file and published to a real mosquitto broker as the cli's monitor does,
// the silent meter's status retained offline; and what is refused before anything starts.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "OverviewOnSim.h"
#include "WindowFixture.h"
#include "overview/OverviewModel.h"
#include "overview/OverviewRecorder.h"
#include "support/MqttBroker.h"

using namespace window_tests;

namespace {

// True when one message has exactly this topic and holds part somewhere in its payload. Leaving
// retained false accepts both kinds, while true demands the flag, which a broker sets on a stored
// message handed to a new subscription, not on one passed live to an existing subscriber.
bool Has(const std::vector<vantori::test::Message>& messages, const std::string& topic,
         const std::string& part, bool retained = false) {
    return std::any_of(messages.begin(), messages.end(), [&](const vantori::test::Message& m) {
        return m.topic == topic && m.payload.find(part) != std::string::npos &&
               (!retained || m.retained);
    });
}

}  // namespace

// Each test builds its own temporary folder and simulated meters, and a broker where it needs one,
// so the application's settings are what could carry over from one test to the next.
class OverviewRecordTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }
    // Runs before each test. The expected texts are Chinese, so a stored language must not decide
    // what the window shows, and a stored folder or address must not stand in for one the test
    // types.
    void init() {
        for (const char* key : {"language", "overview/logFolder", "overview/mqttUrl"})
            QSettings().remove(QString::fromLatin1(key));
    }

    void everyReadingIsLoggedAndPublished() {
        if (!vantori::test::Broker::Installed())
            QSKIP("Debian's mosquitto is not installed");
        QTemporaryDir folder;
        // Declared after the folder and before the window, so at the end the window goes first,
        // then the broker, and the folder it was given goes last.
        vantori::test::Broker broker(folder.path().toStdString());
        QVERIFY(broker.Start());
        // Subscribed before anything is published, so the live messages reach it too; "plant/#"
        // takes in the readings and the status topics below them.
        vantori::test::Subscriber plant(broker.Port(), "plant/#");

        OverviewOnSim s;
        OverviewWindow* w = s.Open();
        AddMeters(*w, {}, QStringLiteral("01-04"));
        w->IntervalBox()->setValue(50);
        const QString logs = folder.path() + QStringLiteral("/logs");
        // The folder has to exist before logging starts, since a missing one is refused.
        QVERIFY(QDir().mkpath(logs));
        w->LogFolderEdit()->setText(logs);
        w->LogButton()->click();
        QCOMPARE(w->LogButton()->text(), QStringLiteral("停止记录"));
        w->MqttEdit()->setText(QString::fromStdString(broker.Url("plant")));
        w->PublishButton()->click();
        QCOMPARE(w->PublishButton()->text(), QStringLiteral("停止发布"));
        QVERIFY(!w->MqttEdit()->isEnabled());
        w->StartButton()->click();

        // The port makes up one part of the topic: meter 1's readings are at this prefix plus
        // "/01", its status at the prefix plus "/01/status".
        const std::string bus = "plant/" + vantori::test::TopicLevelOf(s.sim.Path());
        QTRY_VERIFY_WITH_TIMEOUT(Has(plant.Messages(), bus + "/01", "\"verdict\": \"valid\"") &&
                                     Has(plant.Messages(), bus + "/04", "\"name\": \"仪表 4\"") &&
                                     Has(plant.Messages(), bus + "/03/status", "offline"),
                                 15000);
        QTRY_VERIFY(w->OutletLabel()->text().contains(QStringLiteral("已连接")));
        w->StopButton()->click();
        // Polling may still be winding down when the click returns; the disabled button marks its
        // end, before the log is closed and read.
        QTRY_VERIFY(!w->StopButton()->isEnabled());
        // A plant system that subscribes later is told each meter's status by the broker.
        vantori::test::Subscriber later(broker.Port(), bus + "/+/status");
        // Only the retained flag proves that the broker kept the status, so this needs a
        // subscriber that came after the publishing.
        QTRY_VERIFY(Has(later.Messages(), bus + "/03/status", "offline", true) &&
                    Has(later.Messages(), bus + "/01/status", "online", true));
        // Stopping the log writes what waits.
        w->LogButton()->click();
        QCOMPARE(w->LogButton()->text(), QStringLiteral("开始记录"));

        const QStringList files = QDir(logs).entryList({QStringLiteral("readings-*.csv")});
        QCOMPARE(files.size(), 1);
        QFile file(logs + QLatin1Char('/') + files.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList rows = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(rows.first(), QStringLiteral("time,port,address,raw,scaled,verdict,name,unit"));
        const QString port = QString::fromStdString(s.sim.Path());
        // Counts the rows of one address with one verdict. The size test comes first: it guards
        // the indexes and drops the empty piece after the last newline. A valid row must also have
        // its scaled value, field 4, filled.
        auto rowsOf = [&](const QString& address, const QString& verdict) {
            int n = 0;
            for (const QString& row : rows) {
                const QStringList f = row.split(QLatin1Char(','));
                n += f.size() == 8 && f[1] == port && f[2] == address && f[5] == verdict &&
                     (verdict != QStringLiteral("valid") || !f[4].isEmpty());
            }
            return n;
        };
        for (const char* address : {"01", "02", "04"})
            QVERIFY2(rowsOf(QLatin1String(address), QStringLiteral("valid")) > 0, address);
        // The silent meter is logged as well, one no_reply row after another, so a gap in the
        // plant's data can be told from a meter that was not polled.
        QVERIFY(rowsOf(QStringLiteral("03"), QStringLiteral("no_reply")) >= 3);
        QCOMPARE(rowsOf(QStringLiteral("03"), QStringLiteral("valid")), 0);

        // The choices stay for the next time the window opens.
        QCOMPARE(QSettings().value(QStringLiteral("overview/logFolder")).toString(), logs);
        w->PublishButton()->click();
        QCOMPARE(w->PublishButton()->text(), QStringLiteral("开始发布"));
        QVERIFY(w->OutletLabel()->text().isEmpty());
    }

    // The broker goes and comes back while the overview publishes: its line says the loss,
    // keeps it counted after the reconnection, and the readings go on.
    void aLostBrokerIsToldAndReconnected() {
        if (!vantori::test::Broker::Installed())
            QSKIP("Debian's mosquitto is not installed");
        QTemporaryDir folder;
        vantori::test::Broker broker(folder.path().toStdString());
        QVERIFY(broker.Start());
        OverviewOnSim s;
        OverviewWindow* w = s.Open();
        AddMeters(*w, {}, QStringLiteral("01"));
        w->IntervalBox()->setValue(50);
        w->MqttEdit()->setText(QString::fromStdString(broker.Url("plant")));
        w->PublishButton()->click();
        w->StartButton()->click();
        // The connection has to stand before the broker is stopped, otherwise there would be no
        // loss to count.
        QTRY_VERIFY_WITH_TIMEOUT(w->OutletLabel()->text().contains(QStringLiteral("已连接")), 5000);
        broker.Stop();
        QTRY_VERIFY_WITH_TIMEOUT(
            w->OutletLabel()->text().contains(QStringLiteral("未连接")) &&
                w->OutletLabel()->text().contains(QStringLiteral("连接中断 1 次")),
            5000);
        // The window still has the address typed earlier, so the broker must come back at the same
        // one.
        QVERIFY(broker.Start());
        // The "+" stands for the port's level. The filter ends at the address, so "/01/status"
        // does not match and any message that arrives is a reading.
        vantori::test::Subscriber plant(broker.Port(), "plant/+/01");
        QTRY_VERIFY_WITH_TIMEOUT(
            w->OutletLabel()->text().contains(QStringLiteral("已连接")) &&
                w->OutletLabel()->text().contains(QStringLiteral("连接中断 1 次")),
            8000);
        QVERIFY(plant.WaitFor([](const vantori::test::Message&) { return true; }));
        w->StopButton()->click();
        w->PublishButton()->click();
    }

    // The log's folder removed while the overview polls: its line says so once, in the
    // window's language, and the rows go on in a new file in the folder made again.
    void aRemovedLogFolderIsToldOnceAndTheRowsGoOn() {
        QTemporaryDir folder;
        OverviewOnSim s;
        OverviewWindow* w = s.Open();
        AddMeters(*w, {}, QStringLiteral("01"));
        w->IntervalBox()->setValue(50);
        const QString logs = folder.path() + QStringLiteral("/logs");
        QVERIFY(QDir().mkpath(logs));
        w->LogFolderEdit()->setText(logs);
        w->LogButton()->click();
        // Connected before polling starts so no signal is missed. It counts signals because the
        // label would look the same if one message were told twice.
        QSignalSpy told(&s.panel.dlg->Side().Overview().Recorder(),
                        &overview::OverviewRecorder::told);
        w->StartButton()->click();
        // Data rows are newlines less the header's: three newlines give 2, a header alone 0. A
        // file that cannot be opened gives -1, so "> 0" means at least one reading was written.
        auto rowsIn = [&](const QString& name) {
            QFile file(logs + QLatin1Char('/') + name);
            return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') - 1 : -1;
        };
        // The file name carries the UTC date, so local time would give the wrong name around
        // midnight.
        const QString first =
            QStringLiteral("readings-%1-001.csv")
                .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd")));
        QTRY_VERIFY_WITH_TIMEOUT(rowsIn(first) > 0, 10000);
        // On Linux a file still open stays writable after its name is removed, so a write that
        // succeeds does not show that the log is still there.
        QVERIFY(QDir(logs).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(told.count() == 1, 10000);
        // The dash and the dot tie the match to the sequence number, leaving the date alone; the
        // copy keeps first unchanged for the message below.
        const QString second =
            QString(first).replace(QStringLiteral("-001."), QStringLiteral("-002."));
        QCOMPARE(w->MessageLabel()->text(),
                 QStringLiteral("记录文件 %1 已被删除或移走：已重建文件夹，读数接着写入 %2")
                     .arg(logs + QLatin1Char('/') + first, logs + QLatin1Char('/') + second));
        // A baseline, so that rows still arriving are seen: with 1 row now, the wait ends at 3.
        const int rows = rowsIn(second);
        QTRY_VERIFY_WITH_TIMEOUT(rowsIn(second) > rows + 1, 10000);
        QCOMPARE(told.count(), 1);
        w->StopButton()->click();
        w->LogButton()->click();
    }

    // Nothing starts from a bad address or folder, and the message says why.
    void badTargetsAreRefused() {
        OverviewOnSim s;
        OverviewWindow* w = s.Open();
        QTemporaryDir folder;
        // Each address breaks one rule: wrong scheme, no topic prefix, port 70000 above 65535, a
        // wildcard in the prefix, no host. The expected part shows that the message names that
        // very fault.
        const struct {
            QString url, expected;
        } urls[] = {
            {QStringLiteral("tcp://127.0.0.1:1883/plant"), QStringLiteral("mqtt://主机")},
            {QStringLiteral("mqtt://127.0.0.1:1883"), QStringLiteral("主题前缀")},
            {QStringLiteral("mqtt://127.0.0.1:70000/plant"), QStringLiteral("65535")},
            {QStringLiteral("mqtt://127.0.0.1/plant/#"), QStringLiteral("主题前缀")},
            {QStringLiteral("mqtt://:1883/plant"), QStringLiteral("缺少主机")},
        };
        for (const auto& c : urls) {
            w->MqttEdit()->setText(c.url);
            w->PublishButton()->click();
            QVERIFY2(w->MessageLabel()->text().startsWith(QStringLiteral("MQTT 地址有误")) &&
                         w->MessageLabel()->text().contains(c.expected),
                     qPrintable(c.url + QStringLiteral(": ") + w->MessageLabel()->text()));
            QCOMPARE(w->PublishButton()->text(), QStringLiteral("开始发布"));
        }
        const QString file = folder.path() + QStringLiteral("/not-a-folder");
        // Opening for writing creates the file, and the temporary object closes it at once,
        // leaving a plain file where a folder is expected.
        QFile(file).open(QIODevice::WriteOnly);
        // No folder given, one that does not exist, and a path that is a file: after each the
        // button must still offer to start.
        for (const QString& f : {QString(), folder.path() + QStringLiteral("/missing"), file}) {
            w->LogFolderEdit()->setText(f);
            w->LogButton()->click();
            QCOMPARE(w->LogButton()->text(), QStringLiteral("开始记录"));
            QVERIFY(!w->MessageLabel()->text().isEmpty());
        }
    }
};

QTEST_MAIN(OverviewRecordTest)
#include "OverviewRecordTest.moc"
