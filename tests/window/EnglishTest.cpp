// The window in English: the start state without a Chinese character left in sight, a switch
// at run time that keeps every state, message boxes and Qt's own buttons in the language, and
// --lang on the command line.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <memory>
#include <optional>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/CommandLine.h"
#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"
#include "app/WindowMenus.h"
#include "dialogkit/StatusBar.h"
#include "session/PortLossText.h"

using vantori::Language;
using vantori_app::CVantoriDlg;
using namespace vantori_app;  // the window's control ids

namespace {

bool HasCjk(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
            (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x3000 && u <= 0x303F))
            return true;
    }
    return false;
}

// Every text the window shows or gives a screen reader, with where it was found.
QStringList VisibleTexts(CVantoriDlg& dlg) {
    QStringList texts{QStringLiteral("title: ") + dlg.windowTitle()};
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&dlg))
            continue;
        const QString where = w->objectName() + QStringLiteral(": ");
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            texts << where + b->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            texts << where + l->text();
        if (auto* g = qobject_cast<QGroupBox*>(w))
            texts << where + g->title();
        texts << where + w->toolTip() << where + w->accessibleName()
              << where + w->accessibleDescription();
    }
    for (QAction* menu : dlg.MenuBar()->actions()) {
        texts << QStringLiteral("menu: ") + menu->text();
        for (QAction* entry : menu->menu()->actions()) {
            // Each language is named in itself in the language menu.
            if (entry != dlg.Menus().LanguageAction(Language::Chinese))
                texts << QStringLiteral("menu entry: ") + entry->text();
        }
    }
    return texts;
}

}  // namespace

class EnglishTest : public QObject {
    Q_OBJECT
    std::optional<window_tests::WindowFixture> window;

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    void init() {
        window.emplace(window_tests::WindowOptions::Bare());
        window->dlg->SetLanguage(Language::English);
        window->dlg->show();
    }
    void cleanup() {
        window.reset();
        vantori_app::InstallLanguage(Language::Chinese);
    }

    void noChineseLeftInSight() {
        QStringList left;
        for (const QString& text : VisibleTexts(*window->dlg)) {
            if (HasCjk(text))
                left << text;
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(" | "))));
    }

    void startStateInEnglish_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        window_tests::WindowFixture rows(window_tests::WindowOptions::Bare());
        CVantoriDlg& d = *rows.dlg;
        d.SetLanguage(Language::English);
        auto text = [&](int id) {
            QWidget* w = d.GetDlgItem(id);
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                return b->text();
            if (auto* g = qobject_cast<QGroupBox*>(w))
                return g->title();
            if (auto* l = qobject_cast<QLabel*>(w))
                return l->text();
            return QString();
        };
        QTest::newRow("title") << d.windowTitle() << "VARNO Meter Command Assistant";
        QTest::newRow("open") << text(IDC_OPEN) << "Open";
        QTest::newRow("send") << text(IDC_SEND) << "Send";
        QTest::newRow("connect") << text(IDC_CONNECT_DEV) << "Connect";
        QTest::newRow("clear count") << text(IDC_CLEAR_COUNT) << "Clear counts";
        QTest::newRow("port group") << text(IDC_PORT_GROUP) << "Port";
        QTest::newRow("pause") << text(IDC_PAUSE) << "Pause view";
        QTest::newRow("point radio") << text(IDC_POINT_3) << "Digit 3";
        QTest::newRow("mode radio kept") << text(IDC_MODE_MODBUS) << "MODBUS - RTU";
        QTest::newRow("get info tip")
            << d.m_btnGetInfo.toolTip() << "Get the device's type, range, number and address";
        QTest::newRow("receive box name") << d.m_editReceive.accessibleName() << "Received data";
        QTest::newRow("file menu") << d.Menus().FileMenu()->title() << "&File";
        QTest::newRow("status pane") << d.m_wndStatusBar->PaneText(0) << "Protocol: TTL or RS232";
        QTest::newRow("range item kept") << d.m_cboRange.itemText(0) << ".AUTO";
    }
    void startStateInEnglish() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void messageBoxesFollowTheLanguage() {
        QTest::mouseClick(&window->dlg->m_btnSend, Qt::LeftButton);
        QCOMPARE(window->boxes.size(), size_t(1));
        QCOMPARE(window->boxes.front().text, QStringLiteral("Open the port first!"));
    }

    // A lost port's reason follows the window's language too; the system's words stay.
    void aLostPortsReasonFollowsTheLanguage() {
        using Loss = vantori::SerialLine::Loss;
        QCOMPARE(session::PortLossText({Loss::Cause::HungUp, {}}),
                 QStringLiteral("the device hung up (end of file on reading)"));
        QCOMPARE(session::PortLossText(
                     {Loss::Cause::DeviceFailed, QStringLiteral("Input/output error")}),
                 QStringLiteral(
                     "reading from or writing to the device failed (system: Input/output error)"));
        window->dlg->SetLanguage(Language::Chinese);
        QCOMPARE(session::PortLossText(
                     {Loss::Cause::DeviceFailed, QStringLiteral("Input/output error")}),
                 QStringLiteral("设备读写出错（系统：Input/output error）"));
    }

    void validationMessagesAndTheReceiveMenuFollowTheLanguage() {
        window->dlg->m_editValue.setText(QStringLiteral("123456"));  // out of the value's range
        QVERIFY(!window->dlg->UpdateData(true));
        QCOMPARE(window->boxes.size(), size_t(1));
        QVERIFY2(!HasCjk(window->boxes.front().text), qPrintable(window->boxes.front().text));
        QVERIFY2(window->boxes.front().text.startsWith(QStringLiteral("Please enter an integer")),
                 qPrintable(window->boxes.front().text));
        std::unique_ptr<QMenu> menu(window->dlg->m_editReceive.createContextMenu());
        QStringList entries;
        for (QAction* action : menu->actions())
            entries << action->text();
        QCOMPARE(entries, (QStringList{"Copy", "Select All"}));
    }

    void standardButtonsFollowTheLanguage() {
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        window->dlg->SetLanguage(Language::Chinese);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    void switchingKeepsEveryState() {
        window.reset();
        vantori_app::InstallLanguage(Language::Chinese);
        window_tests::WindowFixture w;
        CVantoriDlg& d = *w.dlg;
        QVERIFY(d.m_bPortOpen);
        QTest::mouseClick(d.GetDlgItem(IDC_MODE_RS485), Qt::LeftButton);
        d.m_editSend.setPlainText(QStringLiteral("01 03 发送"));
        QVERIFY(w.Receive(QByteArray("AB")));
        d.m_editAddress.setText(QStringLiteral("12"));
        const uint32_t rx = d.m_nRxBytes;
        const QString received = d.m_editReceive.text();
        QCOMPARE(d.m_btnOpen.text(), QStringLiteral("断开连接"));

        d.Menus().LanguageAction(Language::English)->trigger();
        QCOMPARE(d.Language(), Language::English);
        QCOMPARE(d.m_btnOpen.text(), QStringLiteral("Close"));
        QCOMPARE(d.m_btnConnectDev.text(), QStringLiteral("Search"));
        QCOMPARE(d.m_btnConnectDev.toolTip(),
                 QStringLiteral("Search for a device of unknown address"));
        QCOMPARE(d.m_editAddress.toolTip(),
                 QStringLiteral("VN-RS485 device address: decimal, 1~100"));
        QVERIFY(d.m_bPortOpen);
        QCOMPARE(d.m_nMode, 1);
        QCOMPARE(d.m_nRxBytes, rx);
        QCOMPARE(d.m_editReceive.text(), received);
        QCOMPARE(d.m_editSend.toPlainText(), QStringLiteral("01 03 发送"));  // the user's own text
        QCOMPARE(d.m_editAddress.text(), QStringLiteral("12"));

        d.Menus().LanguageAction(Language::Chinese)->trigger();
        QCOMPARE(d.m_btnOpen.text(), QStringLiteral("断开连接"));
        QCOMPARE(d.m_btnConnectDev.text(), QStringLiteral("扫描设备"));
        QCOMPARE(d.GetDlgItem(IDC_PORT_GROUP)->property("title").toString(),
                 QStringLiteral("端口设置"));
        QCOMPARE(d.windowTitle(), QStringLiteral("VARNO翊澄仪表命令调试助手"));
        QVERIFY(d.m_bPortOpen);
    }

    void langOnTheCommandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");  // -1: goes on
        QTest::addColumn<int>("language");  // -1: none given
        QTest::newRow("english") << QStringList{"vantori", "--lang", "en"} << -1
                                 << int(Language::English);
        QTest::newRow("chinese") << QStringList{"vantori", "--lang=zh"} << -1
                                 << int(Language::Chinese);
        QTest::newRow("none") << QStringList{"vantori"} << -1 << -1;
        QTest::newRow("other") << QStringList{"vantori", "--lang", "fr"} << 2 << -1;
        QTest::newRow("missing value") << QStringList{"vantori", "--lang"} << 2 << -1;
    }
    void langOnTheCommandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(int, language);
        const vantori_app::CommandLine options = vantori_app::ParseCommandLine(args);
        QCOMPARE(options.exitCode.value_or(-1), exitCode);
        QCOMPARE(options.language ? int(*options.language) : -1, language);
    }
};

QTEST_MAIN(EnglishTest)
#include "EnglishTest.moc"
