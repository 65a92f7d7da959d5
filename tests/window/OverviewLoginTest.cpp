// The overview's login to a real mosquitto that takes TLS and a password only: the password
// typed once is kept in a real Secret Service (tests/support/keyring-session.sh runs one beside
// the test), used again by a window made anew, and forgotten on request; a wrong one is told in
// the overview's line; a keyring that cannot be reached is told and nothing is kept elsewhere.
// The secret is in none of the settings file, the window's texts, the process's output or its
// command line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QUuid>

#include "OverviewOnSim.h"
#include "WindowFixture.h"
#include "app/VantoriDlg.h"
#include "overview/MqttLoginRow.h"
#include "support/KeyringSession.h"
#include "support/MqttLogin.h"

using namespace window_tests;
using overview::MqttLoginRow;

namespace {

const QString kUser = QStringLiteral("plant");

// What the process writes on stdout and stderr while it lives, kept in a file; given back to
// the real stdout when it ends, so the test's own log still shows.
class OutputCapture {
  public:
    OutputCapture() {
        m_file.open();
        std::fflush(stdout);
        std::fflush(stderr);
        m_out = dup(STDOUT_FILENO);
        m_err = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~OutputCapture() { Stop(); }
    // Everything written meanwhile.
    QByteArray Stop() {
        if (m_out < 0)
            return m_text;
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(m_out, STDOUT_FILENO);
        dup2(m_err, STDERR_FILENO);
        close(m_out);
        close(m_err);
        m_out = m_err = -1;
        QFile read(m_file.fileName());
        if (read.open(QIODevice::ReadOnly))
            m_text = read.readAll();
        std::fwrite(m_text.constData(), 1, size_t(m_text.size()), stdout);
        return m_text;
    }

  private:
    QTemporaryFile m_file;
    int m_out = -1, m_err = -1;
    QByteArray m_text;
};

// Every text the window shows or offers to assistive technology, the password field's aside.
QStringList TextsOf(const QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        texts << w->toolTip() << w->accessibleName() << w->accessibleDescription();
        if (const auto* label = qobject_cast<const QLabel*>(w))
            texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            texts << button->text();
        if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            texts << edit->placeholderText();
            if (edit->echoMode() == QLineEdit::Normal)
                texts << edit->text();
            else
                texts << edit->displayText();
        }
    }
    return texts;
}

bool Shows(const QWidget& window, const QString& secret) {
    return TextsOf(window).join(QLatin1Char('\n')).contains(secret);
}

QByteArray SettingsFile() {
    QSettings().sync();
    QFile file(QSettings().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray CommandLine() {
    QFile file(QStringLiteral("/proc/self/cmdline"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One meter on the main port polled every 50 ms, and the overview's MQTT fields filled.
OverviewWindow* OpenWithLogin(OverviewOnSim& s, vantori::test::LoginBroker& broker) {
    OverviewWindow* w = s.Open();
    AddMeters(*w, {}, QStringLiteral("01"));
    w->IntervalBox()->setValue(50);
    w->MqttEdit()->setText(QString::fromStdString(broker.Url("plant")));
    w->LoginRow()->UserEdit()->setText(kUser);
    w->LoginRow()->CaEdit()->setText(QString::fromStdString(broker.CaFile()));
    return w;
}

int DeliveredIn(const QString& line) {
    const int at = line.indexOf(QStringLiteral("已送达 "));
    return at < 0 ? -1 : line.mid(at + 4).section(QStringLiteral("，"), 0, 0).toInt();
}

}  // namespace

class OverviewLoginTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }
    void init() {
        for (const char* key : {"overview/mqttUrl", "overview/mqttUser", "overview/mqttCa"})
            QSettings().remove(QString::fromLatin1(key));
        if (!vantori::test::LoginBrokerInstalled())
            QSKIP("needs Debian's mosquitto and openssl");
        m_secret = QStringLiteral("pw-") + QUuid::createUuid().toString(QUuid::Id128);
        m_broker = std::make_unique<vantori::test::LoginBroker>(
            m_folder.path().toStdString(), kUser.toStdString(), m_secret.toStdString());
        QVERIFY(m_broker->Start());
    }
    void cleanup() { m_broker.reset(); }

    void aPasswordIsKeptInTheKeyringUsedAgainAndForgotten() {
        RequireKeyring();
        OutputCapture output;
        {
            OverviewOnSim s;
            OverviewWindow* w = OpenWithLogin(s, *m_broker);
            QLineEdit* password = w->LoginRow()->PasswordEdit();
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            QTest::keyClicks(password, m_secret);
            w->PublishButton()->click();
            QTRY_COMPARE(w->MessageLabel()->text(), QStringLiteral("开始发布到 MQTT"));
            QVERIFY(password->text().isEmpty());
            PollUntilDelivered(*w);
            if (QTest::currentTestFailed())
                return;
        }
        // A window made anew: the user name and CA come back from the settings, the password
        // from the keyring.
        {
            OverviewOnSim s;
            OverviewWindow* w = s.Open();
            QCOMPARE(w->LoginRow()->UserEdit()->text(), kUser);
            QCOMPARE(w->LoginRow()->CaEdit()->text(), QString::fromStdString(m_broker->CaFile()));
            QVERIFY(w->LoginRow()->PasswordEdit()->text().isEmpty());
            AddMeters(*w, {}, QStringLiteral("01"));
            w->IntervalBox()->setValue(50);
            w->PublishButton()->click();
            QTRY_COMPARE(w->MessageLabel()->text(), QStringLiteral("开始发布到 MQTT"));
            PollUntilDelivered(*w);
            if (QTest::currentTestFailed())
                return;

            // Forgotten, it is asked for again.
            const QString name = QStringLiteral("plant@127.0.0.1:%1").arg(m_broker->Get().Port());
            w->LoginRow()->ForgetButton()->click();
            QTRY_COMPARE(w->MessageLabel()->text(),
                         QStringLiteral("已从系统密钥环删除 %1 的密码").arg(name));
            w->LoginRow()->ForgetButton()->click();
            QTRY_COMPARE(w->MessageLabel()->text(),
                         QStringLiteral("系统密钥环中没有 %1 的密码").arg(name));
            w->PublishButton()->click();
            QTRY_COMPARE(w->MessageLabel()->text(),
                         QStringLiteral("请输入 %1 的密码：系统密钥环中没有保存").arg(name));
            QVERIFY(!s.panel.dlg->Side().OverviewWindow()->OutletLabel()->text().contains(
                QStringLiteral("MQTT")));
            QCOMPARE(w->PublishButton()->text(), QStringLiteral("开始发布"));
        }
        const QByteArray settings = SettingsFile();
        QVERIFY(settings.contains("mqttUser=plant"));
        QVERIFY(!settings.contains(m_secret.toUtf8()));
        QVERIFY(!CommandLine().contains(m_secret.toUtf8()));
        QVERIFY(!output.Stop().contains(m_secret.toUtf8()));
    }

    void aWrongPasswordIsToldInTheLine() {
        RequireKeyring();
        OutputCapture output;
        const QString wrong = QStringLiteral("not-") + m_secret;
        OverviewOnSim s;
        OverviewWindow* w = OpenWithLogin(s, *m_broker);
        QTest::keyClicks(w->LoginRow()->PasswordEdit(), wrong);
        w->PublishButton()->click();
        QTRY_COMPARE(w->MessageLabel()->text(), QStringLiteral("开始发布到 MQTT"));
        QTRY_VERIFY_WITH_TIMEOUT(
            w->OutletLabel()->text().contains(QStringLiteral("代理拒绝登录：用户名或密码错误")),
            10000);
        QVERIFY(!w->OutletLabel()->text().contains(QStringLiteral("已连接")));
        QVERIFY(!Shows(*w, wrong));
        w->PublishButton()->click();
        w->LoginRow()->ForgetButton()->click();
        QTRY_VERIFY(w->MessageLabel()->text().startsWith(QStringLiteral("已从系统密钥环删除")));

        // A CA file that is a named pipe, or none, is refused before the library would open it
        // (and the window wait for a writer).
        const QString pipe = m_folder.filePath(QStringLiteral("ca-pipe.crt"));
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        for (const QString& ca : {pipe, m_folder.filePath(QStringLiteral("missing.crt"))}) {
            w->LoginRow()->CaEdit()->setText(ca);
            QTest::keyClicks(w->LoginRow()->PasswordEdit(), wrong);
            w->PublishButton()->click();
            QCOMPARE(w->MessageLabel()->text(),
                     QStringLiteral("CA 证书 %1 不是可读的普通文件").arg(ca));
            QCOMPARE(w->PublishButton()->text(), QStringLiteral("开始发布"));
            QVERIFY(w->PublishButton()->isEnabled());
        }
        QVERIFY(!SettingsFile().contains(wrong.toUtf8()));
        QVERIFY(!output.Stop().contains(wrong.toUtf8()));
    }

    // Made again in English, the window keeps the user and the CA file typed, never the
    // password: that one is in the keyring or typed again.
    void aNewLanguageKeepsTheLoginButNotThePassword() {
        OverviewOnSim s;
        OverviewWindow* w = OpenWithLogin(s, *m_broker);
        QTest::keyClicks(w->LoginRow()->PasswordEdit(), m_secret);
        s.panel.dlg->SetLanguage(vantori::Language::English);
        QTRY_VERIFY(s.panel.dlg->Side().OverviewWindow() &&
                    s.panel.dlg->Side().OverviewWindow() != w);
        w = s.panel.dlg->Side().OverviewWindow();
        QCOMPARE(w->LoginRow()->UserEdit()->text(), kUser);
        QCOMPARE(w->LoginRow()->CaEdit()->text(), QString::fromStdString(m_broker->CaFile()));
        QVERIFY(w->LoginRow()->PasswordEdit()->text().isEmpty());
        QCOMPARE(w->LoginRow()->PasswordEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(w->LoginRow()->ForgetButton()->text(), QStringLiteral("Forget password"));
        QVERIFY(!Shows(*w, m_secret));
        s.panel.dlg->SetLanguage(vantori::Language::Chinese);
        QVERIFY(!SettingsFile().contains(m_secret.toUtf8()));
    }

    // Run on a session bus that is not there: the typed password still logs in, the keyring's
    // refusal is told, and the next start asks for the password again.
    void aMissingKeyringIsToldAndNothingKept() {
        if (qEnvironmentVariable("VANTORI_TEST_KEYRING") != QLatin1String("absent"))
            QSKIP("runs as window.OverviewLoginTest.noKeyring, on a session bus that is not there");
        OutputCapture output;
        OverviewOnSim s;
        OverviewWindow* w = OpenWithLogin(s, *m_broker);
        QTest::keyClicks(w->LoginRow()->PasswordEdit(), m_secret);
        w->PublishButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            w->MessageLabel()->text().startsWith(
                QStringLiteral("开始发布到 MQTT（密码未能保存到系统密钥环（")) &&
                w->MessageLabel()->text().endsWith(QStringLiteral("），下次需再次输入）")),
            10000);
        PollUntilDelivered(*w);
        if (QTest::currentTestFailed())
            return;
        w->PublishButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->MessageLabel()->text().startsWith(
                                     QStringLiteral("请输入密码：无法读取系统密钥环（")),
                                 10000);
        QCOMPARE(w->PublishButton()->text(), QStringLiteral("开始发布"));
        w->LoginRow()->ForgetButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            w->MessageLabel()->text().startsWith(QStringLiteral("无法访问系统密钥环（")), 10000);
        QVERIFY(!Shows(*w, m_secret));
        QVERIFY(!SettingsFile().contains(m_secret.toUtf8()));
        QVERIFY(!output.Stop().contains(m_secret.toUtf8()));
    }

  private:
    // Polls until the broker acknowledged readings, the secret shown nowhere meanwhile; then
    // stops polling and publishing.
    void PollUntilDelivered(OverviewWindow& w) {
        w.StartButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.OutletLabel()->text().contains(QStringLiteral("已连接")) &&
                                     DeliveredIn(w.OutletLabel()->text()) > 0,
                                 15000);
        QVERIFY(!Shows(w, m_secret));
        w.StopButton()->click();
        w.PublishButton()->click();
    }

    static void RequireKeyring() {
        const QString state = qEnvironmentVariable("VANTORI_TEST_KEYRING");
        if (state == QLatin1String("absent"))
            QSKIP("this run has no keyring by design; the others run with keyring-session.sh");
        // A daemon that could not run is said, never passed.
        if (const QString why = vantori::test::NoKeyringReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    QTemporaryDir m_folder;
    QString m_secret;
    std::unique_ptr<vantori::test::LoginBroker> m_broker;
};

QTEST_MAIN(OverviewLoginTest)
#include "OverviewLoginTest.moc"
