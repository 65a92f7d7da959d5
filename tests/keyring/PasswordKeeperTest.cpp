// A password in the platform's real keyring through PasswordKeeper: stored, read back whole
// (text beyond ASCII included), replaced, forgotten; what was never kept is NotKept; every
// answer comes later, never inside the call.
#include <QTest>
#include <QUuid>
#include <optional>

#include "keyring/PasswordKeeper.h"
#ifndef _WIN32
#include "support/KeyringSession.h"
#endif

using keyring::KeyringAnswer;
using keyring::PasswordKeeper;

namespace {

// The answer to one request, waited for; nullopt when none came in time.
template <typename Request>
std::optional<KeyringAnswer> Ask(Request request) {
    std::optional<KeyringAnswer> answer;
    request([&answer](const KeyringAnswer& a) { answer = a; });
    // qWaitFor keeps running the event loop while it polls, which lets an answer that comes after
    // the call be delivered here. It gives up after 10 seconds.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 10000))
        return std::nullopt;
    return answer;
}

}  // namespace

class PasswordKeeperTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this slot before the tests, and a QSKIP here skips them all. On Windows the
    // body is empty, so the tests go ahead unconditionally.
    void initTestCase() {
#ifndef _WIN32
        // A daemon that could not run is said, never passed.
        if (const QString why = vantori::test::NoKeyringReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
#endif
    }

    void aPasswordIsStoredReadReplacedAndForgotten() {
        PasswordKeeper keeper;
        // A fresh UUID in the name keeps an entry left by an earlier run, or by one running
        // alongside, from being read in place of this one.
        const QString name = QStringLiteral("test-%1@127.0.0.1:8883")
                                 .arg(QUuid::createUuid().toString(QUuid::Id128));
        const QString first = QStringLiteral("pw 密码 é ") + QUuid::createUuid().toString();
        const QString second = QStringLiteral("second-") + QUuid::createUuid().toString();
        // Both passes use the same name, so the second read matches only if the second store
        // replaced the first password.
        for (const QString& secret : {first, second}) {
            const auto stored = Ask([&](auto done) { keeper.Store(name, secret, done); });
            // QVERIFY returns from the test on failure, so the dereferences below are reached only
            // when an answer came.
            QVERIFY(stored);
            QVERIFY2(stored->outcome == KeyringAnswer::Outcome::Done, qPrintable(stored->reason));
            const auto read = Ask([&](auto done) { keeper.Read(name, done); });
            QVERIFY(read);
            QCOMPARE(read->outcome, KeyringAnswer::Outcome::Done);
            QCOMPARE(read->password, secret);
        }
        const auto forgotten = Ask([&](auto done) { keeper.Forget(name, done); });
        QVERIFY(forgotten);
        QCOMPARE(forgotten->outcome, KeyringAnswer::Outcome::Done);
        const auto gone = Ask([&](auto done) { keeper.Read(name, done); });
        QVERIFY(gone);
        QCOMPARE(gone->outcome, KeyringAnswer::Outcome::NotKept);
        QVERIFY(gone->password.isEmpty());
    }

    void whatWasNeverKeptIsNotKept() {
        PasswordKeeper keeper;
        const QString name =
            QStringLiteral("never-%1@host:1883").arg(QUuid::createUuid().toString(QUuid::Id128));
        const auto read = Ask([&](auto done) { keeper.Read(name, done); });
        QVERIFY(read);
        QCOMPARE(read->outcome, KeyringAnswer::Outcome::NotKept);
        // A missing entry is an outcome of its own and carries no error text.
        QVERIFY(read->reason.isEmpty());
    }

    void theAnswerComesLaterAndNotAfterTheKeeperWent() {
        // Declared outside the inner block because the callback writes to it by reference and it
        // is checked after the keeper is destroyed.
        bool answered = false;
        {
            PasswordKeeper keeper;
            keeper.Read(QStringLiteral("never@host:1"),
                        [&](const KeyringAnswer&) { answered = true; });
            // No event loop has run since Read, so a true value here could only come from inside
            // the call.
            QVERIFY(!answered);
        }
        // The keeper is gone by now. Running the loop for half a second gives an answer still
        // queued the chance to arrive and fail the check.
        QTest::qWait(500);
        QVERIFY(!answered);
    }
};

// The tests need an event loop but no window, so this main creates a QCoreApplication and needs no
// display.
QTEST_GUILESS_MAIN(PasswordKeeperTest)
#include "PasswordKeeperTest.moc"
