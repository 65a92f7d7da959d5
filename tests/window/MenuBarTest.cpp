// The menu bar and the keys that must not close the main window: menus and their mnemonics,
// Enter and Esc anywhere, the ways that do close it, 关于, the shortcuts shown in the menus,
// and the language choice kept in the settings.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"
#include "app/VantoriTemplate.h"
#include "app/WindowMenus.h"
#include "keeping/DataKeeper.h"
#include "profileui/ProfileWindows.h"
#include "replies/ReplyPane.h"
#include "sidewindows/SideWindows.h"
#include "transactions/Poller.h"
#include "version/Version.h"

using vantori_app::CVantoriDlg;
using namespace vantori_app;  // the window's control ids

// Drives a bare main window with synthetic keys, clicks and action triggers, then reads back what
// the user would see. Qt Test runs init before and cleanup after each test function, and again for
// each data row, so a case starts with cleared settings and a new window. The key tests follow one
// path: ShowActive, FillBoxes, a key press, then VerifyStillOpen. Message boxes do not wait for a
// user; the fixture records them in boxes, where the tests check their number and text. The
// capture and poll test drops the shared window and builds its own fixture with an open port.
class MenuBarTest : public QObject {
    Q_OBJECT
    std::optional<window_tests::WindowFixture> window;

    // Must come before a test sends keys: QApplication::focusWidget() is null until a window of
    // the application is active, and setFocus takes full effect only then.
    void ShowActive() {
        window->dlg->show();
        QApplication::setActiveWindow(window->dlg.get());
        QVERIFY(QTest::qWaitForWindowActive(window->dlg.get()));
    }
    // What a user typed and received, to see that a key lost none of it.
    void FillBoxes() {
        // The text goes in with \r\n, while VerifyStillOpen expects a bare \n from text(). A
        // change to either string must respect that difference.
        window->dlg->m_editReceive.appendText(QStringLiteral("received 1\r\nreceived 2"));
        window->dlg->m_editSend.setPlainText(QStringLiteral("01 03"));
        window->dlg->m_editCustomCmd.setPlainText(QStringLiteral("AA"));
    }
    // Compares against the exact texts of FillBoxes, so that has to run first. A failed check
    // returns from this helper only: the test is marked as failed, but the calling function runs
    // on.
    void VerifyStillOpen() {
        QVERIFY(window->dlg->isVisible());
        // QDialog::Rejected is 0, the same value as before any close, so this line can only catch
        // an accept. A rejection is caught by the visibility check above.
        QCOMPARE(window->dlg->result(), 0);
        QCOMPARE(window->dlg->m_editReceive.text(), QStringLiteral("received 1\nreceived 2"));
        QCOMPARE(window->dlg->m_editSend.toPlainText(), QStringLiteral("01 03"));
    }

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    void init() {
        // Cleared before the window is built, so that its constructor cannot pick up a value
        // stored by an earlier case, such as the language.
        QSettings().clear();
        window.emplace(window_tests::WindowOptions::Bare());
    }
    // Resetting an empty optional does nothing, so a test may destroy the window itself
    // beforehand.
    void cleanup() { window.reset(); }

    void settingsAreTheTestsOwn() {
        const QString mine = QSettings().fileName();
        const QString real =
            QStandardPaths::standardLocations(QStandardPaths::HomeLocation).value(0) +
            QStringLiteral("/.config/Vantori/Vantori.conf");
        QVERIFY2(mine != real, qPrintable(mine));
        // QSettings builds its default path from these two names. With other names the paths above
        // would differ anyway, and the inequality would say nothing about the test's own location.
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Vantori"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Vantori"));
    }

    void menusInOrder() {
        QStringList titles;
        for (QAction* action : window->dlg->MenuBar()->actions()) {
            // Hidden entries are left out, so the expected list is what the user sees in the bar.
            if (action->isVisible())
                titles << action->text();
        }
        QCOMPARE(titles, (QStringList{"文件(&F)", "查看(&V)", "工具(&T)", "语言(&L)", "帮助(&H)"}));
        const QList<QAction*> view = window->dlg->Menus().ViewMenu()->actions();
        // The size is checked before the indexes are used: QCOMPARE leaves the function on a
        // mismatch, so view[5] is not reached in a shorter list.
        QCOMPARE(view.size(), 6);
        // Actions are compared as pointers, not by text: the menu must hold the very action the
        // other part of the window exposes, or triggering one would not stand for the other.
        QCOMPARE(view[0], window->dlg->Side().TransactionsAction());
        QCOMPARE(view[1], window->dlg->Side().OverviewAction());
        QVERIFY(view[2]->isSeparator());
        QCOMPARE(view.mid(3, 2), (QList<QAction*>{window->dlg->Menus().TimestampsAction(),
                                                  window->dlg->Menus().ShowSentAction()}));
        QCOMPARE(view[5]->menu()->actions().size(), 4);
        const QList<QAction*> file = window->dlg->Menus().FileMenu()->actions();
        QCOMPARE(file.size(), 7);
        // mid(0, 2) takes entries 0 and 1. The layout checked here is save and load at 0 and 1, a
        // separator at 2, the capture pair at 3 and 4, a separator at 5 and exit at 6.
        QCOMPARE(file.mid(0, 2), (QList<QAction*>{window->dlg->Keeping().SaveDataAction(),
                                                  window->dlg->Keeping().LoadFileAction()}));
        QCOMPARE(file.mid(3, 2), (QList<QAction*>{window->dlg->Keeping().StartCaptureAction(),
                                                  window->dlg->Keeping().StopCaptureAction()}));
        QVERIFY(file[2]->isSeparator() && file[5]->isSeparator());
        QCOMPARE(file[6], window->dlg->Menus().ExitAction());
        QCOMPARE(window->dlg->Menus().HelpMenu()->actions(),
                 (QList<QAction*>{window->dlg->Menus().GuideAction(),
                                  window->dlg->Menus().AboutAction()}));
        QCOMPARE(window->dlg->Menus().GuideAction()->text(), QStringLiteral("用户手册(&G)"));
        const QList<QAction*> tools = window->dlg->Menus().ToolsMenu()->actions();
        QCOMPARE(tools.size(), 6);
        QCOMPARE(tools.mid(0, 2), (QList<QAction*>{window->dlg->Menus().SendAction(),
                                                   window->dlg->Menus().GetInfoAction()}));
        QVERIFY(tools[2]->isSeparator());
        QCOMPARE(tools[3], window->dlg->Side().DiscoverAction());
        QCOMPARE(tools[3]->text(), QStringLiteral("设备发现(&D)…"));
        QCOMPARE(tools[4], window->dlg->Profiles().ProfilesAction());
        QCOMPARE(tools[4]->text(), QStringLiteral("仪表配置(&M)…"));
        // A submenu appears in its parent as its menuAction(), so that is the pointer to compare.
        QCOMPARE(tools[5], window->dlg->Replies().ReplyTimeoutMenu()->menuAction());
        QCOMPARE(tools[5]->text(), QStringLiteral("应答超时(&R)"));
        QCOMPARE(window->dlg->Menus().ViewMenu()->menuAction()->text(), QStringLiteral("查看(&V)"));
    }

    void controlsKeepTheirPlaceBelowTheMenuBar() {
        const int top = window->dlg->MenuBar()->height();
        // With a height of 0 the shift below would vanish, and the positions would match even if
        // the controls ignored the menu bar.
        QVERIFY(top > 0);
        QCOMPARE(window->dlg->ClientTop(), top);
        for (const auto& entry : vantori_app::kTemplate) {
            if (entry.kind == dialogkit::ControlKind::UpDown)
                continue;  // it moves onto its edit box, tested with the start state
            const QRect dlu(entry.x, entry.y, entry.cx, entry.cy);
            // The template is in dialog units: it is converted with the window's base units, then
            // moved down by the bar's height. With a bar of 25 pixels, a control that converts to
            // (10, 8) is expected at (10, 33). Sizes are not compared.
            const QPoint expected =
                dialogkit::DluRectToPixels(dlu, window->dlg->BaseUnits()).topLeft() +
                QPoint(0, top);
            QCOMPARE(window->dlg->GetDlgItem(entry.id)->pos(), expected);
        }
    }

    void altMnemonicOpensItsMenuAndEscClosesOnlyIt_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("file") << int(Qt::Key_F) << "文件(&F)";
        QTest::newRow("tools") << int(Qt::Key_T) << "工具(&T)";
        QTest::newRow("language") << int(Qt::Key_L) << "语言(&L)";
        QTest::newRow("help") << int(Qt::Key_H) << "帮助(&H)";
    }
    void altMnemonicOpensItsMenuAndEscClosesOnlyIt() {
        QFETCH(int, key);
        QFETCH(QString, title);
        ShowActive();
        FillBoxes();
        // Focus sits in a text box, which could take the letter as typing. VerifyStillOpen then
        // shows that the box still holds 01 03.
        window->dlg->m_editSend.setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
        // The popup opens through event handling, so its arrival is polled for, as is its closing
        // after Esc.
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu->title(), title);
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // A second Esc leaves the menu bar's keyboard mode, still without closing anything.
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : window->dlg.get(),
            Qt::Key_Escape);
        VerifyStillOpen();
    }

    void enterInAnyBoxKeepsTheWindow_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("key");
        // Six boxes with two keys give twelve rows. Return and the keypad's Enter are different
        // key codes, and QDialog presses its default button for either, so both are tried.
        for (int id : {IDC_ADDRESS, IDC_NEW_ADDRESS, IDC_VALUE, IDC_INTERVAL, IDC_PORT, IDC_BAUD}) {
            QTest::addRow("%d return", id) << id << int(Qt::Key_Return);
            QTest::addRow("%d keypad enter", id) << id << int(Qt::Key_Enter);
        }
    }
    void enterInAnyBoxKeepsTheWindow() {
        QFETCH(int, id);
        QFETCH(int, key);
        ShowActive();
        FillBoxes();
        // The address boxes take input in the addressed modes only.
        QTest::mouseClick(window->dlg->GetDlgItem(IDC_MODE_RS485), Qt::LeftButton);
        QWidget* box = window->dlg->GetDlgItem(id);
        // A disabled box takes no focus, and a key sent to it would prove nothing.
        QVERIFY(box->isEnabled());
        box->setFocus();
        QTest::keyClick(box, Qt::Key(key));
        VerifyStillOpen();
        // The port is closed, and a click on send would then leave a message here, as
        // ctrlReturnSendsTheSendBox shows. An empty list means Enter set off nothing of that sort.
        QVERIFY(window->boxes.empty());
    }

    void enterWithAnInvalidValueKeepsTheWindowAndSaysNothing() {
        ShowActive();
        FillBoxes();
        window->dlg->m_editValue.setText(QStringLiteral("123456"));  // out of the value's range
        QTest::keyClick(&window->dlg->m_editValue, Qt::Key_Return);
        VerifyStillOpen();
        QVERIFY(window->boxes.empty());
        // The number stays as entered, neither cleared nor brought into range.
        QCOMPARE(window->dlg->m_editValue.text(), QStringLiteral("123456"));
    }

    void escapeAnywhereKeepsTheWindow_data() {
        QTest::addColumn<int>("id");
        for (int id : {IDC_PORT, IDC_OPEN, IDC_NEWLINE, IDC_INTERVAL, IDC_RECEIVE, IDC_SEND_DATA,
                       IDC_SEND, IDC_CONNECT_DEV, IDC_VALUE, IDC_CUSTOM_CMD, IDC_CLEAR_COUNT}) {
            QTest::addRow("%d", id) << id;
        }
    }
    void escapeAnywhereKeepsTheWindow() {
        QFETCH(int, id);
        ShowActive();
        FillBoxes();
        QWidget* control = window->dlg->GetDlgItem(id);
        control->setFocus();
        // A key the control ignores travels up to its parents, and QDialog's own answer to Esc is
        // to reject. Each row checks that this default does not get through from that control.
        QTest::keyClick(control, Qt::Key_Escape);
        VerifyStillOpen();
    }

    void escapeClosesAnOpenDropDownOnly() {
        ShowActive();
        FillBoxes();
        window->dlg->m_cboBaud.showPopup();
        QTRY_VERIFY(window->dlg->m_cboBaud.view()->isVisible());
        // While the list is open it takes the keys, so Esc goes to the view and not to the combo
        // box.
        QTest::keyClick(window->dlg->m_cboBaud.view(), Qt::Key_Escape);
        QTRY_VERIFY(!window->dlg->m_cboBaud.view()->isVisible());
        VerifyStillOpen();
    }

    void closeBoxClosesTheWindow() {
        ShowActive();
        QVERIFY(window->dlg->close());
        QVERIFY(!window->dlg->isVisible());
        QCOMPARE(window->dlg->result(), int(QDialog::Rejected));
    }

    // While a capture or a poll runs, the close box and 文件 → 退出 ask first and say what
    // will stop; 取消 keeps the window, the capture and the poll. Nothing running: no question.
    void closingDuringACaptureOrAPollAsksFirst_data() {
        // An empty question marks the row where no box may appear. With both running, the capture
        // is named before the poll.
        QTest::addColumn<bool>("capture");
        QTest::addColumn<bool>("poll");
        QTest::addColumn<QString>("question");
        const QString tail = QStringLiteral("\n\n退出将停止以上工作。确定退出吗？");
        QTest::newRow("nothing") << false << false << QString();
        QTest::newRow("capture") << true << false
                                 << QStringLiteral("正在进行：\n· 记录接收数据到 capture.bin") +
                                        tail;
        QTest::newRow("poll") << false << true
                              << QStringLiteral("正在进行：\n· 轮询“扫描数据”") + tail;
        QTest::newRow("both") << true << true
                              << QStringLiteral(
                                     "正在进行：\n· 记录接收数据到 capture.bin\n· 轮询“扫描数据”") +
                                     tail;
    }
    void closingDuringACaptureOrAPollAsksFirst() {
        QFETCH(bool, capture);
        QFETCH(bool, poll);
        QFETCH(QString, question);
        // The bare window from init goes first, so that only the fixture below has a main window.
        // The later cleanup then finds nothing to destroy.
        window.reset();
        window_tests::WindowFixture w;  // the port open on a pseudo-terminal
        QTemporaryDir dir;
        if (capture) {
            // The path is supplied before the trigger, because Capturing() is checked straight
            // after it, with no wait between.
            w.files.Answer(dir.filePath(QStringLiteral("capture.bin")));
            w.dlg->Keeping().StartCaptureAction()->trigger();
            QVERIFY(w.dlg->Keeping().Capturing());
        }
        transactions::Poller& poller = *w.dlg->Side().TransactionPoller();
        // Start returns a text, and an empty one means the poll has started.
        if (poll)
            QCOMPARE(poller.Start(vantori::Command::ScanData, 1000), QString());
        // Setup must leave no box behind, since the indexes below count from here: 0 is the
        // cancelled close, 1 the confirmed exit.
        QVERIFY(w.boxes.empty());
        if (!question.isEmpty()) {
            w.recorder.answer = dialogkit::kIdCancel;
            // close() returns false when the window refuses the close event, which is how Cancel
            // shows up here.
            QVERIFY(!w.dlg->close());
            QCOMPARE(w.boxes.size(), size_t(1));
            QCOMPARE(w.boxes[0].text, question);
            QCOMPARE(w.boxes[0].buttons, dialogkit::MbButtons::OkCancel);
            QCOMPARE(w.boxes[0].icon, dialogkit::MbIcon::Question);
            QVERIFY(w.dlg->isVisible());
            QCOMPARE(w.dlg->Keeping().Capturing(), capture);
            QCOMPARE(poller.Running(), poll);
            w.recorder.answer = dialogkit::kIdOk;
        }
        w.dlg->Menus().ExitAction()->trigger();
        // One question from the cancelled close and one from the exit action make 2; with nothing
        // running there are 0.
        QCOMPARE(w.boxes.size(), size_t(question.isEmpty() ? 0 : 2));
        if (!question.isEmpty())
            QCOMPARE(w.boxes[1].text, question);
        QVERIFY(!w.dlg->isVisible());
        QVERIFY(!w.dlg->Keeping().Capturing());
        // The window is hidden but not destroyed, as w still owns it, so its parts can be asked
        // after the close.
        QVERIFY(!poller.Running());
        // Leaving ends the capture but keeps its file.
        if (capture)
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("capture.bin"))));
    }

    void exitEndsTheModalLoop() {
        // Queued before DoModal, which blocks until the window closes; the timer fires once the
        // modal loop handles events. If exit did not end that loop, the next call would not
        // return.
        QTimer::singleShot(0, window->dlg.get(),
                           [this] { window->dlg->Menus().ExitAction()->trigger(); });
        QCOMPARE(window->dlg->DoModal(), int(QDialog::Rejected));
        QVERIFY(!window->dlg->isVisible());
    }

    void aboutNamesVersionLicenceAndQt() {
        window->dlg->Menus().AboutAction()->trigger();
        QCOMPARE(window->boxes.size(), size_t(1));
        const dialogkit::MessageBoxRequest& box = window->boxes.front();
        QCOMPARE(box.caption, QStringLiteral("关于 Vantori"));
        const QString version = QString::fromUtf8(vantori::VersionText());
        // Only the start is compared, so the version text may carry more after the project
        // version.
        QVERIFY2(version.startsWith(QStringLiteral(VANTORI_PROJECT_VERSION)), qPrintable(version));
        QVERIFY2(box.text.startsWith(QStringLiteral("Vantori ") + version + u'\n'),
                 qPrintable(box.text));
        for (const char* licence : {"GPL-3.0-or-later", "LGPL"})
            QVERIFY2(box.text.contains(QLatin1String(licence)), qPrintable(box.text));
        // qVersion() is the Qt loaded at run time, so a box naming the Qt of the build would fail
        // wherever the two differ.
        QVERIFY2(box.text.endsWith(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())),
                 qPrintable(box.text));
        QCOMPARE(box.icon, dialogkit::MbIcon::Information);
    }

    void shortcutsShownInTheMenus_data() {
        // Rows carry a word, not an action: Qt Test calls the data function before init, when no
        // window exists to take a pointer from.
        QTest::addColumn<QString>("which");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("send") << "send" << QKeySequence(Qt::CTRL | Qt::Key_Return);
        QTest::newRow("get info") << "info" << QKeySequence(Qt::Key_F5);
        QTest::newRow("user guide") << "guide" << QKeySequence(Qt::Key_F1);
    }
    void shortcutsShownInTheMenus() {
        QFETCH(QString, which);
        QFETCH(QKeySequence, keys);
        const vantori_app::WindowMenus& menus = window->dlg->Menus();
        QAction* action = which == QLatin1String("send")   ? menus.SendAction()
                          : which == QLatin1String("info") ? menus.GetInfoAction()
                                                           : menus.GuideAction();
        QMenu* menu = which == QLatin1String("guide") ? menus.HelpMenu() : menus.ToolsMenu();
        QCOMPARE(action->shortcut(), keys);
        // The action has to be in the menu as well, since a shortcut set on an action outside it
        // would not be shown there.
        QVERIFY(menu->actions().contains(action));
    }

    void ctrlReturnSendsTheSendBox() {
        ShowActive();
        FillBoxes();
        // The spy watches the button, not the menu action, so a count of 1 shows that the shortcut
        // goes through the button's own click, and just once.
        QSignalSpy clicks(&window->dlg->m_btnSend, &QAbstractButton::clicked);
        window->dlg->m_editSend.setFocus();
        QTest::keyClick(&window->dlg->m_editSend, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(clicks.count(), 1);
        // The port is closed: the send handler says so, as the button does.
        QCOMPARE(window->boxes.size(), size_t(1));
        QCOMPARE(window->boxes.front().text, QStringLiteral("请先打开端口连接！"));
        QCOMPARE(window->dlg->m_editSend.toPlainText(), QStringLiteral("01 03"));  // no line added
        VerifyStillOpen();
    }

    void f5GetsInformation() {
        // FillBoxes is not called here: its 01 03 in the send box would let the last check pass
        // whatever F5 did.
        ShowActive();
        QSignalSpy clicks(&window->dlg->m_btnGetInfo, &QAbstractButton::clicked);
        window->dlg->m_editCustomCmd.setFocus();
        QTest::keyClick(&window->dlg->m_editCustomCmd, Qt::Key_F5);
        QCOMPARE(clicks.count(), 1);
        // The frame goes to the send box even while the port is closed.
        QVERIFY(!window->dlg->m_editSend.toPlainText().isEmpty());
    }

    void languageChoiceIsRemembered() {
        // init cleared the settings, so this is the answer with no language stored.
        QCOMPARE(vantori_app::StoredLanguage(), vantori::Language::Chinese);
        QVERIFY(window->dlg->Menus().LanguageAction(vantori::Language::Chinese)->isChecked());
        window->dlg->Menus().LanguageAction(vantori::Language::English)->trigger();
        // The raw code is checked beside StoredLanguage: if writer and reader both moved to
        // another code, they would still agree, but choices saved earlier would no longer be
        // understood.
        QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("en"));
        QCOMPARE(vantori_app::StoredLanguage(), vantori::Language::English);
        QVERIFY(window->dlg->Menus().LanguageAction(vantori::Language::English)->isChecked());
        QVERIFY(!window->dlg->Menus().LanguageAction(vantori::Language::Chinese)->isChecked());
        // Going back must overwrite the stored value; with en left in place the next line would
        // fail.
        window->dlg->Menus().LanguageAction(vantori::Language::Chinese)->trigger();
        QCOMPARE(vantori_app::StoredLanguage(), vantori::Language::Chinese);
    }

    void unknownStoredLanguageMeansChinese_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("other code") << "fr";
        // Codes are matched by exact case: en gives English, EN falls back to Chinese.
        QTest::newRow("upper case") << "EN";
    }
    void unknownStoredLanguageMeansChinese() {
        QFETCH(QString, stored);
        // Written after the window was built, so StoredLanguage has to read the settings when
        // called and not rely on a value from startup.
        QSettings().setValue(QStringLiteral("language"), stored);
        QCOMPARE(vantori_app::StoredLanguage(), vantori::Language::Chinese);
    }
};

// Supplies main with a QApplication and runs the private slots. The moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MenuBarTest)
#include "MenuBarTest.moc"
