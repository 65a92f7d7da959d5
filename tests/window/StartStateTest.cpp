// The main window as it stands after start-up: controls, captions, fonts, checks, tab order,
// up-down placement, timers and closing.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#include "app/VantoriTemplate.h"
#include "dialogkit/UpDown.h"
#include "reading/ReadingStrip.h"

using vantori_app::CVantoriDlg;
using namespace vantori_app;  // the window's control ids

namespace {
// Walks up from the widget to the nearest one whose object name starts with "ctl" and reads the
// number after it: "ctl1005" gives 1005. The walk is needed because the focus can sit on an inner
// child of a control. The result is 0 for a null widget, when no parent matches, or when the rest
// of the name is not a number.
int ControlIdOf(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->objectName().startsWith(QLatin1String("ctl"))) {
            return w->objectName().mid(3).toInt();
        }
    }
    return 0;
}
}  // namespace

// Checks the window right after start-up, first as a table of values and then by driving it with
// keys, clicks and timers. init builds a fresh bare fixture for each test and each table row, and
// cleanup takes it down and fails the test if a message box was raised. The table's values come
// from a separate window that lives only while the rows are collected.
class StartStateTest : public QObject {
    Q_OBJECT
    std::optional<window_tests::WindowFixture> window;

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    // emplace also destroys a fixture still held, which happens when a failed check in cleanup
    // returned before its last line.
    void init() { window.emplace(window_tests::WindowOptions::Bare()); }
    void cleanup() {
        // The window goes first while the fixture stays, so boxes raised during its destruction
        // are counted as well.
        window->dlg.reset();
        QVERIFY2(window->boxes.empty(), "start-up raised a message box");
        window.reset();
    }

    // Qt Test calls this once, before init runs for the first row, so the member window cannot be
    // used here. Each row stores its values as QVariant copies, which outlive the local window.
    void startState_data() {
        QTest::addColumn<QVariant>("actual");
        QTest::addColumn<QVariant>("expected");
        // Created here rather than in init(): the rows read the window's state.
        window_tests::WindowFixture rows(window_tests::WindowOptions::Bare());
        CVantoriDlg& d = *rows.dlg;
        auto row = [](const char* name, const QVariant& a, const QVariant& e) {
            QTest::newRow(name) << a << e;
        };
        // Tries the control types in turn and returns the first match's text. A missing control
        // and one of another type both give an empty string, so an empty result alone does not
        // prove the control exists.
        auto text = [&](int id) {
            QWidget* w = d.GetDlgItem(id);
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                return b->text();
            if (auto* e = qobject_cast<QLineEdit*>(w))
                return e->text();
            if (auto* e = qobject_cast<QPlainTextEdit*>(w))
                return e->toPlainText();
            if (auto* c = qobject_cast<QComboBox*>(w))
                return c->currentText();
            return QString();
        };
        // The id must name a button, since the result of the cast is used without a test.
        auto checked = [&](int id) {
            return qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->isChecked();
        };
        row("port list empty", d.m_cboPort.count(), 0);
        row("port name", d.m_strPortName, QString());
        row("speed", text(IDC_BAUD), QStringLiteral("9600"));
        row("speed items", d.m_cboBaud.count(), 10);
        row("parity", text(IDC_PARITY), QStringLiteral("NONE"));
        row("parity items", d.m_cboParity.count(), 3);
        // One radio from each of the four groups, mode, rate, point and device speed; the next
        // loop takes others from the same groups.
        for (int id : {IDC_MODE_RS232, IDC_RATE_03_04, IDC_POINT_1, IDC_DEVICE_BAUD_9600}) {
            // The buffer behind qPrintable lives only to the end of this statement, which is
            // enough because Qt Test keeps its own copy of a row's name.
            row(qPrintable(QStringLiteral("radio %1 checked").arg(id)), checked(id), true);
        }
        for (int id : {IDC_MODE_RS485, IDC_MODE_MODBUS, IDC_RATE_06_10, IDC_RATE_00_50, IDC_POINT_5,
                       IDC_DEVICE_BAUD_115200}) {
            row(qPrintable(QStringLiteral("radio %1 unchecked").arg(id)), checked(id), false);
        }
        row("interval text", text(IDC_INTERVAL), QStringLiteral("1000"));
        row("value text", text(IDC_VALUE), QStringLiteral("1000"));
        row("range", text(IDC_RANGE), QStringLiteral(".AUTO"));
        row("range items", d.m_cboRange.count(), 25);
        // Index 24 is the last of the 25 items counted in the row above.
        row("last range item", d.m_cboRange.itemText(24), QStringLiteral("I.2000A"));
        row("newline checked", d.m_chkNewline.m_bChecked, true);
        row("hex display checked", d.m_chkHexDisplay.m_bChecked, true);
        row("hex send checked", d.m_chkHexSend.m_bChecked, true);
        row("pause unchecked", d.m_chkPause.m_bChecked, false);
        row("cycle send unchecked", d.m_chkCycleSend.m_bChecked, false);
        // No mouse has been near the boxes. The three that start checked are expected hot, while
        // the unchecked pause box is not.
        row("newline hot", d.m_chkNewline.m_bHover, true);
        row("hex display hot", d.m_chkHexDisplay.m_bHover, true);
        row("hex send hot", d.m_chkHexSend.m_bHover, true);
        row("pause not hot", d.m_chkPause.m_bHover, false);
        row("newline flag", d.m_bNewlineDisplay, true);
        row("address box disabled", d.GetDlgItem(IDC_ADDRESS)->isEnabled(), false);
        row("new address box disabled", d.GetDlgItem(IDC_NEW_ADDRESS)->isEnabled(), false);
        row("change address disabled", d.GetDlgItem(IDC_CHANGE_ADDR)->isEnabled(), false);
        row("value box enabled", d.GetDlgItem(IDC_VALUE)->isEnabled(), true);
        row("open caption", text(IDC_OPEN), QStringLiteral("连接"));
        row("send caption", text(IDC_SEND), QStringLiteral("发送"));
        row("connect caption", text(IDC_CONNECT_DEV), QStringLiteral("连接设备"));
        row("custom command button caption", text(IDC_SEND_CUSTOM_CMD), QStringLiteral("设置"));
        // Compares the pixels through toImage, so two separate pixmaps with the same picture count
        // as equal.
        row("port icon", d.m_staPortIcon.pixmap().toImage() == d.m_hIconClosed.pixmap(32).toImage(),
            true);
        row("receive box tooltip", d.m_editReceive.toolTip(), QStringLiteral("接收数据显示区"));
        row("send box tooltip", d.m_editSend.toolTip(), QStringLiteral("发送数据编辑区"));
        row("custom command box tooltip", d.m_editCustomCmd.toolTip(),
            QStringLiteral("自定义命令编辑区"));
        row("interval box no tooltip", d.m_editInterval.toolTip(), QString());
        row("open tooltip", d.m_btnOpen.toolTip(), QStringLiteral("连接/断开端口"));
        row("get info tooltip", d.m_btnGetInfo.toolTip(),
            QStringLiteral("获取设备类别、量程、编号地址等信息"));
        row("set baud tooltip", d.m_btnSetBaud.toolTip(),
            QStringLiteral("重置通信波特率，重启后生效"));
        row("clear count no tooltip", d.m_btnClearCount.toolTip(), QString());
        row("button set-up style", d.m_btnCustomCmd.m_nStyle, 3);
        row("button set-up text", d.m_btnClearCount.m_bShowText, true);
        // 10.8 points are 14.4 pixels at 96 dots per inch. height() is ascent plus descent, the
        // whole cell, and its rounded value is expected to be 14.
        row("button font cell 10.8 pt", qRound(QFontMetricsF(d.m_btnOpen.font()).height()), 14);
        row("button font face", d.m_btnOpen.font().family(), QStringLiteral("黑体"));
        row("data font face", d.m_editReceive.font().family(), QStringLiteral("Courier New"));
        row("address box data font", d.m_editAddress.font().family(),
            QStringLiteral("Courier New"));
        row("label font face", d.GetDlgItem(IDC_ADDRESS_LABEL)->font().family(),
            QStringLiteral("微软雅黑"));
        row("command button label font", d.m_btnGetInfo.font().family(),
            QStringLiteral("微软雅黑"));
        row("radio label face", d.GetDlgItem(IDC_RATE_03_04)->font().family(),
            QStringLiteral("微软雅黑"));
        row("parity list keeps template font", d.m_cboParity.font().family(),
            QStringLiteral("MS Shell Dlg"));
        // The cast gives QVariant one of its own integer types, the same one that 1000ULL has on
        // the expected side.
        row("interval member", static_cast<qulonglong>(d.m_nSendInterval), 1000ULL);
        row("value member", d.m_nDisplayValue, 1000);
        row("mode member", d.m_nMode, 0);
        row("port closed", d.m_bPortOpen, false);
        row("recognizer reset", d.m_recognizer.RxLen(), 0);
        row("not scanning", d.m_search.IsScanning(), false);
        row("caption", d.windowTitle(), QStringLiteral("VARNO翊澄仪表命令调试助手"));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        row("fixed size", d.minimumSize() == d.maximumSize(), true);
        // Dialog units scale with the base units of the window's font, so the expected pixels are
        // calculated from the template size, not written as a number.
        row("width from dialog units", d.width(),
            dialogkit::DluToPixelsX(vantori_app::kWindowCx, d.BaseUnits()));
        // Three parts stacked from the top: the menu bar, whose height ClientTop gives, the
        // template area, and the reading strip. A new row of controls outside the template has to
        // be added to this sum.
        row("height: template below the menu bar, the reading strip below it", d.height(),
            d.ClientTop() + dialogkit::DluToPixelsY(vantori_app::kWindowCy, d.BaseUnits()) +
                d.Reading().height());
        row("menu bar height", d.ClientTop(), d.MenuBar()->height());
        row("menu bar at the top", d.MenuBar()->geometry().topLeft(), QPoint(0, 0));
        row("window icon set", d.windowIcon().isNull(), false);
        // QIcon has no equality operator; equal cache keys mean that both share the same icon
        // data.
        row("drag icon", d.OnQueryDragIcon().cacheKey() == d.m_hIcon.cacheKey(), true);
    }
    // Compares only the stored values, but init and cleanup still run around each row, so every
    // row also checks that a window starts without a message box.
    void startState() {
        QFETCH(QVariant, actual);
        QFETCH(QVariant, expected);
        QCOMPARE(actual, expected);
    }

    void everyControlIsCreated() {
        for (const auto& entry : vantori_app::kTemplate) {
            QWidget* w = window->dlg->GetDlgItem(entry.id);
            QVERIFY2(w, qPrintable(QString::number(entry.id)));
            // The parent must be the window itself, because a control inside another container
            // would have its geometry counted from that container.
            QCOMPARE(w->parentWidget(), window->dlg.get());
        }
        // The lookup must return the member object itself, not a second widget made for the same
        // id.
        QCOMPARE(window->dlg->GetDlgItem(IDC_OPEN), &window->dlg->m_btnOpen);
        QCOMPARE(window->dlg->GetDlgItem(IDC_VALUE), &window->dlg->m_editValue);
    }

    void tabOrderFollowsTemplate() {
        // Labels, group boxes, the icon, up-downs and disabled controls are skipped; each radio
        // group is one stop, on its checked radio.
        const QList<int> expected{
            // port and receive settings
            IDC_PORT, IDC_BAUD, IDC_PARITY, IDC_OPEN, IDC_NEWLINE, IDC_HEX_DISPLAY, IDC_PAUSE,
            // send settings, receive and send boxes
            IDC_HEX_SEND, IDC_CYCLE_SEND, IDC_INTERVAL, IDC_RECEIVE, IDC_SEND_DATA, IDC_SEND,
            // control commands
            IDC_CONNECT_DEV, IDC_DISCONNECT_DEV, IDC_GET_INFO, IDC_SCAN_DATA, IDC_SET_RANGE,
            IDC_SHOW_VALUE, IDC_RANGE, IDC_VALUE,
            // radio groups
            IDC_MODE_RS232, IDC_RATE_03_04, IDC_POINT_1, IDC_DEVICE_BAUD_9600,
            // settings buttons, custom command, clear count
            IDC_SET_RATE, IDC_SET_POINT, IDC_SET_BAUD, IDC_CUSTOM_CMD, IDC_SEND_CUSTOM_CMD,
            IDC_CLEAR_COUNT};
        window->dlg->show();
        QApplication::setActiveWindow(window->dlg.get());
        // Keyboard focus exists only in an active window; without this wait focusWidget() could
        // still be null and the key clicks would have no target.
        QVERIFY(QTest::qWaitForWindowActive(window->dlg.get()));
        QCOMPARE(ControlIdOf(QApplication::focusWidget()), IDC_PORT);
        QList<int> seen{IDC_PORT};
        // One press for each expected stop: the 31 entries take 31 presses, so seen ends with 32
        // ids. The first 31 must match the list and the last one must be the port box again.
        for (int i = 1; i < expected.size() + 1; ++i) {
            // The key goes to whichever widget has the focus now, as real typing would, and the id
            // is read again after the focus has moved.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << ControlIdOf(QApplication::focusWidget());
        }
        QCOMPARE(seen.mid(0, expected.size()), expected);
        QCOMPARE(seen.last(), IDC_PORT);  // round again
    }

    void upDownsSitAtTheRightOfTheirEdit() {
        // The std::pair written out in the first entry fixes the element type; the other two
        // entries are plain braces converted to it.
        for (auto [editId, spinId] : {std::pair{IDC_ADDRESS, IDC_ADDRESS_SPIN},
                                      {IDC_NEW_ADDRESS, IDC_NEW_ADDRESS_SPIN},
                                      {IDC_VALUE, IDC_VALUE_SPIN}}) {
            const auto* entry = window->dlg->SpecOf(editId);
            // The edit's whole template rectangle, which the edit and its up-down must share
            // between them without changing its outer edges.
            const QRect full =
                window->dlg->TemplateRectToPixels(QRect(entry->x, entry->y, entry->cx, entry->cy));
            QWidget* edit = window->dlg->GetDlgItem(editId);
            auto* spin = qobject_cast<dialogkit::UpDown*>(window->dlg->GetDlgItem(spinId));
            QVERIFY(spin);
            QCOMPARE(spin->Buddy(), edit);
            QCOMPARE(spin->geometry().right(), full.right());
            // QRect::right() is left plus width minus 1, so the added 1 means touching with
            // neither gap nor overlap. With a full rectangle at 10, 50 wide, and an up-down 16
            // wide, the edit covers 10 to 43 and the up-down 44 to 59.
            QCOMPARE(edit->geometry().right() + 1, spin->geometry().left());
            QCOMPARE(edit->width(), full.width() - spin->width());
            QCOMPARE(spin->geometry().top(), full.top());
            QCOMPARE(spin->height(), full.height());
        }
    }

    void upDownNeverWritesIntoItsEdit() {
        window->dlg->m_editValue.setText(QStringLiteral("1000"));
        auto* spin = qobject_cast<dialogkit::UpDown*>(window->dlg->GetDlgItem(IDC_VALUE_SPIN));
        spin->UpArrow()->click();
        spin->DownArrow()->click();
        QCOMPARE(window->dlg->m_editValue.text(), QStringLiteral("1000"));
    }

    void unknownTimerIdStopsThatTimerOnly() {
        // The text and the count of 3 are there to be found unchanged, showing that the unknown
        // tick did no other timer's work.
        window->dlg->m_editReceive.appendText(QStringLiteral("kept"));
        window->dlg->m_nRxBytes = 3;
        window->dlg->SetTimer(42, 5);
        // At 100 seconds this timer cannot fire within the 5 seconds waited below, so it is still
        // running only if nobody stopped it.
        window->dlg->SetTimer(vantori_app::TIMER_CYCLIC_SEND, 100000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->dlg->IsTimerRunning(42), 5000);
        QVERIFY(window->dlg->IsTimerRunning(vantori_app::TIMER_CYCLIC_SEND));
        QCOMPARE(window->dlg->m_editReceive.text(), QStringLiteral("kept"));
        QCOMPARE(window->dlg->m_nRxBytes, 3u);
    }

    void newlineTimerStopsItself() {
        // The test never stops the timer, so the wait can end only when the window does so in
        // answer to a tick.
        window->dlg->SetTimer(vantori_app::TIMER_NEWLINE, 5);
        QTRY_VERIFY_WITH_TIMEOUT(!window->dlg->IsTimerRunning(vantori_app::TIMER_NEWLINE), 5000);
    }

    void closingStopsCyclicSending() {
        // The flag and timers are set by hand, which gives the state of cyclic sending without an
        // open port.
        window->dlg->m_bCycleSending = true;
        window->dlg->SetTimer(vantori_app::TIMER_CYCLIC_SEND, 1000);
        window->dlg->SetTimer(vantori_app::TIMER_NEWLINE, 1000);
        QVERIFY(window->dlg->DestroyWindow());
        // DestroyWindow leaves the C++ object alive, owned by the fixture, so its timers can still
        // be asked about. Both were set to a full second, so they would still be running had
        // closing not stopped them.
        QVERIFY(!window->dlg->IsTimerRunning(vantori_app::TIMER_CYCLIC_SEND));
        QVERIFY(!window->dlg->IsTimerRunning(vantori_app::TIMER_NEWLINE));
    }

    void labelsOpenTheirDialogsAndACancelChangesNothing() {
        // The fixture's answerer receives the file dialog requests and keeps them in order. The
        // test gives it no file to answer with.
        window_tests::FileDialogAnswerer& files = window->files;
        window->dlg->m_editReceive.appendText(QStringLiteral("rx"));
        window->dlg->m_editSend.setPlainText(QStringLiteral("tx"));
        QTest::mouseClick(window->dlg->GetDlgItem(IDC_SAVE_DATA), Qt::LeftButton);
        QTest::mouseClick(window->dlg->GetDlgItem(IDC_LOAD_FILE), Qt::LeftButton);
        // Checked before the indexing below: a failed QCOMPARE returns from the test, so elements
        // 0 and 1 exist from here on.
        QCOMPARE(files.requests.size(), size_t{2});
        QCOMPARE(files.requests[0].kind, dialogkit::FileDialogKind::Save);
        QCOMPARE(files.requests[1].kind, dialogkit::FileDialogKind::Open);
        QCOMPARE(window->dlg->m_editReceive.text(), QStringLiteral("rx"));
        QCOMPARE(window->dlg->m_editSend.toPlainText(), QStringLiteral("tx"));
        // The hex display box (IDC_HEX_DISPLAY) only toggles: its own state flips, no member does.
        QTest::mouseClick(&window->dlg->m_chkHexDisplay, Qt::LeftButton);
        // The box starts checked, as the start-state table shows, so a single click must leave it
        // unchecked.
        QCOMPARE(window->dlg->m_chkHexDisplay.m_bChecked, false);
        QCOMPARE(window->dlg->m_bNewlineDisplay, true);
    }

    void controlsExposeTheirCaptions() {
        // Reads the name through Qt's accessibility interface, the way a screen reader gets it,
        // and not from the widget's own text.
        auto name = [](QWidget* w) {
            return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        };
        QCOMPARE(name(window->dlg->GetDlgItem(IDC_SAVE_DATA)), QStringLiteral("保存数据"));
        QCOMPARE(name(&window->dlg->m_chkPause), QStringLiteral("暂停接收显示"));
        QCOMPARE(name(&window->dlg->m_btnOpen), QStringLiteral("连接"));
        // An edit has no caption of its own; the name expected here is the same text as the send
        // box's tooltip.
        QCOMPARE(name(&window->dlg->m_editSend), QStringLiteral("发送数据编辑区"));
    }
};

QTEST_MAIN(StartStateTest)
#include "StartStateTest.moc"
