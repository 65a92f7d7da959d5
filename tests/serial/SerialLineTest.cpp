/*
 * Drives the port adapter on local pseudo-terminals, with the test playing the device at the other
 * end. Opening a device path gives its result at once, while incoming bytes, queued writes and the
 * loss of the device are only seen as the event loop runs; that is why the tests wait on signal
 * spies or poll. Signals are watched from before the act that causes them. Each test has its own
 * line and terminal, so none depends on the order of the others.
 */
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "serial/SerialLine.h"
#include "support/PtyPair.h"

using vantori::SerialLine;
using vantori::test::PtyPair;
using P = vantori::Parity;
using S = vantori::StopBits;

class SerialLineTest : public QObject {
    Q_OBJECT

  private slots:
    void opensAndReportsWhyItCannot() {
        SerialLine line;
        const auto failed = line.Open("/dev/vantori-no-such-device");
        QVERIFY(!failed.Ok());
        QVERIFY(!failed.Error().isEmpty());
        QVERIFY(!line.IsOpen());

        PtyPair pty;
        QVERIFY(line.Open(QString::fromStdString(pty.Path())).Ok());
        QVERIFY(line.IsOpen());
        // The refusal must not disturb the port already held, which the next check confirms.
        QVERIFY(!line.Open(QString::fromStdString(pty.Path())).Ok());  // already holds a port
        QVERIFY(line.IsOpen());
        line.Close();
        line.Close();  // harmless twice
        QVERIFY(!line.IsOpen());
    }

    // A reader that waits for a reply of known length is woken once it is all there.
    void aReadThresholdWakesOnceTheBytesAreIn() {
        PtyPair pty;
        SerialLine line;
        QVERIFY(line.Open(QString::fromStdString(pty.Path())).Ok());
        QSignalSpy notify(&line, &SerialLine::Notify);
        line.SetReadThreshold(5);
        QCOMPARE(line.ReadThreshold(), 5);
        pty.Write(std::vector<uint8_t>{0x01, 0x03, 0x06});
        // The full 300 ms pass when all is well, since silence is the expected result.
        QVERIFY(!notify.wait(300));  // three of five: nobody woken
        pty.Write(std::vector<uint8_t>{0x00, 0x01});
        QVERIFY(notify.wait(2000));
        // Whatever has arrived, read until `n` bytes were, or two seconds passed.
        const auto readUpTo = [&line](qint64 n) {
            char buf[16];
            qint64 got = 0;
            // Read never blocks and may return 0, so qWait between the rounds lets the event loop
            // bring in more. The deadline keeps missing bytes from hanging the test; the count
            // returned then falls short.
            for (QDeadlineTimer end(2000); got < n && !end.hasExpired(); QTest::qWait(10))
                got += line.Read(buf, sizeof buf);
            return got;
        };
        // Also empties the line, so that the next step starts with no bytes waiting.
        QCOMPARE(readUpTo(5), qint64(5));
        // Back at 1, a single byte wakes the reader again.
        line.SetReadThreshold(1);
        // Earlier notices are dropped so that the spy holds only those of the step that follows.
        notify.clear();
        pty.Write(std::vector<uint8_t>{0x02});
        QVERIFY(notify.wait(2000));
        QCOMPARE(readUpTo(1), qint64(1));
        // Asked for more than comes, then for 1 again: what came is heard of.
        line.SetReadThreshold(8);
        notify.clear();
        pty.Write(std::vector<uint8_t>{0x03, 0x04});
        QVERIFY(!notify.wait(300));
        // Two bytes lie below the old threshold of 8 and above the new one. Lowering it must
        // announce them by itself, as no further byte comes to do so.
        line.SetReadThreshold(1);
        QVERIFY(notify.wait(2000));
        QCOMPARE(readUpTo(2), qint64(2));
        // A port opened anew hears of every byte.
        line.SetReadThreshold(5);
        // The threshold of 5 does not outlive the port: a new Open puts it back to 1, so a reader
        // that needs more has to set it again after opening.
        line.Close();
        QVERIFY(line.Open(QString::fromStdString(pty.Path())).Ok());
        QCOMPARE(line.ReadThreshold(), 1);
    }

    void readsWhatArrivedWithoutWaiting() {
        PtyPair pty;
        SerialLine line;
        QVERIFY(line.Open(QString::fromStdString(pty.Path())).Ok());
        QSignalSpy notify(&line, &SerialLine::Notify);
        char buf[2047];
        QCOMPARE(line.Read(buf, sizeof buf), 0);  // nothing yet, and no wait

        // More than the 2047 bytes of `buf`, so at least two reads are needed. The values wrap at
        // 256 (i = 37 gives 259, stored as 3), and since 7 is odd all 256 values occur.
        std::vector<uint8_t> data(3000);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 7);
        pty.Write(data);
        QVERIFY(notify.wait(2000));
        QCOMPARE(notify.first().at(0).toUInt(), quint32(SerialLine::EventRxChar));

        std::vector<uint8_t> got;
        // The macro evaluates this lambda again on each try, and `got` grows across the tries. The
        // first notice may come when only part of the data is in.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                qint64 n;
                while ((n = line.Read(buf, sizeof buf)) > 0)
                    got.insert(got.end(), buf, buf + n);
                return got.size() >= data.size();
            }(),
            2000);
        QCOMPARE(got, data);
    }

    void writesAreQueuedAndReachThePeer() {
        PtyPair pty;
        SerialLine line;
        // A closed line answers -1, which sets it apart from a write that took no bytes.
        QCOMPARE(line.Write("x", 1), -1);  // closed
        QVERIFY(line.Open(QString::fromStdString(pty.Path())).Ok());
        // The length is given explicitly because the data contains a zero byte, at which a string
        // function would stop.
        QCOMPARE(line.Write("\x41\x42\x00\x44", 4), 4);
        const auto got =
            pty.Read(4, std::chrono::seconds(2), [] { QCoreApplication::processEvents(); });
        QCOMPARE(got, (std::vector<uint8_t>{0x41, 0x42, 0x00, 0x44}));
        // Polled, as the count falls to 0 only after the event loop has handed the bytes on.
        QTRY_COMPARE_WITH_TIMEOUT(line.PendingWriteBytes(), 0, 2000);
    }

    void recordsTheSettingsItAskedFor() {
        PtyPair pty;
        SerialLine line;
        QVERIFY(!line.Setup(9600, 8, P::None, S::One));  // closed
        QVERIFY(line.Open(QString::fromStdString(pty.Path())).Ok());
        const SerialLine::LineSettings cases[] = {{2400, 8, P::None, S::One},
                                                  {115200, 8, P::Odd, S::One},
                                                  {921600, 8, P::None, S::Two},
                                                  {9600, 8, P::Even, S::One}};
        for (const auto& s : cases) {
            // The result is left unchecked on purpose: the settings are recorded as asked for even
            // if the device refuses them, and a refusal does not close the port.
            line.Setup(s.baud, s.dataBits, s.parity,
                       s.stopBits);  // even parity is refused by a pty
            QCOMPARE(line.RequestedSettings(), s);
            QVERIFY(line.IsOpen());
        }
        QVERIFY(line.Setup(19200, 8, P::None, S::Two));
    }

    void aVanishedPeerClosesThePortOnce() {
        auto pty = std::make_unique<PtyPair>();
        // Copied before the terminal goes away, as it is compared with the name in PortLost
        // further down.
        const QString path = QString::fromStdString(pty->Path());
        SerialLine line;
        QVERIFY(line.Open(path).Ok());
        QSignalSpy lost(&line, &SerialLine::PortLost);
        // A call that failed before (a file dialog looking for a file) leaves its error behind.
        QVERIFY(!QFile(QStringLiteral("/nonexistent/vantori")).open(QIODevice::ReadOnly));
        pty->ReleaseSlave();
        pty->CloseMaster();
        QVERIFY(lost.wait(2000));
        QVERIFY(!line.IsOpen());
        QTest::qWait(200);
        QCOMPARE(lost.count(), 1);
        // The reason is what the read found, not whatever failed last.
        QCOMPARE(lost.at(0).at(0).toString(), path);
        // The earlier failed open was for a missing file; a reason built from that leftover error
        // would read differently.
        QCOMPARE(lost.at(0).at(1).toString(),
                 QStringLiteral("the device hung up (end of file on reading)"));
        // The cause stays readable after the port has closed. `detail` is empty because an end of
        // file is no failed call and has no system error to add.
        QVERIFY(line.LastLoss().cause == SerialLine::Loss::Cause::HungUp);
        QCOMPARE(line.LastLoss().detail, QString());

        // A new device opens again afterwards.
        PtyPair other;
        // The same object is used again without a Close in between: the loss has already released
        // the old port.
        QVERIFY(line.Open(QString::fromStdString(other.Path())).Ok());
        QCOMPARE(line.Write("ok", 2), 2);
        QCOMPARE(other.Read(2, std::chrono::seconds(2), [] { QCoreApplication::processEvents(); })
                     .size(),
                 size_t{2});
    }

    void listsPortsSorted() {
        const QStringList ports = SerialLine::AvailablePorts();
        QStringList sorted = ports;
        // QStringList sorts by character code, so "ttyS10" comes before "ttyS2". With no ports at
        // all both lists are empty and equal.
        sorted.sort();
        QCOMPARE(ports, sorted);
    }
};

QTEST_GUILESS_MAIN(SerialLineTest)
#include "SerialLineTest.moc"
