// The keyring through QtKeychain: the Secret Service on a Linux desktop, whatever answers it.
#include <qt6keychain/keychain.h>

#include "keyring/PasswordKeeper.h"

namespace keyring {
namespace {

const QString kService = QStringLiteral("Vantori MQTT");

// QtKeychain's plain-file fallback stays off: a keyring that is not there is told, never
// replaced by a file of ours. A job owns itself until it finishes (the keyring's answer may
// still be on its way when the keeper goes); only the keeper's connection to it ends with the
// keeper.
template <typename Job>
Job* NewJob(const QString& name) {
    auto* job = new Job(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(name);
    return job;
}

KeyringAnswer AnswerOf(const QKeychain::Job& job) {
    KeyringAnswer a;
    switch (job.error()) {
        case QKeychain::NoError:
            a.outcome = KeyringAnswer::Outcome::Done;
            break;
        case QKeychain::EntryNotFound:
            a.outcome = KeyringAnswer::Outcome::NotKept;
            break;
        default:
            a.outcome = KeyringAnswer::Outcome::Unavailable;
            a.reason = job.errorString();
            break;
    }
    return a;
}

template <typename Job, typename Fill>
void Run(PasswordKeeper* keeper, const QString& name, PasswordKeeper::Done done, Fill fill) {
    Job* job = NewJob<Job>(name);
    fill(*job);
    QObject::connect(
        job, &QKeychain::Job::finished, keeper, [done = std::move(done)](QKeychain::Job* finished) {
            KeyringAnswer a = AnswerOf(*finished);
            if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) {
                if (a.outcome == KeyringAnswer::Outcome::Done)
                    a.password = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
            }
            done(a);
        });
    job->start();
}

}  // namespace

PasswordKeeper::PasswordKeeper(QObject* parent) : QObject(parent) {}

void PasswordKeeper::Store(const QString& name, const QString& password, Done done) {
    Run<QKeychain::WritePasswordJob>(
        this, name, std::move(done),
        [&](QKeychain::WritePasswordJob& j) { j.setTextData(password); });
}

void PasswordKeeper::Read(const QString& name, Done done) {
    Run<QKeychain::ReadPasswordJob>(this, name, std::move(done), [](auto&) {});
}

void PasswordKeeper::Forget(const QString& name, Done done) {
    Run<QKeychain::DeletePasswordJob>(this, name, std::move(done), [](auto&) {});
}

}  // namespace keyring
