// A password kept in the system's keyring under a name of ours (a broker's user and address):
// the Secret Service (GNOME Keyring, KWallet) through QtKeychain on Linux, the Credential
// Manager on Windows. Nothing is ever written elsewhere: a keyring that is missing or refuses is
// answered as such, and the caller asks for the password each time.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace keyring {

struct KeyringAnswer {
    enum class Outcome {
        Done,         // stored, read (password holds it) or forgotten
        NotKept,      // nothing is kept under that name
        Unavailable,  // no keyring to ask, or it refused (reason says why)
    };
    Outcome outcome = Outcome::Unavailable;
    QString password;  // the secret read; empty otherwise
    QString reason;    // the keyring's own words when Unavailable, else empty
};

class PasswordKeeper : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(const KeyringAnswer&)>;
    explicit PasswordKeeper(QObject* parent = nullptr);

    // Each request is answered once, later, on this object's thread (never inside the call);
    // an answer whose keeper is gone is not given. `name` says whose password it is, as
    // "user@host:port".
    void Store(const QString& name, const QString& password, Done done);
    void Read(const QString& name, Done done);
    // Removes what is kept under `name`; with nothing kept the keyring may answer NotKept or
    // Done.
    void Forget(const QString& name, Done done);
};

}  // namespace keyring
