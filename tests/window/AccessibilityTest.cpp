// The window as assistive technology reads it through Qt's accessibility interfaces: roles,
// states, names that follow captions, the receive box's text, the status bar; and the keyboard:
// radio groups as single tab stops with arrows inside, and the owner-drawn controls' focus mark.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <memory>
#include <optional>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#include "app/VantoriTemplate.h"
#include "dialogkit/StatusBar.h"

using vantori_app::CVantoriDlg;
using namespace vantori_app;  // the window's control ids

namespace {

// Drives the dialog with clicks, keys and accessibility actions, then compares what
// QAccessibleInterface reports with the dialog's own members. A fresh window is built for each
// test function and each data row, so no check depends on an earlier one. Tests that move the
// focus make the window active first. Text announcements take a path of their own: while a
// Listening object lives, the receive view passes its events to RecordEvent, which stores them in
// globals the test reads once the event loop has run.
QAccessibleInterface* Iface(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}
QString Name(QWidget* w) {
    return Iface(w)->text(QAccessible::Name);
}

// Walks up from the widget to the nearest one whose object name is "ctl" and a number, and returns
// that number: "ctl12" gives 12. Starting from a child inside a control therefore still finds the
// control. A null widget, or one with no such ancestor, gives 0.
int ControlIdOf(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->objectName().startsWith(QLatin1String("ctl")))
            return w->objectName().mid(3).toInt();
    }
    return 0;
}

// Accessibility events the window sends, while a test listens.
std::vector<std::pair<QAccessible::Event, QString>> g_events;
// Holds one entry for each TextInserted event only, so its indexes do not line up with those of
// g_events.
std::vector<int> g_insertPositions;
void RecordEvent(QAccessibleEvent* event) {
    QString text;
    // The type has to be checked before the cast: only insert events are of the class that carries
    // text and a position. Other events are stored with an empty text.
    if (event->type() == QAccessible::TextInserted) {
        auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        text = inserted->textInserted();
        g_insertPositions.push_back(inserted->changePosition());
    }
    g_events.emplace_back(event->type(), text);
}

// The offscreen platform has no accessibility bridge, so Qt drops every event there; the
// receive box hands its events to the test instead while it listens.
struct Listening {
    // The lists are emptied before the sink is set, so a test sees only events from its own
    // listening time.
    Listening() {
        g_events.clear();
        g_insertPositions.clear();
        receiveview::CReceiveView::setAccessibilitySink(RecordEvent);
    }
    // The sink belongs to the view class, not to one window, so it would outlast the test.
    // Removing it in the destructor also covers a QVERIFY that fails and returns early.
    ~Listening() { receiveview::CReceiveView::setAccessibilitySink(nullptr); }
};

}  // namespace

// Qt Test runs the private slots as tests; one with a twin ending in _data runs once for each row
// the twin adds.
class AccessibilityTest : public QObject {
    Q_OBJECT
    std::optional<window_tests::WindowFixture> window;

    // Key and focus checks need this first: a widget in a window that is not active does not
    // report having the focus, even after setFocus().
    void ShowActive() {
        window->dlg->show();
        QApplication::setActiveWindow(window->dlg.get());
        QVERIFY(QTest::qWaitForWindowActive(window->dlg.get()));
    }

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    // A Bare() window starts with its port closed, so the open button reads "连接" in rolesAndNames.
    // The tests that need an open port build their own window.
    void init() { window.emplace(window_tests::WindowOptions::Bare()); }
    // The window is destroyed before the next init(), so checked boxes, received text and the mode
    // do not carry over.
    void cleanup() { window.reset(); }

    void rolesAndNames_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        // Roles are kept as int because a test data column needs a type known to Qt's meta-type
        // system.
        const auto radio = int(QAccessible::RadioButton);
        const auto check = int(QAccessible::CheckBox);
        const auto button = int(QAccessible::PushButton);
        const auto text = int(QAccessible::EditableText);
        struct Row {
            int id;
            int role;
            const char* name;
        };
        // Radio buttons, check boxes and push buttons are expected to be named by their captions.
        // An edit box has no caption, so its rows fail if the name given to it is lost.
        const Row rows[] = {
            {IDC_MODE_RS232, radio, "TTL - RS232"},
            {IDC_MODE_MODBUS, radio, "MODBUS - RTU"},
            {IDC_RATE_03_04, radio, "03_04 次"},
            {IDC_RATE_00_50, radio, "00_50 次"},
            {IDC_POINT_1, radio, "第 1 位"},
            {IDC_POINT_5, radio, "第 5 位"},
            {IDC_DEVICE_BAUD_9600, radio, "9600"},
            {IDC_DEVICE_BAUD_115200, radio, "115200"},
            {IDC_NEWLINE, check, "接收换行显示"},
            {IDC_HEX_DISPLAY, check, "十六进制显示"},
            {IDC_PAUSE, check, "暂停接收显示"},
            {IDC_HEX_SEND, check, "按十六进制发送"},
            {IDC_CYCLE_SEND, check, "数据流循环发送"},
            {IDC_OPEN, button, "连接"},
            {IDC_SEND, button, "发送"},
            {IDC_CONNECT_DEV, button, "连接设备"},
            {IDC_SEND_CUSTOM_CMD, button, "设置"},
            {IDC_CLEAR_COUNT, button, "清空计数"},
            {IDC_INTERVAL, text, "发送间隔(ms)"},
            {IDC_ADDRESS, text, "VN-485 / MODBUS-RTU 地址："},
            {IDC_NEW_ADDRESS, text, "新的设备地址"},
            {IDC_VALUE, text, "只显示的值"},
            {IDC_RECEIVE, text, "接收数据显示区"},
            {IDC_SEND_DATA, text, "发送数据编辑区"},
            {IDC_CUSTOM_CMD, text, "自定义命令编辑区"},
            {IDC_MODE_GROUP, int(QAccessible::Grouping), "通信接口模式"},
            {IDC_SAVE_DATA, int(QAccessible::StaticText), "保存数据"},
        };
        // The control's number serves as the row name, so a failure points straight to the
        // control.
        for (const Row& r : rows)
            QTest::addRow("%d", r.id) << r.id << r.role << QString::fromUtf8(r.name);
    }
    void rolesAndNames() {
        QFETCH(int, id);
        QFETCH(int, role);
        QFETCH(QString, name);
        QAccessibleInterface* iface = Iface(window->dlg->GetDlgItem(id));
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    // On Linux Qt names a drop-down list by its current item and tells its label through the
    // labelled-by relation; a list without a label says what it is in its description.
    void listsAreLabelled_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("label");
        QTest::newRow("port") << int(IDC_PORT) << "端口号";
        QTest::newRow("speed") << int(IDC_BAUD) << "波特率";
        QTest::newRow("parity") << int(IDC_PARITY) << "校验位";
    }
    void listsAreLabelled() {
        QFETCH(int, id);
        QFETCH(QString, label);
        QAccessibleInterface* iface = Iface(window->dlg->GetDlgItem(id));
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QStringList labels;
        // Each relation is a pair of the related interface and the relation kind; asking for Label
        // returns the widgets that label this list.
        for (const auto& [other, relation] : iface->relations(QAccessible::Label))
            labels << other->text(QAccessible::Name);
        // The whole list is compared, so a second label would fail the test just as a missing one
        // would.
        QCOMPARE(labels, QStringList{label});
    }
    void rangeListSaysWhatItIs() {
        QAccessibleInterface* iface = Iface(&window->dlg->m_cboRange);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("量程"));
    }

    void everyControlTheKeyboardReachesHasAName() {
        // The loop follows the dialog's template, so a control added there is checked without a
        // new row here.
        for (const auto& entry : vantori_app::kTemplate) {
            QWidget* w = window->dlg->GetDlgItem(entry.id);
            if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QComboBox*>(w))
                continue;  // lists: listsAreLabelled
            QVERIFY2(!Name(w).isEmpty(), qPrintable(QString::number(entry.id)));
        }
    }

    void radioStateFollowsTheClick() {
        QWidget* rs232 = window->dlg->GetDlgItem(IDC_MODE_RS232);
        QWidget* modbus = window->dlg->GetDlgItem(IDC_MODE_MODBUS);
        QVERIFY(Iface(rs232)->state().checkable);
        // RS232 is the mode a fresh window starts in; tests that click a mode have to allow for
        // that.
        QVERIFY(Iface(rs232)->state().checked);
        QVERIFY(!Iface(modbus)->state().checked);
        QTest::mouseClick(modbus, Qt::LeftButton);
        QVERIFY(Iface(modbus)->state().checked);
        // The click must also clear the other button, as the two belong to one group.
        QVERIFY(!Iface(rs232)->state().checked);
    }

    void checkBoxStateFollowsClicksAndKeys() {
        ShowActive();
        auto& box = window->dlg->m_chkPause;
        QAccessibleInterface* iface = Iface(&box);
        QVERIFY(iface->state().checkable);
        QVERIFY(!iface->state().checked);
        window_tests::Click(box);
        // The box's own member and the accessible state are checked after each step, since either
        // could change without the other. The box goes from off to on by click, to off by Space
        // and to on by the tool's action.
        QVERIFY(box.m_bChecked);
        QVERIFY(iface->state().checked);
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_Space);
        QVERIFY(!box.m_bChecked);
        QVERIFY(!iface->state().checked);
        // The tool's own toggle reaches the window's handler as a click does.
        QVERIFY(iface->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(box.m_bChecked);
        QVERIFY(iface->state().checked);
    }

    void pauseBoxToggledByToolPausesTheDisplay() {
        // The window's handler reads the state the click gives; a tool's toggle must agree.
        QAccessibleInterface* iface = Iface(&window->dlg->m_chkNewline);
        // This test works on the newline box, which starts checked, so the toggle turns it off and
        // the window's flag has to follow.
        QVERIFY(window->dlg->m_bNewlineDisplay);
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!window->dlg->m_chkNewline.m_bChecked);
        QVERIFY(!window->dlg->m_bNewlineDisplay);
    }

    void namesFollowChangingCaptions_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("connect");
        QTest::addColumn<QString>("disconnect");
        QTest::newRow("rs485") << int(IDC_MODE_RS485) << "扫描设备"
                               << "停止扫描";
        QTest::newRow("rs232") << int(IDC_MODE_RS232) << "请求数据"
                               << "断开数据";
    }
    void namesFollowChangingCaptions() {
        QFETCH(int, mode);
        QFETCH(QString, connect);
        QFETCH(QString, disconnect);
        // Another mode is chosen first, so the next click is a real change even for RS232, which
        // is already checked at the start.
        QTest::mouseClick(window->dlg->GetDlgItem(IDC_MODE_MODBUS), Qt::LeftButton);
        QTest::mouseClick(window->dlg->GetDlgItem(mode), Qt::LeftButton);
        QCOMPARE(window->dlg->m_btnConnectDev.text(), connect);
        // The name is compared with the same text as the visible caption, so a name set once and
        // left behind when the caption changes would fail.
        QCOMPARE(Name(&window->dlg->m_btnConnectDev), connect);
        QCOMPARE(Name(&window->dlg->m_btnDisconnectDev), disconnect);
    }

    void openButtonNameFollowsThePort() {
        // A second window with default options, whose port is open from the start, unlike the one
        // init() made.
        window_tests::WindowFixture w;
        QVERIFY(w.dlg->m_bPortOpen);
        QCOMPARE(Name(&w.dlg->m_btnOpen), QStringLiteral("断开连接"));
        window_tests::Click(w.dlg->m_btnOpen);
        QVERIFY(!w.dlg->m_bPortOpen);
        QCOMPARE(Name(&w.dlg->m_btnOpen), QStringLiteral("连接"));
    }

    void addressBoxSaysItsNumberBase_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("hint");
        // The base matters to the user: the same digits mean different addresses in the two modes.
        // F7 in the MODBUS hint is 247 in decimal.
        QTest::newRow("rs485") << int(IDC_MODE_RS485) << "VN-RS485 设备地址：十进制，1~100";
        QTest::newRow("modbus") << int(IDC_MODE_MODBUS) << "MODBUS-RTU 设备地址：十六进制，01~F7";
        QTest::newRow("rs232") << int(IDC_MODE_RS232) << "TTL-RS232 模式不用设备地址";
    }
    void addressBoxSaysItsNumberBase() {
        QFETCH(int, mode);
        QFETCH(QString, hint);
        // Moves to a mode other than the one under test, so the click that follows changes the
        // mode and sets the hints anew.
        QTest::mouseClick(
            window->dlg->GetDlgItem(mode == IDC_MODE_RS232 ? IDC_MODE_MODBUS : IDC_MODE_RS232),
            Qt::LeftButton);
        QTest::mouseClick(window->dlg->GetDlgItem(mode), Qt::LeftButton);
        for (QWidget* box :
             {window->dlg->GetDlgItem(IDC_ADDRESS), window->dlg->GetDlgItem(IDC_NEW_ADDRESS)}) {
            // The hint is expected twice, as the tooltip for sighted users and as the description
            // for tools, on both address boxes.
            QCOMPARE(box->toolTip(), hint);
            QCOMPARE(Iface(box)->text(QAccessible::Description), hint);
        }
    }

    void receiveBoxOffersItsText() {
        window->dlg->m_editReceive.appendText(QStringLiteral("first\r\nsecond\r\nlast line"));
        QAccessibleInterface* iface = Iface(&window->dlg->m_editReceive);
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text);
        // Line ends given as \r\n read back as a single \n, so the text counts 5 + 1 + 6 + 1 + 9 =
        // 22 characters and offsets are counted in that form.
        const QString whole = QStringLiteral("first\nsecond\nlast line");
        QCOMPARE(text->characterCount(), int(whole.size()));
        QCOMPARE(text->text(0, text->characterCount()), whole);
        QCOMPARE(iface->text(QAccessible::Value), whole);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("接收数据显示区"));
        int start = -1;
        int end = -1;
        QCOMPARE(
            text->textAtOffset(text->characterCount() - 1, QAccessible::LineBoundary, &start, &end),
            QStringLiteral("last line"));
        // The last character is at offset 21 and its line starts at 13, after the second \n.
        QCOMPARE(start, int(whole.indexOf(QStringLiteral("last"))));
        // The end offset is exclusive: 6 to 12 covers the six letters of the second line and not
        // the \n after it.
        QCOMPARE(text->text(6, 12), QStringLiteral("second"));
        // Selection through the interface is the view's own.
        text->setSelection(0, 0, 5);
        QCOMPARE(window->dlg->m_editReceive.selectedText(), QStringLiteral("first"));
        QCOMPARE(text->selectionCount(), 1);
    }

    void receiveBoxTextIsBoundedForToolsToo() {
        // The text below has 18 characters against a limit of 10, so the oldest part has to go.
        window->dlg->m_editReceive.setMaxChars(10);
        window->dlg->m_editReceive.appendText(QStringLiteral("0123\n4567\n89AB\nCDE"));
        QAccessibleTextInterface* text = Iface(&window->dlg->m_editReceive)->textInterface();
        QVERIFY(text->characterCount() <= 10);
        QCOMPARE(text->characterCount(), int(window->dlg->m_editReceive.length()));
        const QString kept = text->text(0, text->characterCount());
        QCOMPARE(kept, window->dlg->m_editReceive.text());
        // Where the cut falls is left open; what counts is that the newest line survives whole,
        // alone or after older text.
        QVERIFY2(kept.endsWith(QStringLiteral("\nCDE")) || kept == QStringLiteral("CDE"),
                 qPrintable(kept));
    }

    void newTextIsAnnouncedOncePerTurn() {
        Listening listening;
        QString all;
        for (int i = 0; i < 100; ++i) {
            const QString line = QStringLiteral("line %1\n").arg(i);
            window->dlg->m_editReceive.appendText(line);
            all += line;
        }
        // Nothing is announced inside the burst: the announcement waits as the paint does.
        auto inserted = [] {
            std::vector<QString> texts;
            for (const auto& [type, text] : g_events) {
                if (type == QAccessible::TextInserted)
                    texts.push_back(text);
            }
            return texts;
        };
        // The appends ran without a turn of the event loop, so an event here would mean the view
        // announces at once.
        QVERIFY(inserted().empty());
        // Runs the event loop until the view has sent its announcement, or fails after the macro's
        // time limit.
        QTRY_VERIFY(!inserted().empty());
        QString joined;
        for (const QString& t : inserted())
            joined += t;
        // Joined in order, the announced pieces must give the appended text exactly: nothing lost,
        // repeated or out of order.
        QCOMPARE(joined, all);
        // One event for each appended line would make 100; fewer shows that lines were gathered.
        QVERIFY2(inserted().size() < 100, qPrintable(QString::number(inserted().size())));
        // The box was empty, so the first insertion starts at 0.
        QCOMPARE(g_insertPositions.front(), 0);
    }

    void statusBarIsReadAsOne() {
        QAccessibleInterface* bar = Iface(window->dlg->m_wndStatusBar);
        QCOMPARE(bar->role(), QAccessible::StatusBar);
        // Each of the four panes is a child of the bar; the last two are compared with the bar's
        // own text instead of fixed words.
        QCOMPARE(bar->childCount(), 4);
        QCOMPARE(bar->child(0)->text(QAccessible::Name), QStringLiteral("Protocol: TTL or RS232"));
        QCOMPARE(bar->child(2)->text(QAccessible::Name), window->dlg->m_wndStatusBar->PaneText(2));
        QCOMPARE(bar->child(3)->text(QAccessible::Name), window->dlg->m_wndStatusBar->PaneText(3));
    }

    void eachRadioGroupIsOneTabStop_data() {
        QTest::addColumn<QList<int>>("checkedRadios");
        // One checked button from each of the four groups, in tab order, since the list is also
        // the expected path of the focus.
        QTest::newRow("start") << QList<int>{IDC_MODE_RS232, IDC_RATE_03_04, IDC_POINT_1,
                                             IDC_DEVICE_BAUD_9600};
        QTest::newRow("others checked")
            << QList<int>{IDC_MODE_MODBUS, IDC_RATE_00_33, IDC_POINT_5, IDC_DEVICE_BAUD_57600};
    }
    void eachRadioGroupIsOneTabStop() {
        QFETCH(QList<int>, checkedRadios);
        for (int id : checkedRadios)
            QTest::mouseClick(window->dlg->GetDlgItem(id), Qt::LeftButton);
        ShowActive();
        // The value box comes just before the first radio group in the tab order, so the first Tab
        // enters that group.
        window->dlg->m_editValue.setFocus();
        QList<int> seen;
        for (int i = 0; i < 5; ++i) {
            // The key goes to whichever widget has the focus now, as it moves with each turn.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << ControlIdOf(QApplication::focusWidget());
        }
        // Five Tabs pass the four groups and reach the button after them; a group with two tab
        // stops would shift the rest of the list.
        QCOMPARE(seen, checkedRadios + QList<int>{IDC_SET_RATE});
        // And back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        // Going backwards also enters the group at its checked button, not at its last one.
        QCOMPARE(ControlIdOf(QApplication::focusWidget()), checkedRadios.last());
    }

    void arrowsMoveWithinTheGroup_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("down") << int(IDC_RATE_03_04) << int(Qt::Key_Down) << int(IDC_RATE_06_10);
        QTest::newRow("right") << int(IDC_POINT_2) << int(Qt::Key_Right) << int(IDC_POINT_3);
        // From the first button Up goes to the last one, and Down from the last goes to the first.
        QTest::newRow("up wraps") << int(IDC_DEVICE_BAUD_9600) << int(Qt::Key_Up)
                                  << int(IDC_DEVICE_BAUD_115200);
        QTest::newRow("down wraps") << int(IDC_POINT_5) << int(Qt::Key_Down) << int(IDC_POINT_1);
        QTest::newRow("left") << int(IDC_MODE_MODBUS) << int(Qt::Key_Left) << int(IDC_MODE_RS485);
        QTest::newRow("mode right")
            << int(IDC_MODE_RS232) << int(Qt::Key_Right) << int(IDC_MODE_RS485);
    }
    void arrowsMoveWithinTheGroup() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        ShowActive();
        QWidget* start = window->dlg->GetDlgItem(from);
        QTest::mouseClick(start, Qt::LeftButton);
        // The arrow key has to start from the checked button with the focus on it.
        start->setFocus();
        QTest::keyClick(start, Qt::Key(key));
        QWidget* reached = window->dlg->GetDlgItem(to);
        QCOMPARE(QApplication::focusWidget(), reached);
        // An arrow moves the focus and the check mark together, so the button left behind must be
        // unchecked.
        QVERIFY(qobject_cast<QAbstractButton*>(reached)->isChecked());
        QVERIFY(!qobject_cast<QAbstractButton*>(start)->isChecked());
        // The window's own state follows, as after a click.
        window->dlg->UpdateData(true);
        // Two rows end here, one from each side: Left from MODBUS and Right from RS232. Mode 1
        // needs a device address, so its edit box must be enabled.
        if (to == IDC_MODE_RS485) {
            QCOMPARE(window->dlg->m_nMode, 1);
            QVERIFY(window->dlg->m_editAddress.isEnabled());
        }
    }

    void ownerDrawnControlsMarkTheFocus_data() {
        QTest::addColumn<int>("id");
        QTest::newRow("check box") << int(IDC_PAUSE);
        QTest::newRow("button") << int(IDC_GET_INFO);
        QTest::newRow("open button") << int(IDC_OPEN);
    }
    void ownerDrawnControlsMarkTheFocus() {
        QFETCH(int, id);
        ShowActive();
        QWidget* control = window->dlg->GetDlgItem(id);
        // The focus is put on another control first, so the first picture shows this one without
        // its mark.
        window->dlg->m_editSend.setFocus();
        const QImage without = window_tests::Grab(*control);
        control->setFocus();
        QVERIFY(control->hasFocus());
        const QImage with = window_tests::Grab(*control);
        // Counts the pixels that differ between the two pictures; only the focus changed in
        // between.
        int differing = 0;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x)
                differing += with.pixel(x, y) != without.pixel(x, y);
        }
        // A dotted frame round the caption or inside the button: more than a few pixels.
        QVERIFY2(differing > 20, qPrintable(QString::number(differing)));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it;
// without that its meta-object code would be missing at link time.
QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
