// The port adapter behind network names: through a real ser2net to a pseudo-terminal where
// the test answers, and against small servers of the test's own that misbehave.
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

#include "serial/SerialLine.h"
#include "support/PtyPair.h"
#include "support/PtySpeed.h"
#include "support/Ser2Net.h"
#include "support/SilentPort.h"

using vantori::SerialLine;
using vantori::test::PtyPair;
using vantori::test::ReadPtySpeed;
using vantori::test::Ser2Net;
using P = vantori::Parity;
using S = vantori::StopBits;

namespace {

// Handed to PtyPair's reads and writes. The line under test lives on this same thread, so whatever
// it leaves to the event loop would stand still for as long as a PtyPair call blocks.
constexpr auto kPump = [] { QCoreApplication::processEvents(); };

// Opens `name` and waits for the end of the attempt: nullopt on success, else the reason.
std::optional<QString> OpenAndWait(SerialLine& line, const QString& name, int waitMs = 8000) {
    // Open has three outcomes: refused at once, opened at once, or pending. Only a pending attempt
    // goes on to wait for OpenFinished.
    const auto first = line.Open(name);
    if (!first.IsPending())
        return first.Ok() ? std::nullopt : std::optional<QString>(first.Error());
    // Kept apart from `error`, since an empty `error` means success: without the flag, an attempt
    // that never ended would pass for a good one.
    bool done = false;
    std::optional<QString> error;
    // Connected only after Open has returned, which relies on a pending attempt reporting from the
    // event loop and not from inside Open.
    auto c = QObject::connect(&line, &SerialLine::OpenFinished,
                              [&](const QString&, const SerialLine::OpenResult& r) {
                                  done = true;
                                  if (!r.Ok())
                                      error = r.Error();
                              });
    (void)QTest::qWaitFor([&] { return done; }, waitMs);
    // The lambda holds references to locals of this call while `line` lives on. A late
    // OpenFinished would write into dead variables if the connection stayed.
    QObject::disconnect(c);
    if (!done)
        return QStringLiteral("no OpenFinished within the test's wait");
    return error;
}

// Returns what came, whether or not `count` was reached, so a caller must compare the result. It
// can also return more than `count`, because each pass drains the line before counting; callers
// that ask for one byte too many use this to catch surplus bytes.
std::vector<uint8_t> ReadAll(SerialLine& line, size_t count, int waitMs = 5000) {
    std::vector<uint8_t> got;
    char buf[2047];
    (void)QTest::qWaitFor(
        [&] {
            qint64 n;
            // Ends on 0 (nothing there now) and on a negative result alike; qWaitFor then runs the
            // event loop and calls again.
            while ((n = line.Read(buf, sizeof buf)) > 0)
                got.insert(got.end(), buf, buf + n);
            return got.size() >= count;
        },
        waitMs);
    return got;
}

// A server of the test's own on loopback; `onConnect` decides what the client meets.
// `answer` goes back once a SET-BAUDRATE request has come.
class FakeServer {
  public:
    // Port 0 lets the system choose a free port, which Name() reads back afterwards. `onConnect`
    // and `answer` are captured by value because the connections outlive the constructor's
    // arguments.
    FakeServer(std::function<void(QTcpSocket*)> onConnect, QByteArray answer = {}) {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, onConnect, answer] {
            // One newConnection signal can stand for several waiting clients, so the queue is
            // emptied.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, [this, s, answer] {
                    // Looked up before the new bytes are appended, so the answer goes out only on
                    // the read that completes the first request. The search covers everything
                    // received so far: a request split into "fffa" and "2c01" is still found.
                    const bool asked = m_received.contains(QByteArray::fromHex("fffa2c01"));
                    m_received.append(s->readAll());
                    if (!asked && m_received.contains(QByteArray::fromHex("fffa2c01")))
                        s->write(answer);
                });
                onConnect(s);
            }
        });
    }
    QString Name(const char* scheme) const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(m_server.serverPort());
    }
    // Shared by all connections of this server, so a request on one connection counts as asked for
    // the next one too.
    QByteArray m_received;

  private:
    QTcpServer m_server;
};

const QByteArray kAgree = QByteArray::fromHex("fffd2c");  // DO COM-PORT-OPTION

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and the slot of
// the same name without the suffix runs once per row, fetching the columns by name and type.
class NetLineTest : public QObject {
    Q_OBJECT

  private slots:
    void badNamesFailAtOnce_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no port") << "tcp://127.0.0.1"
                                 << "no port";
        // 0 and 65536 lie just outside the valid range on either side.
        QTest::newRow("port 0") << "rfc2217://127.0.0.1:0"
                                << "1 to 65535";
        QTest::newRow("port too big") << "tcp://127.0.0.1:65536"
                                      << "1 to 65535";
        QTest::newRow("empty host") << "tcp://:4000"
                                    << "no host";
        // Everything after the colon counts as the port, so "4000/x" fails as a bad number and not
        // as an unknown path.
        QTest::newRow("path after port") << "tcp://host:4000/x"
                                         << "1 to 65535";
    }
    void badNamesFailAtOnce() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        SerialLine line;
        const auto r = line.Open(name);
        QVERIFY(!r.Ok());
        // The verdict is reached inside Open: no OpenFinished is to be expected, and the line is
        // idle again without a Close.
        QVERIFY(!r.IsPending());
        QVERIFY2(r.Error().contains(reason), qPrintable(r.Error()));
        QVERIFY(!line.IsOpen());
        QVERIFY(!line.IsOpening());
    }

    void unreachableServersSayWhy_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // The "refused" row holds only as long as nothing listens on this port when the test
        // connects.
        const auto port = Ser2Net::FreePort();
        QTest::newRow("refused") << QStringLiteral("tcp://127.0.0.1:%1").arg(port)
                                 << QStringLiteral("127.0.0.1:%1 拒绝连接").arg(port);
        // The .invalid domain is reserved and never resolves, so this row does not depend on any
        // real host.
        QTest::newRow("unknown host") << "rfc2217://vantori-test.invalid:4000"
                                      << "未知主机 vantori-test.invalid";
    }
    void unreachableServersSayWhy() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        SerialLine line;
        // `line` shows the state right after Open, before the event loop has run; `other` follows
        // the same name through to its error. The first attempt moves on during that wait and may
        // have ended before Close, and the last check holds in both cases.
        QVERIFY(line.Open(name).IsPending());
        QVERIFY(line.IsOpening());
        QVERIFY(!line.IsOpen());
        SerialLine other;
        const auto error = OpenAndWait(other, name);
        QVERIFY(error.has_value());
        QVERIFY2(error->contains(reason), qPrintable(*error));
        QVERIFY(!other.IsOpen());
        line.Close();  // gives the first attempt up
        QVERIFY(!line.IsOpening());
    }

    void aSilentServerTimesOut() {
        vantori::test::SilentPort silent;
        SerialLine line;
        // 700 ms is also the source of the "0.7" in the expected message.
        line.SetConnectTimeout(std::chrono::milliseconds(700));
        const QString name = QStringLiteral("tcp://127.0.0.1:%1").arg(silent.Port());
        QElapsedTimer waited;
        // Started before Open, so the measured time includes the whole attempt and cannot fall
        // short of a timeout that was kept. The upper limit is OpenAndWait's own 8 seconds.
        waited.start();
        const auto error = OpenAndWait(line, name);
        QVERIFY(error.has_value());
        QCOMPARE(*error, QStringLiteral("连接 127.0.0.1:%1 超时（0.7 秒）").arg(silent.Port()));
        QVERIFY(waited.elapsed() >= 700);  // not before its time
        QVERIFY(!line.IsOpen());
        QVERIFY(!line.IsOpening());
    }

    // Servers that misbehave: each ends in a clear reason, within the timeout, and a
    // connection that opened ends as lost, once.
    void misbehavingServers_data() {
        QTest::addColumn<QString>("scheme");
        // `sends` goes out on connecting, `answer` after the speed request, and `closes` hangs up
        // after `sends`. `opens` tells where `reason` must turn up: in the error of the failed
        // open when false, in PortLost when true.
        QTest::addColumn<QByteArray>("sends");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("reason");
        // The option is agreed to, then a subnegotiation starts and is never ended: 1 << 20 =
        // 1048576 bytes of 'A' follow without the closing fff0.
        const QByteArray endless =
            kAgree + QByteArray::fromHex("fffa2c65") + QByteArray(1 << 20, 'A');
        const QByteArray none;
        QTest::newRow("closes at once, raw")
            << "tcp" << none << none << true << true << "的服务器关闭了连接";
        // The same behaviour as the raw row with the other outcome: a raw line counts as open once
        // TCP connects, while a Telnet line first needs the server's agreement to the option.
        QTest::newRow("closes at once, telnet")
            << "rfc2217" << none << none << true << false << "的服务器关闭了连接";
        // Commands that mean nothing, a cut subnegotiation, but never the option's agreement.
        QTest::newRow("telnet garbage")
            << "rfc2217" << QByteArray::fromHex("ff07fffa0102fffffffb99ff0bfffb2cfffe00") << none
            << false << false << "没有回应 Telnet 协商";
        QTest::newRow("declines the option") << "rfc2217" << QByteArray::fromHex("fffe2c") << none
                                             << false << false << "的服务器拒绝 COM 端口控制选项";
        QTest::newRow("never acknowledges")
            << "rfc2217" << kAgree << none << false << true << "没有确认 SET-BAUDRATE";
        QTest::newRow("endless subnegotiation")
            << "rfc2217" << endless << none << false << true << "没有确认 SET-BAUDRATE";
        // The reply carries the speed as four bytes, highest first: 00004b00 is 0x4B00 = 19200,
        // while the test asks for 9600.
        QTest::newRow("keeps another speed")
            << "rfc2217" << kAgree << QByteArray::fromHex("fffa2c6500004b00fff0") << false << true
            << "SET-BAUDRATE: the server kept 19200 instead of 9600";
    }
    void misbehavingServers() {
        QFETCH(QString, scheme);
        QFETCH(QByteArray, sends);
        QFETCH(QByteArray, answer);
        QFETCH(bool, closes);
        QFETCH(bool, opens);
        QFETCH(QString, reason);
        FakeServer server(
            [&](QTcpSocket* s) {
                s->write(sends);
                // disconnectFromHost first sends what was written, so `sends` still reaches the
                // client.
                if (closes)
                    s->disconnectFromHost();
            },
            answer);
        SerialLine line;
        line.SetConnectTimeout(std::chrono::milliseconds(700));
        // Both spies exist before Open, so nothing emitted during the attempt escapes them.
        QSignalSpy lost(&line, &SerialLine::PortLost);
        QSignalSpy notify(&line, &SerialLine::Notify);
        const auto error = OpenAndWait(line, server.Name(qPrintable(scheme)));
        if (!opens) {
            QVERIFY(error.has_value());
            QVERIFY2(error->contains(reason), qPrintable(*error));
            QVERIFY(!line.IsOpen());
            // A line that never opened has nothing to lose: the failure is told by OpenFinished
            // alone.
            QCOMPARE(lost.count(), 0);
            return;
        }
        QVERIFY2(!error.has_value(), qPrintable(error.value_or(QString())));
        // True even for servers that will not confirm the speed. Setup does not wait for the
        // answer; the refusal or the silence shows up later as PortLost.
        QVERIFY(line.Setup(9600, 8, P::None, S::One));
        QVERIFY(lost.wait(5000));
        QVERIFY2(lost.first().at(1).toString().contains(reason),
                 qPrintable(lost.first().at(1).toString()));
        QCOMPARE(lost.first().at(0).toString(), server.Name(qPrintable(scheme)));
        QVERIFY(!line.IsOpen());
        // Leaves time for a second PortLost, which the count would then reveal.
        QTest::qWait(200);
        QCOMPARE(lost.count(), 1);
        // Nothing the server sent inside Telnet messages ever came out as data.
        if (scheme == QLatin1String("rfc2217")) {
            char buf[64];
            QCOMPARE(line.Read(buf, sizeof buf), 0);
            // The spy has counted since before Open, so this also covers bytes announced while the
            // line was still open.
            QCOMPARE(notify.count(), 0);
        }
    }

    void rawThroughSer2NetPassesEveryByte() {
        PtyPair pty;
        Ser2Net server(pty.Path());
        if (!server.Error().empty())
            QSKIP(server.Error().c_str());
        const QString name = QString::fromStdString(server.RawName());
        SerialLine line;
        QVERIFY(line.Open(name).IsPending());
        // The refused second call leaves the first attempt pending. Close then gives that one up,
        // and the same object can start afresh at once.
        QVERIFY(!line.Open(name).Ok());  // one attempt at a time
        line.Close();
        const auto opened = OpenAndWait(line, name);
        QVERIFY2(!opened.has_value(), qPrintable(opened.value_or(QString())));
        QVERIFY(line.IsOpen());
        QCOMPARE(line.PortKind(), SerialLine::Kind::RawTcp);
        QVERIFY(line.Setup(115200, 8, P::Even, S::Two));  // the server's business

        std::vector<uint8_t> all(256);
        // Counts down from 255 to 0, so each byte value passes once, including 0xFF, zero and the
        // XON/XOFF characters, which a wrongly configured terminal or a Telnet layer would alter.
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<uint8_t>(255 - i);
        QCOMPARE(line.Write(reinterpret_cast<const char*>(all.data()), qint64(all.size())),
                 qint64(all.size()));
        // Without kPump the queued bytes might never leave the line while this call waits for
        // them.
        QCOMPARE(pty.Read(all.size(), std::chrono::seconds(5), kPump), all);
        pty.Write(all, kPump);
        QCOMPARE(ReadAll(line, all.size()), all);
        QCOMPARE(ReadPtySpeed(pty.Path()), speed_t(B9600));  // the server's setting stays
    }

    void telnetThroughSer2NetSetsTheLine() {
        PtyPair pty;
        Ser2Net server(pty.Path());
        if (!server.Error().empty())
            QSKIP(server.Error().c_str());
        SerialLine line;
        QSignalSpy lost(&line, &SerialLine::PortLost);
        const auto opened = OpenAndWait(line, QString::fromStdString(server.TelnetName()));
        QVERIFY2(!opened.has_value(), qPrintable(opened.value_or(QString())));
        QCOMPARE(line.PortKind(), SerialLine::Kind::ComPortTelnet);
        // Each speed differs from the one before, so a value left over from the previous round
        // cannot pass. The terminal is polled because Setup returns before the server has applied
        // the change.
        for (const auto& [baud, speed] :
             {std::pair{19200, B19200}, std::pair{115200, B115200}, std::pair{2400, B2400}}) {
            QVERIFY(line.Setup(baud, 8, P::None, S::One));
            QTRY_COMPARE_WITH_TIMEOUT(ReadPtySpeed(pty.Path()), speed_t(speed), 5000);
        }
        // 0xFF travels doubled on the wire and arrives single at both ends.
        std::vector<uint8_t> all(256);
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<uint8_t>(i);
        QCOMPARE(line.Write(reinterpret_cast<const char*>(all.data()), qint64(all.size())),
                 qint64(all.size()));
        // Asks for 257 bytes where 256 are due, so that the read waits on and would catch a
        // surplus byte, such as an 0xFF left doubled. ReadAll below does the same for the other
        // direction.
        QCOMPARE(pty.Read(all.size() + 1, std::chrono::seconds(2), kPump), all);
        pty.Write(all, kPump);
        QCOMPARE(ReadAll(line, all.size() + 1, 1000), all);
        // The answers came in time: the line is still open.
        QTest::qWait(300);
        QCOMPARE(lost.count(), 0);
        QVERIFY(line.IsOpen());
    }

    // A server that sends faster than the window reads: what the adapter holds ahead of the
    // reader stays small (the rest waits on the server's side, held back by TCP), and every
    // byte still arrives, in order.
    void aFloodWaitsAtTheServerNotInMemory_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<qint64>("heldAtMost");  // bytes the adapter may read ahead
        QTest::newRow("raw") << "tcp" << qint64(1024 * 1024);
        // Telnet also keeps the data it has decoded.
        QTest::newRow("telnet") << "rfc2217" << qint64(1024 * 1024 + 256 * 1024);
    }
    void aFloodWaitsAtTheServerNotInMemory() {
        QFETCH(QString, scheme);
        QFETCH(qint64, heldAtMost);
        const bool telnet = scheme == QLatin1String("rfc2217");
        // 16 << 20 is 16 MiB, far more than the 1 or 1.25 MiB the line may hold, so most of it has
        // to wait elsewhere.
        QByteArray flood(16 << 20, Qt::Uninitialized);
        // A period of 251 does not fit power-of-two block sizes, so a lost or repeated block
        // shows: dropping 4096 bytes shifts the pattern by 4096 % 251 = 80.
        for (qsizetype i = 0; i < flood.size(); ++i)
            flood[i] = static_cast<char>(i % 251);  // never 0xFF: no Telnet escapes
        FakeServer server([&](QTcpSocket* s) { s->write(telnet ? kAgree + flood : flood); });
        SerialLine line;
        const auto opened = OpenAndWait(line, server.Name(telnet ? "rfc2217" : "tcp"));
        QVERIFY2(!opened.has_value(), qPrintable(opened.value_or(QString())));
        // Nobody reads for a while: the server's bytes meet a full buffer.
        QTest::qWait(500);
        // Twice the size of the flood, so the single Read below is limited by what the line holds
        // and not by this buffer.
        QByteArray ahead(32 << 20, Qt::Uninitialized);
        const qint64 held = line.Read(ahead.data(), ahead.size());
        QVERIFY2(held > 0 && held <= heldAtMost, qPrintable(QString::number(held)));
        // Reading makes room again, and only then can the remaining bytes follow; `held` is
        // subtracted because those bytes are already out.
        const std::vector<uint8_t> rest = ReadAll(line, size_t(flood.size() - held), 20000);
        QCOMPARE(qint64(rest.size()) + held, qint64(flood.size()));
        QVERIFY(std::equal(ahead.begin(), ahead.begin() + held, flood.begin()));
        // Plain char may be signed: a byte of 200 would be -56 there and never equal the uint8_t
        // 200 without the cast.
        QVERIFY(std::equal(rest.begin(), rest.end(), flood.begin() + held,
                           [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
        QVERIFY(line.IsOpen());
    }

    void aServerThatGoesAwayIsAPortLoss() {
        PtyPair pty;
        // On the heap so that the server can be ended in mid-test while the pseudo-terminal and
        // the line live on.
        auto server = std::make_unique<Ser2Net>(pty.Path());
        if (!server->Error().empty())
            QSKIP(server->Error().c_str());
        const QString name = QString::fromStdString(server->TelnetName());
        SerialLine line;
        QVERIFY(!OpenAndWait(line, name).has_value());
        QSignalSpy lost(&line, &SerialLine::PortLost);
        server.reset();
        QVERIFY(lost.wait(5000));
        // The loss carries the name exactly as it was given to Open.
        QCOMPARE(lost.first().at(0).toString(), name);
        QVERIFY(!line.IsOpen());
        QTest::qWait(200);
        QCOMPARE(lost.count(), 1);
    }
};

QTEST_GUILESS_MAIN(NetLineTest)
#include "NetLineTest.moc"
