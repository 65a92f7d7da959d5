// The keyring on Windows: the user's Credential Manager (advapi32), generic credentials named
// "Vantori MQTT/user@host:port", kept for this user on this machine.
// wincred.h needs the types windows.h declares first.
#include <windows.h>
//
#include <wincred.h>

#include <QTimer>
#include <string>

#include "keyring/PasswordKeeper.h"

namespace keyring {
namespace {

std::wstring TargetOf(const QString& name) {
    return (QStringLiteral("Vantori MQTT/") + name).toStdWString();
}

// Reads the thread's last error before anything else, since a later system call could overwrite
// it; call it straight after the Credential Manager call that failed.
KeyringAnswer Failed() {
    const DWORD code = GetLastError();
    KeyringAnswer a;
    // A missing entry is an ordinary answer without a reason; any other code keeps the answer's
    // default outcome, Unavailable.
    if (code == ERROR_NOT_FOUND) {
        a.outcome = KeyringAnswer::Outcome::NotKept;
        return a;
    }
    wchar_t* text = nullptr;
    // With the allocate flag the system makes the buffer and writes its address through the cast
    // argument. No arguments are passed, so inserts in the message must be ignored. On failure the
    // pointer stays null and the number is shown instead.
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    a.reason =
        text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    return a;
}

// The Credential Manager answers at once; the answer still comes later, as the contract says.
void Answer(PasswordKeeper* keeper, PasswordKeeper::Done done, KeyringAnswer a) {
    // The zero timer fires from the event loop, after the caller has returned; with the keeper as
    // context, it is dropped if the keeper is destroyed first.
    QTimer::singleShot(0, keeper, [done = std::move(done), a = std::move(a)] { done(a); });
}

}  // namespace

PasswordKeeper::PasswordKeeper(QObject* parent) : QObject(parent) {}

void PasswordKeeper::Store(const QString& name, const QString& password, Done done) {
    // The credential only points into these three strings, so they must live until CredWriteW
    // returns.
    std::wstring target = TargetOf(name);
    std::wstring user = name.section(QLatin1Char('@'), 0, 0).toStdWString();
    std::wstring secret = password.toStdWString();
    CREDENTIALW c{};
    c.Type = CRED_TYPE_GENERIC;
    c.TargetName = target.data();
    c.UserName = user.data();
    // The size is in bytes and leaves out the terminating null: 8 UTF-16 units give 16.
    c.CredentialBlobSize = DWORD(secret.size() * sizeof(wchar_t));
    c.CredentialBlob = reinterpret_cast<LPBYTE>(secret.data());
    c.Persist = CRED_PERSIST_LOCAL_MACHINE;
    KeyringAnswer a;
    if (CredWriteW(&c, 0))
        a.outcome = KeyringAnswer::Outcome::Done;
    else
        a = Failed();
    SecureZeroMemory(secret.data(), secret.size() * sizeof(wchar_t));
    Answer(this, std::move(done), std::move(a));
}

void PasswordKeeper::Read(const QString& name, Done done) {
    PCREDENTIALW c = nullptr;
    KeyringAnswer a;
    if (CredReadW(TargetOf(name).c_str(), CRED_TYPE_GENERIC, 0, &c)) {
        a.outcome = KeyringAnswer::Outcome::Done;
        // The blob carries no terminator, so its length is passed: 16 bytes are read as 8 units.
        a.password = QString::fromWCharArray(reinterpret_cast<const wchar_t*>(c->CredentialBlob),
                                             int(c->CredentialBlobSize / sizeof(wchar_t)));
        // The wipe has to come before CredFree, after which the buffer may not be touched.
        SecureZeroMemory(c->CredentialBlob, c->CredentialBlobSize);
        CredFree(c);
    } else {
        a = Failed();
    }
    Answer(this, std::move(done), std::move(a));
}

void PasswordKeeper::Forget(const QString& name, Done done) {
    KeyringAnswer a;
    if (CredDeleteW(TargetOf(name).c_str(), CRED_TYPE_GENERIC, 0))
        a.outcome = KeyringAnswer::Outcome::Done;
    else
        a = Failed();
    Answer(this, std::move(done), std::move(a));
}

}  // namespace keyring
