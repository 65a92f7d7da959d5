// The overview's login to its MQTT broker: a user name, a password field (echo off) and the CA
// file for mqtts://. A typed password is kept in the system's keyring, never in the settings
// or any file of ours; with the field left empty the kept one is used. The user name and the CA
// file are remembered as settings.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "publish/MqttPublisher.h"

class QLineEdit;
class QPushButton;

namespace keyring {
class PasswordKeeper;
}

namespace overview {

class MqttLoginRow : public QWidget {
    Q_OBJECT
  public:
    explicit MqttLoginRow(QWidget* parent = nullptr);

    // Fills `target`'s login from the fields and the keyring, then calls `ready` with it, or
    // `refused` with why not (no password typed nor kept, a keyring that cannot be asked);
    // `note` is what is worth telling beside a start (the password could not be kept, it goes
    // unencrypted), empty when nothing is. Called later, on this thread; without a user name
    // the login is anonymous and `ready` is called at once. One request at a time: another
    // while the keyring has not answered is refused so.
    using Ready = std::function<void(vantori::MqttTarget target, const QString& note)>;
    void Fill(vantori::MqttTarget target, Ready ready, std::function<void(const QString&)> refused);
    // Removes the password kept for the user at `target`'s host and port; the outcome in
    // `told`, in the window's language (refused as Fill while a request runs).
    void Forget(const vantori::MqttTarget& target, std::function<void(const QString&)> told);
    // After a start: the typed password is dropped from the field, the user and CA remembered.
    void Started();

    QLineEdit* UserEdit() const { return m_user; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QLineEdit* CaEdit() const { return m_ca; }
    QPushButton* ForgetButton() const { return m_forget; }

  signals:
    void forgetClicked();

  private:
    // The keyring's name for the password of the user at `t`'s broker.
    QString KeyName(const vantori::MqttTarget& t) const;

    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_ca;
    QPushButton* m_caBrowse;
    QPushButton* m_forget;
    keyring::PasswordKeeper* m_keeper;
    bool m_busy = false;
};

}  // namespace overview
