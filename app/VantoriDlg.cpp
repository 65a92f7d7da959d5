/*
 * Turns events of the main window into calls on its handlers, and ties the window to its serial
 * line and helper objects. A click, list choice or spin step arrives as a control id, is looked up
 * in a table and runs the member function listed there; timer ticks go through a switch instead.
 * The constructor registers the controls and makes the connections before the window is created.
 * After that, DoDataExchange carries the field values between controls and members, in either
 * direction. Saving, loading and capture are passed on to m_keeper.
 */
#include "app/VantoriDlg.h"

#include <QMenu>

#include "app/VantoriTemplate.h"
#include "app/WindowMenus.h"
#include "controls/PointFont.h"
#include "dialogkit/DataExchange.h"
#include "keeping/DataKeeper.h"
#include "profileui/ProfileWindows.h"
#include "protocol/LineSettings.h"
#include "protocol/Settings.h"
#include "protocol/TransactionTracker.h"
#include "reading/ReadingStrip.h"
#include "replies/ReplyPane.h"
#include "sidewindows/SideWindows.h"

namespace vantori_app {

namespace {

// Runs while the base class is being initialised, before any member of the dialog exists, so it
// may use only constants and free functions. If no template font can be made, QFont() gives the
// application's default font, and the window's size then follows that font.
dialogkit::DialogSpec TemplateSpec() {
    // The template's font; dialog units are measured in it.
    const QFont font =
        controls::CreateTemplateFont(9, QStringLiteral("MS Shell Dlg"), QStringLiteral("宋体"))
            .value_or(QFont());
    return dialogkit::DialogSpec{kWindowCaption, kWindowCx, kWindowCy, font, kTemplate};
}

// A handler gets no id, so one that serves several controls, as OnBnClickedModeAddressed does for
// RS485 and MODBUS, must find out for itself which was pressed. A new button needs a line in the
// table below, or its click does nothing beyond clearing the note.
struct CommandEntry {
    int id;
    void (CVantoriDlg::*handler)();
};
// BN_CLICKED, in the order of the message map.
constexpr CommandEntry kCommandMap[] = {
    {IDC_OPEN, &CVantoriDlg::OnBnClickedOpen},
    {IDC_NEWLINE, &CVantoriDlg::OnBnClickedNewline},
    {IDC_HEX_DISPLAY, &CVantoriDlg::OnBnClickedNoAction},
    {IDC_PAUSE, &CVantoriDlg::OnBnClickedPause},
    {IDC_HEX_SEND, &CVantoriDlg::OnBnClickedHexSend},
    {IDC_CYCLE_SEND, &CVantoriDlg::OnBnClickedCycleSend},
    {IDC_SEND, &CVantoriDlg::OnBnClickedSend},
    {IDC_CLEAR_DISPLAY, &CVantoriDlg::OnBnClickedClearDisplay},
    {IDC_SAVE_DATA, &CVantoriDlg::OnSaveDataLabel},
    {IDC_LOAD_FILE, &CVantoriDlg::OnLoadFileLabel},
    {IDC_CLEAR_SEND, &CVantoriDlg::OnBnClickedClearSend},
    {IDC_CONNECT_DEV, &CVantoriDlg::OnBnClickedConnectDev},
    {IDC_DISCONNECT_DEV, &CVantoriDlg::OnBnClickedDisconnectDev},
    {IDC_GET_INFO, &CVantoriDlg::OnBnClickedGetInfo},
    {IDC_SCAN_DATA, &CVantoriDlg::OnBnClickedScanData},
    {IDC_CHANGE_ADDR, &CVantoriDlg::OnBnClickedChangeAddr},
    {IDC_SET_RATE, &CVantoriDlg::OnBnClickedSetRate},
    {IDC_SET_POINT, &CVantoriDlg::OnBnClickedSetPoint},
    {IDC_SET_BAUD, &CVantoriDlg::OnBnClickedSetBaud},
    {IDC_SEND_CUSTOM_CMD, &CVantoriDlg::OnBnClickedCustomCmd},
    {IDC_MODE_RS232, &CVantoriDlg::OnBnClickedModeRs232},
    {IDC_MODE_RS485, &CVantoriDlg::OnBnClickedModeAddressed},
    {IDC_MODE_MODBUS, &CVantoriDlg::OnBnClickedModeAddressed},
    {IDC_CLEAR_COUNT, &CVantoriDlg::OnBnClickedClearCount},
    {IDC_SET_RANGE, &CVantoriDlg::OnBnClickedSetRange},
    {IDC_SHOW_VALUE, &CVantoriDlg::OnBnClickedShowValue},
};
// CBN_SELCHANGE.
constexpr CommandEntry kSelChangeMap[] = {
    {IDC_PORT, &CVantoriDlg::OnCbnSelchangePort},
    {IDC_BAUD, &CVantoriDlg::OnCbnSelchangeLine},
    {IDC_PARITY, &CVantoriDlg::OnCbnSelchangeLine},
};
// Spin handlers need the direction and size of the step, so they have a table type of their own
// with an int parameter.
struct DeltaPosEntry {
    int id;
    void (CVantoriDlg::*handler)(int);
};
// UDN_DELTAPOS.
constexpr DeltaPosEntry kDeltaPosMap[] = {
    {IDC_ADDRESS_SPIN, &CVantoriDlg::OnDeltaposAddress},
    {IDC_NEW_ADDRESS_SPIN, &CVantoriDlg::OnDeltaposNewAddress},
    {IDC_VALUE_SPIN, &CVantoriDlg::OnDeltaposValue},
};

}  // namespace

// The helpers are made before any event can arrive: OnCommand and OnSelChange use m_reading, and
// ClosePort uses m_keeper, without a null check.
CVantoriDlg::CVantoriDlg()
    : dialogkit::Dialog(TemplateSpec()), m_language(vantori::Language::Chinese) {
    m_hIcon = QIcon(QString::fromUtf8(kIconApp));
    m_hIconClosed = QIcon(QString::fromUtf8(kIconClosed));
    m_hIconOpen = QIcon(QString::fromUtf8(kIconOpen));
    BindControls();
    MakeKeeper();
    MakeSideWindows();
    MakeReadingStrip();
    MakeProfiles();
    MakeReplyPane();
    MakeMenus();
    ConnectSession();
    // Packs both values into the one word that OnSerialNotify takes: events in the low 16 bits,
    // line errors above them. The shift binds tighter than the OR, so events 0x0001 with
    // lineErrors 0x0002 gives 0x00020001. Events must stay below 0x10000, or they would run into
    // the error bits.
    connect(&m_serial, &vantori::SerialLine::Notify, this,
            [this](quint32 events, quint32 lineErrors) {
                OnSerialNotify(events | lineErrors << 16, 0);
            });
    connect(&m_serial, &vantori::SerialLine::PortLost, this, &CVantoriDlg::OnPortLost);
    connect(&m_serial, &vantori::SerialLine::OpenFinished, this, &CVantoriDlg::OnOpenFinished);
    // Single shot: each start of the timer leads to one refresh of the counters, and it stays idle
    // until started again.
    m_counterRefresh.setSingleShot(true);
    connect(&m_counterRefresh, &QTimer::timeout, this, &CVantoriDlg::ShowByteCounters);
    // While m_countersWithFrame is set, the counters are redrawn together with the receive view's
    // frame, so both show the same moment.
    connect(&m_editReceive, &receiveview::CReceiveView::presentingFrame, this, [this] {
        if (m_countersWithFrame)
            ShowByteCounters();
    });
    connect(&m_editReceive, &controls::CGuiReceiveView::aboutToShowContextMenu, this,
            &CVantoriDlg::AddReceiveContextEntries);
}

CVantoriDlg::~CVantoriDlg() {
    // The owned objects go before the session: leases they give back tell the window nothing.
    m_session.disconnect(this);
    // Members are still alive in the destructor's body, so ClosePort can use m_keeper and m_serial
    // here.
    if (m_bPortOpen) {
        ClosePort();
    }
}

// Ties each template id to its member object. It runs in the constructor, so that the members are
// attached by the time OnInitDialog writes values, fonts and captions to them.
void CVantoriDlg::BindControls() {
    BindControl(IDC_PORT, &m_cboPort);
    BindControl(IDC_BAUD, &m_cboBaud);
    BindControl(IDC_PARITY, &m_cboParity);
    BindControl(IDC_OPEN, &m_btnOpen);
    BindControl(IDC_SEND, &m_btnSend);
    BindControl(IDC_INTERVAL, &m_editInterval);
    BindControl(IDC_RECEIVE, &m_editReceive);
    BindControl(IDC_SEND_DATA, &m_editSend);
    BindControl(IDC_PORT_ICON, &m_staPortIcon);
    BindControl(IDC_NEWLINE, &m_chkNewline);
    BindControl(IDC_HEX_DISPLAY, &m_chkHexDisplay);
    BindControl(IDC_PAUSE, &m_chkPause);
    BindControl(IDC_HEX_SEND, &m_chkHexSend);
    BindControl(IDC_CYCLE_SEND, &m_chkCycleSend);
    BindControl(IDC_CLEAR_COUNT, &m_btnClearCount);
    BindControl(IDC_CONNECT_DEV, &m_btnConnectDev);
    BindControl(IDC_DISCONNECT_DEV, &m_btnDisconnectDev);
    BindControl(IDC_GET_INFO, &m_btnGetInfo);
    BindControl(IDC_SCAN_DATA, &m_btnScanData);
    BindControl(IDC_CHANGE_ADDR, &m_btnChangeAddr);
    BindControl(IDC_SET_RANGE, &m_btnSetRange);
    BindControl(IDC_SHOW_VALUE, &m_btnShowValue);
    BindControl(IDC_SET_RATE, &m_btnSetRate);
    BindControl(IDC_SET_POINT, &m_btnSetPoint);
    BindControl(IDC_SET_BAUD, &m_btnSetBaud);
    BindControl(IDC_SEND_CUSTOM_CMD, &m_btnCustomCmd);
    BindControl(IDC_CUSTOM_CMD, &m_editCustomCmd);
    BindControl(IDC_ADDRESS, &m_editAddress);
    BindControl(IDC_NEW_ADDRESS, &m_editNewAddress);
    BindControl(IDC_RANGE, &m_cboRange);
    BindControl(IDC_VALUE, &m_editValue);

    // On Linux a user may type a device path (such as /dev/pts/3) that no system list shows.
    m_cboPort.setEditable(true);
    // By default an editable combo box adds typed text to its list on Enter; NoInsert keeps the
    // list to the ports put there by code.
    m_cboPort.setInsertPolicy(QComboBox::NoInsert);
    m_editInterval.SetSingleLine(/*digitsOnly=*/true);
    // The speed list shows the speeds its index selects.
    for (const int32_t speed : vantori::kLineSpeeds) {
        // Items go in the order of kLineSpeeds, so the list index is also the index of the speed.
        // OnInitDialog selects index 2, so the array needs at least three entries.
        m_cboBaud.addItem(QString::number(speed));
    }
    // Here too the order counts: OnInitDialog selects index 0 as the parity at start.
    for (const char* item : kParityItems) {
        m_cboParity.addItem(QString::fromLatin1(item));
    }
}

// One routine serves both directions: UpdateData(true) reads the controls into the members, and
// the start of the dialog writes the members out.
void CVantoriDlg::DoDataExchange(dialogkit::DataExchange& dx) {
    dx.Text(IDC_PORT, m_strPortName);
    dx.Text(IDC_SEND_DATA, m_strSendData);
    dx.Text(IDC_INTERVAL, m_nSendInterval);
    // The id is that of the group's first radio button, and the member holds the position counted
    // from it: 0 is the first button, 4 the fifth. Each MinMax follows the transfer of its own
    // member, so that it checks the value just read.
    dx.Radio(IDC_MODE_RS232, m_nMode);
    dx.MinMax(IDC_MODE_RS232, m_nMode, 0, 4);
    dx.Radio(IDC_RATE_03_04, m_nRateIndex);
    dx.MinMax(IDC_RATE_03_04, m_nRateIndex, 0, 4);
    dx.Radio(IDC_POINT_1, m_nPointIndex);
    dx.MinMax(IDC_POINT_1, m_nPointIndex, 0, 4);
    dx.Radio(IDC_DEVICE_BAUD_9600, m_nBaudIndex);
    dx.MinMax(IDC_DEVICE_BAUD_9600, m_nBaudIndex, 0, 4);
    dx.Text(IDC_CUSTOM_CMD, m_strCustomCmd);
    dx.Text(IDC_ADDRESS, m_strAddress);
    dx.Text(IDC_NEW_ADDRESS, m_strNewAddress);
    dx.Text(IDC_VALUE, m_nDisplayValue);
    dx.MinMax(IDC_VALUE, m_nDisplayValue, vantori::kDisplayValueMin, vantori::kDisplayValueMax);
}

// An id without an entry in the table falls through the loop and is ignored once the note is
// cleared.
void CVantoriDlg::OnCommand(int id) {
    // A remark on the last action stands until the user's next one: this.
    m_reading->ClearNote();
    for (const CommandEntry& entry : kCommandMap) {
        if (entry.id == id) {
            (this->*entry.handler)();
            return;
        }
    }
}

void CVantoriDlg::OnSelChange(int id) {
    m_reading->ClearNote();
    for (const CommandEntry& entry : kSelChangeMap) {
        if (entry.id == id) {
            (this->*entry.handler)();
            return;
        }
    }
}

// Unlike a click or a list choice, a spin step does not clear the note here.
void CVantoriDlg::OnDeltaPos(int id, int delta) {
    for (const DeltaPosEntry& entry : kDeltaPosMap) {
        if (entry.id == id) {
            (this->*entry.handler)(delta);
            return;
        }
    }
}

// Timers repeat until killed, so each case decides whether its timer goes on.
void CVantoriDlg::OnTimer(int nIDEvent) {
    switch (nIDEvent) {
        case TIMER_NEWLINE:
            // Killed first, which makes this timer fire once per start: one pause in the data
            // gives at most one line break.
            KillTimer(TIMER_NEWLINE);
            // While paused nothing is shown, so no line ends either.
            if (!m_chkPause.m_bChecked)
                AppendReceiveText(m_receiveFormatter.LineBreak());
            break;
        case TIMER_CYCLIC_SEND:
            OnCyclicSendTick();
            break;
        case TIMER_SCAN:
            ScanStep();
            break;
        case TIMER_PORT_REFRESH:
            RefreshPortsInBackground();
            break;
        // A timer id that no case knows is stopped at its first tick instead of firing on for
        // nothing.
        default:
            KillTimer(nIDEvent);
            break;
    }
}

// The send timer is stopped before the base class takes the window down, so no cyclic send starts
// during the teardown.
bool CVantoriDlg::DestroyWindow() {
    if (m_bCycleSending) {
        KillTimer(TIMER_CYCLIC_SEND);
    }
    return dialogkit::Dialog::DestroyWindow();
}

// Keeps IDC_HEX_DISPLAY in the table although its click needs no work here; OnCommand has already
// cleared the note.
void CVantoriDlg::OnBnClickedNoAction() {}

// The capture is ended while the line is still open, then the line is closed. The destructor uses
// this routine too, so it must not rely on the window still being on screen.
void CVantoriDlg::ClosePort() {
    m_keeper->StopCapture();
    m_serial.Close();
}

// Save and load are labels in the window, yet their clicks come through kCommandMap like those of
// the buttons.
void CVantoriDlg::OnSaveDataLabel() {
    m_keeper->SaveData();
}

void CVantoriDlg::OnLoadFileLabel() {
    m_keeper->LoadFile();
}

}  // namespace vantori_app
