// The port session on a real pseudo-terminal: what a lease does to the line and to the
// window's sends, who may borrow, how a lease ends, and where the bytes read go.
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "session/PortSession.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"
#include "support/PtyPair.h"
#include "support/PtySpeed.h"

using session::Borrowed;
using session::HeldSends;
using session::Holder;
using session::LeaseTerms;
using session::PortSession;
using vantori::test::Bytes;
using vantori::test::BytesWithCrc;
using vantori::test::PtyPair;
using P = vantori::Parity;
using S = vantori::StopBits;

namespace {

void Pump() {
    QCoreApplication::processEvents();
}

// Every lease the session said was given back, with what the window sent meanwhile.
struct Releases {
    std::vector<std::pair<Holder, HeldSends>> seen;
    explicit Releases(PortSession& s) {
        QObject::connect(&s, &PortSession::released, &s,
                         [this](Holder h, const HeldSends& held) { seen.emplace_back(h, held); });
    }
};

// What a borrower heard: its bytes, and why the session ended its lease.
struct Borrower {
    std::vector<uint8_t> heard;
    std::optional<QString> endedWhy;
    std::unique_ptr<session::Lease> lease;
    QString refusal;

    bool Take(PortSession& s, Holder holder) {
        LeaseTerms terms;
        terms.holder = holder;
        terms.received = [this](std::span<const uint8_t> b) {
            heard.insert(heard.end(), b.begin(), b.end());
        };
        terms.ended = [this](const QString& why) {
            endedWhy = why;
            lease.reset();  // a holder gives its lease up when told, as the real ones do
        };
        Borrowed b = s.Borrow(std::move(terms));
        lease = std::move(b.lease);
        refusal = b.refusal;
        return lease != nullptr;
    }
};

// A session on the device end of `pty`, the window's line at 9600 baud, MODBUS-RTU.
void OpenOn(PortSession& s, const PtyPair& pty) {
    QVERIFY(s.Line().Open(QString::fromStdString(pty.Path())).Ok());
    s.SetWindowLine(vantori::InterfaceMode::MODE_MODBUS, 9600, P::None);
    s.SetRequestContext([] {
        return session::RequestContext{vantori::InterfaceMode::MODE_MODBUS, {}};
    });
}

}  // namespace

class PortSessionTest : public QObject {
    Q_OBJECT

  private slots:
    void aLeaseSetsItsLineAndItsEndSetsTheWindowsAgain() {
        QFETCH(bool, destroyed);
        PtyPair pty;
        PortSession s;
        OpenOn(s, pty);
        QCOMPARE(vantori::test::ReadPtySpeed(pty.Path()), speed_t(B9600));
        // The window's line asked for while the port is lent waits for the lease's end.
        Borrower b;
        QVERIFY(b.Take(s, Holder::Overview));
        QCOMPARE(b.lease->Apply(115200, P::None, S::One), QString());
        QCOMPARE(s.Line().RequestedSettings().stopBits, S::One);
        QCOMPARE(vantori::test::ReadPtySpeed(pty.Path()), speed_t(B115200));
        s.SetWindowLine(vantori::InterfaceMode::MODE_MODBUS, 19200, P::None);
        QCOMPARE(s.Line().RequestedSettings().baud, 115200);

        if (destroyed)
            b.lease.reset();
        else
            QCOMPARE(b.lease->End(), HeldSends{});
        QVERIFY(!s.Lent());
        // MODBUS-RTU without parity: two stop bits.
        QCOMPARE(s.Line().RequestedSettings(),
                 (vantori::SerialLine::LineSettings{19200, 8, P::None, S::Two}));
        QCOMPARE(vantori::test::ReadPtySpeed(pty.Path()), speed_t(B19200));
        // An ended lease changes nothing any more.
        if (b.lease) {
            QVERIFY(!b.lease->Active());
            QVERIFY(!b.lease->Apply(2400, P::None, S::One).isEmpty());
            QVERIFY(!b.lease->Write(Bytes("01")));
            QCOMPARE(b.lease->End(), HeldSends{});
            QCOMPARE(s.Line().RequestedSettings().baud, 19200);
        }
    }
    void aLeaseSetsItsLineAndItsEndSetsTheWindowsAgain_data() {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("End()") << false;
        QTest::newRow("lease destroyed") << true;
    }

    void theWindowsSendsWaitForTheLeaseAndTheirCountIsTold() {
        QFETCH(int, sends);
        QFETCH(int, held);
        QFETCH(int, dropped);
        PtyPair pty;
        PortSession s;
        OpenOn(s, pty);
        Releases released(s);
        Borrower b;
        QVERIFY(b.Take(s, Holder::Discovery));
        QVERIFY(s.Busy());
        for (int i = 0; i < sends; ++i)
            s.Submit(std::vector<uint8_t>{uint8_t(0x41 + i % 26)});
        // The lease's own write goes out at once; nothing of the window's.
        QVERIFY(b.lease->Write(Bytes("7E 7F")));
        QCOMPARE(pty.Read(3, std::chrono::milliseconds(300), Pump), Bytes("7E 7F"));

        QCOMPARE(b.lease->End(), (HeldSends{size_t(held), size_t(dropped)}));
        QCOMPARE(released.seen.size(), size_t(1));
        QVERIFY(released.seen[0].first == Holder::Discovery);
        QCOMPARE(released.seen[0].second, (HeldSends{size_t(held), size_t(dropped)}));
        // What was held leaves in order, paced at the window's line.
        std::vector<uint8_t> expected;
        for (int i = 0; i < held; ++i)
            expected.push_back(uint8_t(0x41 + i % 26));
        QCOMPARE(pty.Read(expected.size(), std::chrono::seconds(20), Pump), expected);
        QTRY_VERIFY_WITH_TIMEOUT(!s.SendsWaiting(), 2000);
    }
    void theWindowsSendsWaitForTheLeaseAndTheirCountIsTold_data() {
        QTest::addColumn<int>("sends");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("dropped");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("three") << 3 << 3 << 0;
        QTest::newRow("just the bound") << 256 << 256 << 0;
        QTest::newRow("past the bound") << 261 << 256 << 5;
    }

    void aSecondBorrowerIsRefusedOrTakesThePortFromTheOverview() {
        QFETCH(Holder, first);
        QFETCH(Holder, second);
        QFETCH(QString, refusal);
        QFETCH(QString, firstEnded);
        PtyPair pty;
        PortSession s;
        OpenOn(s, pty);
        s.Submit(Bytes("55"));  // held for whoever ends up holding
        Borrower a;
        QVERIFY(a.Take(s, first));
        s.Submit(Bytes("66"));
        Releases released(s);
        Borrower b;
        QCOMPARE(b.Take(s, second), refusal.isEmpty());
        QCOMPARE(b.refusal, refusal);
        if (refusal.isEmpty()) {
            // Handed over, not given back: the window's sends stay held for the new holder.
            QCOMPARE(a.endedWhy, std::optional<QString>(firstEnded));
            QVERIFY(!a.lease);
            QVERIFY(released.seen.empty());
            QVERIFY(s.LentTo(second));
            QCOMPARE(b.lease->End(), (HeldSends{1, 0}));
        } else {
            QVERIFY(!a.endedWhy);
            QVERIFY(a.lease->Active());
            QVERIFY(s.LentTo(first));
            QCOMPARE(a.lease->End(), (HeldSends{1, 0}));
        }
        QVERIFY(!s.Lent());
    }
    void aSecondBorrowerIsRefusedOrTakesThePortFromTheOverview_data() {
        QTest::addColumn<Holder>("first");
        QTest::addColumn<Holder>("second");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("firstEnded");
        QTest::newRow("overview during a discovery")
            << Holder::Discovery << Holder::Overview << QString("设备发现正在使用主端口")
            << QString();
        QTest::newRow("discovery during a discovery")
            << Holder::Discovery << Holder::Discovery << QString("设备发现正在使用主端口")
            << QString();
        QTest::newRow("overview during the overview")
            << Holder::Overview << Holder::Overview << QString("仪表总览正在使用主端口")
            << QString();
        QTest::newRow("discovery during the overview")
            << Holder::Overview << Holder::Discovery << QString()
            << QString("设备发现占用了主端口");
    }

    void aPollLoopsLeaseSharesTheLineAndWaitsWhileThePortIsLent() {
        PtyPair pty;
        PortSession s;
        OpenOn(s, pty);
        Borrower poller, grid, overview;
        QVERIFY(poller.Take(s, Holder::Poller));
        QVERIFY(grid.Take(s, Holder::RegisterGrid));
        QVERIFY(poller.lease->MaySend());
        // It keeps the window's line and writes through the window only.
        QVERIFY(!poller.lease->Apply(115200, P::None, S::One).isEmpty());
        QVERIFY(!poller.lease->Write(Bytes("01")));
        QCOMPARE(s.Line().RequestedSettings().baud, 9600);

        // The overview borrows past it; the loops wait until it gives the port back.
        QVERIFY(overview.Take(s, Holder::Overview));
        QVERIFY(!poller.lease->MaySend());
        QVERIFY(!grid.lease->MaySend());
        overview.lease.reset();
        QVERIFY(poller.lease->MaySend());
        // A request of the window awaiting its reply makes them wait too.
        s.Submit(BytesWithCrc("01 03 00 00 00 01"));
        QVERIFY(!poller.lease->MaySend());

        s.Close(QStringLiteral("串口已关闭"));
        QCOMPARE(poller.endedWhy, std::optional<QString>("串口已关闭"));
        QCOMPARE(grid.endedWhy, std::optional<QString>("串口已关闭"));
        QVERIFY(!poller.lease && !grid.lease);
    }

    void aClosedPortIsNotLent() {
        PortSession s;
        for (const Holder h :
             {Holder::Discovery, Holder::Overview, Holder::Poller, Holder::RegisterGrid}) {
            Borrower b;
            QVERIFY(!b.Take(s, h));
            QCOMPARE(b.refusal, QString("主端口未打开"));
        }
        QVERIFY(!s.Lent());
    }

    void aPortLostOrClosedWhileLentEndsTheLeaseWithTheReason() {
        QFETCH(bool, lost);
        auto pty = std::make_unique<PtyPair>();
        PortSession s;
        OpenOn(s, *pty);
        Borrower b;
        QVERIFY(b.Take(s, Holder::Overview));
        s.Submit(Bytes("01 02"));
        Releases released(s);
        if (lost) {
            pty->ReleaseSlave();
            pty->CloseMaster();
            QTRY_VERIFY_WITH_TIMEOUT(b.endedWhy.has_value(), 2000);
            QCOMPARE(*b.endedWhy, QString("端口已断开：设备已挂断（读取时遇到文件结尾）"));
        } else {
            s.Close(QStringLiteral("串口已关闭"));
            QCOMPARE(b.endedWhy, std::optional<QString>("串口已关闭"));
            QVERIFY(!s.Line().IsOpen());
        }
        QVERIFY(!b.lease);
        QVERIFY(!s.Lent());
        // The window's held send went with the port: nothing to write any more.
        QCOMPARE(released.seen.size(), size_t(1));
        QCOMPARE(released.seen[0].second, (HeldSends{0, 0}));
        QVERIFY(!s.SendsWaiting());
    }
    void aPortLostOrClosedWhileLentEndsTheLeaseWithTheReason_data() {
        QTest::addColumn<bool>("lost");
        QTest::newRow("lost") << true;
        QTest::newRow("closed by the window") << false;
    }

    void bytesReadGoToTheWindowAndToTheHolderOrElseTheTracker() {
        PtyPair pty;
        PortSession s;
        OpenOn(s, pty);
        std::vector<uint8_t> shown;
        connect(&s, &PortSession::received, this, [&shown](std::span<const uint8_t> b) {
            shown.insert(shown.end(), b.begin(), b.end());
        });
        std::vector<vantori::Transaction> judged;
        connect(&s, &PortSession::judged, this,
                [&judged](const vantori::Transaction& t) { judged.push_back(t); });
        // Read holding register 0 of meter 1, and its reply of 0x002A.
        const std::vector<uint8_t> request = BytesWithCrc("01 03 00 00 00 01");
        const std::vector<uint8_t> reply = BytesWithCrc("01 03 02 00 2A");

        // Lent: the holder's request and its reply are the holder's; the window still sees
        // every byte, the tracker none.
        Borrower b;
        QVERIFY(b.Take(s, Holder::Overview));
        QVERIFY(b.lease->Write(request));
        QCOMPARE(pty.Read(request.size(), std::chrono::seconds(2), Pump), request);
        pty.Write(reply);
        QTRY_COMPARE_WITH_TIMEOUT(b.heard, reply, 2000);
        QCOMPARE(shown, reply);
        QTest::qWait(100);
        QVERIFY(judged.empty());
        QVERIFY(!s.AwaitingReply());
        b.lease.reset();

        // The window's own request: judged by the tracker, valid.
        shown.clear();
        s.Submit(request);
        QCOMPARE(pty.Read(request.size(), std::chrono::seconds(2), Pump), request);
        QVERIFY(s.AwaitingReply());
        QVERIFY(s.Busy());
        pty.Write(reply);
        QTRY_COMPARE_WITH_TIMEOUT(judged.size(), size_t(1), 2000);
        const vantori::Transaction& t = judged[0];
        QCOMPARE(t.verdict, vantori::Verdict::Valid);
        QCOMPARE(t.request, request);
        QCOMPARE(shown, reply);
        QCOMPARE(b.heard, reply);  // nothing more reached the old holder
    }

    // A MODBUS-RTU reply is read when it can be whole, not byte by byte; one that stops short
    // of what its header says, or an exception, is still read, shown and judged.
    void aRepliesBytesAreReadTogetherAndAShortOneIsStillJudged() {
        PtyPair pty;
        PortSession s;
        OpenOn(s, pty);
        std::vector<size_t> chunks;
        connect(&s, &PortSession::received, this,
                [&chunks](std::span<const uint8_t> b) { chunks.push_back(b.size()); });
        std::vector<vantori::Transaction> judged;
        connect(&s, &PortSession::judged, this,
                [&judged](const vantori::Transaction& t) { judged.push_back(t); });
        const std::vector<uint8_t> request = BytesWithCrc("01 03 00 01 00 03");
        const std::vector<uint8_t> reply = BytesWithCrc("01 03 06 25 80 56 01 00 03");
        const auto ask = [&] {
            chunks.clear();
            judged.clear();
            s.Submit(request);
            QCOMPARE(pty.Read(request.size(), std::chrono::seconds(2), Pump), request);
        };
        struct {
            std::vector<uint8_t> bytes;
            vantori::Verdict verdict;
            size_t mostChunks;  // reads it may take
        } cases[] = {
            // Its header and the rest apart: read once (or, past a tick, twice).
            {reply, vantori::Verdict::Valid, 2},
            {BytesWithCrc("01 83 02"), vantori::Verdict::Exception, 2},
            {{0x01, 0x03, 0x06, 0x25}, vantori::Verdict::Truncated, 2},  // cut short
        };
        for (const auto& c : cases) {
            ask();
            pty.Write(std::vector<uint8_t>(c.bytes.begin(), c.bytes.begin() + 3));
            QTest::qWait(5);
            pty.Write(std::vector<uint8_t>(c.bytes.begin() + 3, c.bytes.end()));
            QTRY_COMPARE_WITH_TIMEOUT(judged.size(), size_t(1), 3000);
            QCOMPARE(judged[0].reply, c.bytes);
            QCOMPARE(judged[0].verdict, c.verdict);
            size_t shown = 0;
            for (const size_t n : chunks)
                shown += n;
            QCOMPARE(shown, c.bytes.size());
            QVERIFY2(chunks.size() <= c.mostChunks, qPrintable(QString::number(chunks.size())));
            QCOMPARE(s.Line().ReadThreshold(), 1);  // between requests every byte is heard
        }
    }
};

QTEST_GUILESS_MAIN(PortSessionTest)
#include "PortSessionTest.moc"
