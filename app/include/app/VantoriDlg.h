// CVantoriDlg: the main window and holder of the terminal's and the instrument panel's state.
// Its member functions are split by concern: app/ (state, start-up, data exchange, message map,
// timers, closing), terminal/ (status bar, port list and connection, receive and send paths)
// and instrument/ (frame sending, command buttons, interface mode and address, search). What
// goes beyond the template lives in objects it owns, each reaching back through a link of its
// own: the menu bar (WindowMenus), the reply pane, data keeping and the side windows.
#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/ControlIds.h"
#include "controls/DropDownBox.h"
#include "controls/GuiButton.h"
#include "controls/GuiCheckBox.h"
#include "controls/GuiEdit.h"
#include "controls/GuiReceiveView.h"
#include "dialogkit/Dialog.h"
#include "protocol/AddressSearch.h"
#include "protocol/InterfaceMode.h"
#include "protocol/ReplyRecognizer.h"
#include "serial/SerialLine.h"
#include "session/PortSession.h"
#include "terminal/ReceiveFormatter.h"

class QMenu;

namespace dialogkit {
class StatusBar;
}
namespace keeping {
class DataKeeper;
}
namespace profileui {
class ProfileWindows;
}
namespace reading {
class ReadingStrip;
}
namespace replies {
class ReplyPane;
}
namespace sidewindows {
class SideWindows;
}
namespace vantori {
class PortWatch;
struct CommandParams;
struct DiscoveryFind;
struct Payload;
struct ReadBackSettings;
struct Transaction;
enum class Command;
enum class Language;
}  // namespace vantori

namespace vantori_app {

class WindowMenus;

class CVantoriDlg : public dialogkit::Dialog {
    Q_OBJECT
  public:
    // The window's template, no parent, every member at its initial value, icons loaded.
    CVantoriDlg();
    // Closes an open port; the fonts and the reply state go with the members.
    ~CVantoriDlg() override;

    // Stops cyclic sending (TIMER_CYCLIC_SEND) when it runs, then the dialog's own destruction.
    bool DestroyWindow() override;
    // The icon offered while the window is dragged minimised: m_hIcon.
    QIcon OnQueryDragIcon() const { return m_hIcon; }

    // ---- status bar (terminal/StatusBar.cpp); both do nothing when the bar is missing ----
    // Panes 0 and 1: protocol of m_nMode; "Port: " name, speed, " 8 ", parity, stop bits. The
    // name is the open device while the port is open, m_strPortName while it is closed.
    void ShowProtocolStatus();
    // Panes 2 and 3: "TX BYTES: %8u" and "RX BYTES: %8u".
    void ShowByteCounters();
    // ShowByteCounters for the receive path: at once, unless the panes were written less than
    // 40 ms ago; then once when those 40 ms end. The counters themselves stay exact.
    void ShowByteCountersSoon();

    // ---- message map: handlers ----
    void OnCbnSelchangePort();
    void OnCbnSelchangeLine();
    void OnBnClickedOpen();
    void OnBnClickedNewline();
    void OnBnClickedNoAction();  // the hex display box's: it does nothing
    void OnBnClickedPause();
    void OnBnClickedHexSend();
    void OnBnClickedCycleSend();
    void OnBnClickedSend();
    void OnBnClickedClearDisplay();
    void OnBnClickedClearSend();
    void OnSaveDataLabel();  // 保存数据, as 文件 → 保存数据…
    void OnLoadFileLabel();  // 文件载入, as 文件 → 文件载入…
    void OnBnClickedConnectDev();
    void OnBnClickedDisconnectDev();
    void OnBnClickedGetInfo();
    void OnBnClickedScanData();
    void OnBnClickedChangeAddr();
    void OnBnClickedSetRate();
    void OnBnClickedSetPoint();
    void OnBnClickedSetBaud();
    void OnBnClickedCustomCmd();
    void OnBnClickedModeRs232();
    void OnBnClickedModeAddressed();  // IDC_MODE_RS485 and IDC_MODE_MODBUS
    void OnBnClickedClearCount();
    void OnBnClickedSetRange();
    void OnBnClickedShowValue();
    // Up-down notifications: iDelta is -1 for the up arrow, +1 for the down arrow.
    void OnDeltaposAddress(int iDelta);
    void OnDeltaposNewAddress(int iDelta);
    void OnDeltaposValue(int iDelta);
    // The serial adapter's notification: the low word of wParam holds the events.
    long OnSerialNotify(uintptr_t wParam, intptr_t lParam);

    // The interface mode the radios chose (m_nMode as its type).
    vantori::InterfaceMode Mode() const { return static_cast<vantori::InterfaceMode>(m_nMode); }

    // ---- routines of the other concerns ----
    // The port list at start: the system's ports and --port's, the latter selected.
    void EnumeratePorts();
    // Reads the system's ports again into the port box while no port is open or opening (as
    // the list opens): new ones appear, unplugged ones go, the chosen or typed port stays.
    // Nothing happens while the list is open or the port is in use.
    void RefreshPorts();
    // RefreshPorts for TIMER_PORT_REFRESH: read on a worker thread, shown once back on the
    // window's thread if the port is still closed; one reading at a time.
    void RefreshPortsInBackground();
    void ApplyLineSettings();
    void AppendReceiveText(const QString& text);
    void SendEditText();
    void SendVarnoFrame(const std::vector<uint8_t>& body);
    void SendModbusFrame(const std::vector<uint8_t>& request);
    bool ValidateAddress();
    void ScanStep();  // the TIMER_SCAN branch of OnTimer

    // ---- what the window owns beyond the template ----
    // The menu bar with its own entries (文件 → 退出, 查看's receive options, 工具 → 发送, 语言,
    // 帮助 → 关于) and the menus the others add to.
    WindowMenus& Menus() const { return *m_menus; }
    // Replies judged, the verdict in pane 0, 工具 → 应答超时.
    replies::ReplyPane& Replies() const { return *m_replies; }
    reading::ReadingStrip& Reading() const { return *m_reading; }
    // 文件 → 保存数据…, 文件载入…, 开始记录… / 停止记录 (also labels IDC_SAVE_DATA and
    // IDC_LOAD_FILE).
    keeping::DataKeeper& Keeping() const { return *m_keeper; }
    // 查看 → 通信记录 and 工具 → 设备发现….
    sidewindows::SideWindows& Side() const { return *m_side; }
    // 工具 → 仪表配置…, and the profile chosen there applied to the reading strip at start.
    profileui::ProfileWindows& Profiles() const { return *m_profiles; }
    // The main port: its line, the window's paced sends and the tracker, and its leases.
    session::PortSession& Session() { return m_session; }

    // The receive box's context menu with the window's entries; the caller owns it.
    QMenu* CreateReceiveContextMenu();
    // The language the window shows.
    vantori::Language Language() const { return m_language; }
    // Shows the window in `language` (Qt's translators and every text of the window) without
    // changing any state; the setting is not changed.
    void SetLanguage(vantori::Language language);
    // A device given on the command line (--port): listed and selected by EnumeratePorts.
    // Call before the window is created.
    void SetCommandLinePort(const QString& device) { m_strExtraPort = device; }
    // Receive-box timestamps at line starts, as 查看 → 时间戳 switches them.
    void SetTimestamps(bool on);

    // ---- state: the port and the status bar ----
  private:
    // Owns the port: declared first, so it is made before and goes after all that uses it.
    session::PortSession m_session;

  public:
    // The port session's line: the one serial port object, living as long as the window.
    vantori::SerialLine& m_serial = m_session.Line();
    dialogkit::StatusBar* m_wndStatusBar = nullptr;  // null when it could not be created

    // ---- controls bound to members, in binding order ----
    controls::DropDownBox m_cboPort;
    QComboBox m_cboBaud;
    QComboBox m_cboParity;
    controls::CGuiButton m_btnOpen;
    controls::CGuiButton m_btnSend;
    controls::CGuiEdit m_editInterval;
    controls::CGuiReceiveView m_editReceive;
    controls::CGuiEdit m_editSend;
    QLabel m_staPortIcon;
    controls::CGuiCheckBox m_chkNewline;
    controls::CGuiCheckBox m_chkHexDisplay;
    controls::CGuiCheckBox m_chkPause;
    controls::CGuiCheckBox m_chkHexSend;
    controls::CGuiCheckBox m_chkCycleSend;
    controls::CGuiButton m_btnClearCount;
    controls::CGuiButton m_btnConnectDev;
    controls::CGuiButton m_btnDisconnectDev;
    controls::CGuiButton m_btnGetInfo;
    controls::CGuiButton m_btnScanData;
    controls::CGuiButton m_btnChangeAddr;
    controls::CGuiButton m_btnSetRange;
    controls::CGuiButton m_btnShowValue;
    controls::CGuiButton m_btnSetRate;
    controls::CGuiButton m_btnSetPoint;
    controls::CGuiButton m_btnSetBaud;
    controls::CGuiButton m_btnCustomCmd;
    controls::CGuiEdit m_editCustomCmd;
    QLineEdit m_editAddress;
    QLineEdit m_editNewAddress;
    QComboBox m_cboRange;
    QLineEdit m_editValue;

    // ---- values exchanged with controls, in exchange order ----
    QString m_strPortName;
    QString m_strSendData;
    uint32_t m_nSendInterval = 1000;  // milliseconds
    int m_nMode = static_cast<int>(vantori::InterfaceMode::MODE_RS232);
    int m_nRateIndex = 0;
    int m_nPointIndex = 0;
    int m_nBaudIndex = 0;
    QString m_strCustomCmd;
    QString m_strAddress;
    QString m_strNewAddress;
    int32_t m_nDisplayValue = 1000;

    // ---- state not exchanged with controls ----
    bool m_bPortOpen = false;
    bool m_bNewlineDisplay = false;  // OnInitDialog sets it
    bool m_bCycleSend = false;
    bool m_bCycleSending = false;
    uint32_t m_nTxBytes = 0;  // wraps at 2^32
    uint32_t m_nRxBytes = 0;  // wraps at 2^32
    uint8_t m_byAddress = 0;
    // Reply buffer, its count and flags (m_pRxBuf, m_byRxLen, m_bSyncSeen, m_bInFrame,
    // m_byReplyLen) live in the recognizer; m_bScanning and m_byScanAddr in the search.
    vantori::ReplyRecognizer m_recognizer;
    vantori::AddressSearch m_search;

    // ---- fonts (nullopt: neither the face nor its fallback exists; controls keep theirs) ----
    std::optional<QFont> m_fontButton;
    std::optional<QFont> m_fontData;
    std::optional<QFont> m_fontLabel;

    // ---- icons ----
    QIcon m_hIcon;        // 128, the window's icon
    QIcon m_hIconClosed;  // 129, port closed
    QIcon m_hIconOpen;    // 130, port open

  protected:
    void DoDataExchange(dialogkit::DataExchange& dx) override;
    // Enter and Esc never close the main window; the close box, Alt+F4 and 文件 → 退出 do.
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    bool OnInitDialog() override;
    void OnTimer(int nIDEvent) override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;
    void OnDeltaPos(int id, int delta) override;

    // Status bar creation (step 19 of OnInitDialog); false when the bar cannot be made.
    virtual bool CreateStatusBar();
    // Puts the reading strip between the template and the status bar.
    void PlaceReadingStrip();

  private:
    // ---- app/ ----
    void BindControls();
    // The owned objects and their links, and the menu bar in their order.
    void MakeMenus();
    void MakeReadingStrip();
    void MakeReplyPane();
    void MakeKeeper();
    void MakeSideWindows();
    void MakeProfiles();
    // The 语言 menu: remembers the choice, then shows it.
    void ChooseLanguage(vantori::Language language);
    void SetUpButton(controls::CGuiButton& button, const std::optional<QFont>& font,
                     const char* caption, const char* toolTip);
    // Shows tr(source) as the caption (or tooltip) of `w` and keeps `source`, so a change of
    // language shows the same text again in the new language. `source` is a literal.
    void SetCaption(QWidget* w, const char* source);
    void SetTip(QWidget* w, const char* source);
    // Every text of the window again, in the language now installed; no state changes.
    void Retranslate();
    void SetFontOn(int id, const std::optional<QFont>& font);
    // Accessible names of the boxes and lists: their labels, or a tooltip where none is beside.
    void NameDataBoxes();
    // Closes the port the window holds (the destructor's work when m_bPortOpen is set).
    void ClosePort();
    // What runs until stopped and would end with the window (a capture, a poll), in words;
    // empty when nothing does.
    QStringList RunningWork() const;

    // ---- terminal/ ----
    void AddReceiveContextEntries(QMenu* menu);
    // The hex send text's characters the parse left: said in pane 0 for a few seconds.
    void ShowIgnoredHex(const std::string& text, size_t from, size_t count);
    // Milliseconds since the epoch, the arrival and sending time of bytes.
    static qint64 WallClockMs();
    // Stops cyclic sending, closes the port and shows it closed: what the open button
    // (IDC_OPEN) does.
    void ClosePortFromUser();
    // The adapter lost the device: the window closes it as the button would and says so once.
    void OnPortLost(const QString& device, const QString& systemReason);
    // The end of an open: at once for a device, later for a network port.
    void OnOpenFinished(const QString& device, const vantori::SerialLine::OpenResult& result);
    // Ends a running cyclic sending: TIMER_CYCLIC_SEND stopped, caption "发送", send box enabled.
    void StopCycleSend();
    // TIMER_CYCLIC_SEND: sends the send box again unless the previous write is still on its way.
    void OnCyclicSendTick();
    // Writes to the open port, keeping the inter-frame gap after the previous write (held
    // bytes go out by timer, in order); held while the port is lent.
    void WritePort(std::span<const uint8_t> bytes);
    // The port session's signals, taken by the window (terminal/Session.cpp).
    void ConnectSession();
    // Bytes read from the port: kept, recognised, shown and counted.
    void OnReceived(std::span<const uint8_t> chunk);
    // The window's bytes handed to the port: TX counts what it accepted, a failure is
    // reported once.
    void OnWindowWrote(std::span<const uint8_t> bytes, qint64 accepted);
    // A lease ended: what the window sent meanwhile and had to drop is told.
    void OnPortReturned(session::Holder holder, const session::HeldSends& sends);
    // A send just submitted while a discovery or the overview holds the port: the reading
    // strip says it is held until the lease ends (or was dropped past the bound).
    void NoteHeldSend();
    // A MODBUS-RTU request to the address box's address got no reply while the box holds
    // decimal digits: the strip says the box is hexadecimal and what to type instead.
    void HintHexAddress(const vantori::Transaction& t);

    // ---- instrument/ ----
    // The transaction window's requests (instrument/TransactionLink.cpp).
    std::vector<uint8_t> SendPolledCommand(vantori::Command command);
    QString ApplyReadBackSettings(const vantori::ReadBackSettings& settings);
    // Discovery on the window's port (instrument/Discover.cpp): 使用此设置 and the address
    // tried first.
    void UseDiscoveredSetting(const vantori::DiscoveryFind& find);
    std::optional<uint8_t> LikelyAddress();
    void SendPayload(const vantori::Payload& payload);
    // Shows the frame in the send box and writes it when the port is open.
    void SendFrame(const std::vector<uint8_t>& frame);
    // The command in the mode in force, if it has a frame there.
    void SendCommand(vantori::Command command, const vantori::CommandParams& params);
    vantori::CommandParams AddressedParams(uint8_t code = 0) const;
    // The radios' common work: enabled boxes, the connect/disconnect captions, line
    // settings, status.
    void ApplyInterfaceMode();
    // The address boxes' tooltip and accessible description: the number base of the mode.
    void ShowAddressHints();
    // One spin step of an address box bound to `member`.
    void StepAddressBox(QString& member, int iDelta);

    // Shows `infos` and MergePortList's outcome in the port box, each item's tooltip saying
    // what its device says of itself.
    void FillPortBox(const QList<vantori::SerialLine::PortInfo>& infos, const QString& selected,
                     const QString& text);
    // No port open or opening and the list closed: a reading may be shown.
    bool PortListMayChange() const;
    // Shows a reading of the system's ports, keeping what the box shows.
    void ShowPortReading(const QList<vantori::SerialLine::PortInfo>& infos);
    // Each port item's tooltip from the last list read, in the language installed.
    void ShowPortTips();
    // The port box's own tooltip: the text it shows, with the details of the item it shows.
    void ShowPortBoxTip();

    // ---- state no template names ----
    bool m_bWriteFailureReported = false;  // a failed write is reported once per opening
    QString m_strExtraPort;                // --port
    QList<vantori::SerialLine::PortInfo> m_portInfos;  // the system's ports, last read
    bool m_bPortReading = false;                       // a background reading is under way
    // The system's notices of ports that come and go; while it hears them, the timer reads the
    // list only after a notice (m_bPortsChanged), not at every tick.
    vantori::PortWatch* m_portWatch = nullptr;
    bool m_bPortsChanged = false;
    ReceiveFormatter m_receiveFormatter;
    QTimer m_counterRefresh;           // the deferred write of ShowByteCountersSoon
    QElapsedTimer m_counterShown;      // since panes 2 and 3 were last written
    bool m_countersWithFrame = false;  // written when the receive box paints its next frame
    vantori::Language m_language;
    std::unique_ptr<WindowMenus> m_menus;
    std::unique_ptr<replies::ReplyPane> m_replies;
    std::unique_ptr<keeping::DataKeeper> m_keeper;
    std::unique_ptr<sidewindows::SideWindows> m_side;
    std::unique_ptr<profileui::ProfileWindows> m_profiles;
    reading::ReadingStrip* m_reading = nullptr;  // a child of the window
};

}  // namespace vantori_app
