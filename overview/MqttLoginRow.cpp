/*
 * Completes an MQTT connection target with the user name, password and CA file typed in a row of
 * fields. Fill() answers through one of its two callbacks, at once or when the system keyring has
 * replied; Forget() reports in the same way. Both use the same entry name and share one busy flag,
 * so a second request is turned down until the first is answered. Started() keeps the user and the
 * CA path in the settings, from which the next row is filled.
 */
#include "overview/MqttLoginRow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include "dialogkit/FileDialog.h"
#include "keyring/PasswordKeeper.h"

namespace overview {
namespace {

const QString kUserKey = QStringLiteral("overview/mqttUser");
const QString kCaKey = QStringLiteral("overview/mqttCa");

}  // namespace

// The fields and buttons are made without a parent; adding them to the layout makes this widget
// their owner.
MqttLoginRow::MqttLoginRow(QWidget* parent)
    : QWidget(parent), m_keeper(new keyring::PasswordKeeper(this)) {
    m_user = new QLineEdit(QSettings().value(kUserKey).toString());
    m_user->setPlaceholderText(tr("空：匿名"));
    m_password = new QLineEdit;
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(tr("空：用系统密钥环中保存的密码"));
    m_password->setToolTip(tr("输入的密码保存在系统密钥环中，不写入任何文件"));
    m_ca = new QLineEdit(QSettings().value(kCaKey).toString());
    m_ca->setPlaceholderText(tr("空：系统的 CA 证书"));
    m_ca->setToolTip(tr("mqtts:// 用它验证代理的证书"));
    m_caBrowse = new QPushButton(tr("选择…"));
    m_forget = new QPushButton(tr("忘记密码"));
    m_forget->setToolTip(tr("从系统密钥环删除该用户在该代理的密码"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const QString& caption, QWidget* field, int stretch) {
        auto* label = new QLabel(caption);
        label->setBuddy(field);
        row->addWidget(label);
        row->addWidget(field, stretch);
    };
    add(tr("用户名："), m_user, 1);
    add(tr("密码："), m_password, 1);
    add(tr("CA 证书："), m_ca, 2);
    row->addWidget(m_caBrowse);
    row->addWidget(m_forget);

    connect(m_caBrowse, &QPushButton::clicked, this, [this] {
        const QString file =
            dialogkit::GetOpenFileName(this, tr("代理的 CA 证书"), m_ca->text(),
                                       {tr("证书 (*.crt *.pem)"), tr("所有文件 (*)")})
                .path;
        if (!file.isEmpty())
            m_ca->setText(file);
    });
    // The row does not hold the broker's address, so the click is only passed on: Forget() needs
    // the target from its caller.
    connect(m_forget, &QPushButton::clicked, this, &MqttLoginRow::forgetClicked);
}

// One entry per user and broker: user anna on host broker, port 1883, gives anna@broker:1883. A
// change to this form would leave the passwords already saved under names that are no longer asked
// for.
QString MqttLoginRow::KeyName(const vantori::MqttTarget& t) const {
    return QStringLiteral("%1@%2:%3")
        .arg(m_user->text().trimmed(), QString::fromStdString(t.host))
        .arg(t.port);
}

void MqttLoginRow::Fill(vantori::MqttTarget target, Ready ready,
                        std::function<void(const QString&)> refused) {
    if (m_busy) {
        refused(tr("系统密钥环尚未答复，请稍候"));
        return;
    }
    const QString ca = m_ca->text().trimmed();
    // The library opens it as it starts, on the window's thread: a named pipe would hang it,
    // so only a regular file is handed on, as the cli's --mqtt-ca. Plain mqtt:// needs none.
    if (target.tls && !ca.isEmpty() && (!QFileInfo(ca).isFile() || !QFileInfo(ca).isReadable())) {
        refused(tr("CA 证书 %1 不是可读的普通文件").arg(ca));
        return;
    }
    target.caFile = ca.toStdString();
    const QString user = m_user->text().trimmed();
    // Without a user the login stays anonymous: a typed password is ignored and the keyring is not
    // asked.
    if (user.isEmpty()) {
        ready(std::move(target), {});
        return;
    }
    target.user = user.toStdString();
    // Over plain mqtt:// the broker's login is readable on the way: allowed, never unsaid.
    const QString plain = target.tls ? QString() : tr("密码以明文经 mqtt:// 传送；mqtts:// 可保密");
    const QString typed = m_password->text();
    // Built before the keyring is asked, so editing the user field during the wait does not change
    // which entry is meant.
    const QString name = KeyName(target);
    m_busy = true;
    if (!typed.isEmpty()) {
        // A typed password goes before a kept one. Failing to save it does not stop the
        // connection: ready still gets it, with the failure and the plain-text warning joined in
        // one note.
        m_keeper->Store(name, typed, [this, target, typed, plain, ready](const auto& a) mutable {
            m_busy = false;
            QStringList notes;
            if (a.outcome != keyring::KeyringAnswer::Outcome::Done)
                notes << tr("密码未能保存到系统密钥环（%1），下次需再次输入").arg(a.reason);
            if (!plain.isEmpty())
                notes << plain;
            target.password = typed.toStdString();
            ready(std::move(target), notes.join(tr("；")));
        });
        return;
    }
    // With nothing typed the kept password is the only source, so a missing entry or an
    // unreachable keyring refuses the connection here.
    m_keeper->Read(name, [this, target, name, plain, ready, refused](const auto& a) mutable {
        m_busy = false;
        switch (a.outcome) {
            case keyring::KeyringAnswer::Outcome::Done:
                target.password = a.password.toStdString();
                ready(std::move(target), plain);
                return;
            case keyring::KeyringAnswer::Outcome::NotKept:
                refused(tr("请输入 %1 的密码：系统密钥环中没有保存").arg(name));
                return;
            case keyring::KeyringAnswer::Outcome::Unavailable:
                refused(tr("请输入密码：无法读取系统密钥环（%1）").arg(a.reason));
                return;
        }
    });
}

void MqttLoginRow::Forget(const vantori::MqttTarget& target,
                          std::function<void(const QString&)> told) {
    if (m_user->text().trimmed().isEmpty()) {
        told(tr("请填写用户名"));
        return;
    }
    if (m_busy) {
        told(tr("系统密钥环尚未答复，请稍候"));
        return;
    }
    m_busy = true;
    const QString name = KeyName(target);
    // A keyring may take the removal of what it does not hold as done: asked first, so the
    // user learns whether there was anything to forget.
    m_keeper->Read(name, [this, name, told](const keyring::KeyringAnswer& kept) {
        if (kept.outcome != keyring::KeyringAnswer::Outcome::Done) {
            m_busy = false;
            told(kept.outcome == keyring::KeyringAnswer::Outcome::NotKept
                     ? tr("系统密钥环中没有 %1 的密码").arg(name)
                     : tr("无法访问系统密钥环（%1）").arg(kept.reason));
            return;
        }
        // Busy stays set from the first question to the end of the removal, so no Fill() can store
        // a password in between.
        m_keeper->Forget(name, [this, name, told](const keyring::KeyringAnswer& a) {
            m_busy = false;
            // An entry that vanished since the read is told as deleted too.
            told(a.outcome == keyring::KeyringAnswer::Outcome::Unavailable
                     ? tr("无法访问系统密钥环（%1）").arg(a.reason)
                     : tr("已从系统密钥环删除 %1 的密码").arg(name));
        });
    });
}

// With the password field emptied, the next Fill() for a named user asks the keyring, unless one
// is typed again.
void MqttLoginRow::Started() {
    m_password->clear();
    QSettings().setValue(kUserKey, m_user->text().trimmed());
    QSettings().setValue(kCaKey, m_ca->text().trimmed());
}

}  // namespace overview
