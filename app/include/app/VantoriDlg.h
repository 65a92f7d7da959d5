// CVantoriDlg: the main window and holder of all state. Its member functions are split by
// concern: app/ (state, start-up, data exchange, message map, timers, closing),
// terminal/ (status bar, port list and connection, receive and send paths) and
// instrument/ (frame sending, command buttons, interface mode and address, search).
#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/ControlIds.h"
#include "capture/CaptureWriter.h"
#include "capture/RawHistory.h"
#include "controls/GuiButton.h"
#include "controls/GuiCheckBox.h"
#include "controls/GuiEdit.h"
#include "controls/GuiReceiveView.h"
#include "dialogkit/Dialog.h"
#include "dialogkit/StatusBar.h"
#include "protocol/AddressSearch.h"
#include "protocol/CommandSet.h"
#include "protocol/Discovery.h"
#include "protocol/Frame.h"
#include "protocol/InterfaceMode.h"
#include "protocol/LineEnding.h"
#include "protocol/ReplyRecognizer.h"
#include "protocol/TransactionTracker.h"
#include "serial/SerialLine.h"
#include "terminal/PacedWriter.h"
#include "terminal/ReceiveFormatter.h"
#include "transactions/WindowLink.h"

class QAction;
class QMenu;
class QMenuBar;

namespace discovery {
class DiscoveryDialog;
class DiscoveryRunner;
}  // namespace discovery
namespace transactions {
class Poller;
class TransactionModel;
class TransactionWindow;
}  // namespace transactions

namespace vantori_app {

// The language setting's text ("zh", "en") and back; nullopt for any other text.
QString LanguageCode(vantori::Language language);
std::optional<vantori::Language> LanguageFromCode(const QString& code);
// The language chosen in the 语言 menu, remembered in the user's settings; Chinese when none
// was chosen (whatever the locale).
vantori::Language StoredLanguage();
void StoreLanguage(vantori::Language language);

// The reply timeouts 工具 → 应答超时 offers, in milliseconds.
inline constexpr int kReplyTimeoutChoicesMs[] = {100, 200, 500, 1000, 2000, 5000};
// The stored reply timeout; 1000 ms when none is stored or the stored one is no choice.
int StoredReplyTimeoutMs();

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
    void EnumeratePorts();
    void ApplyLineSettings();
    void AppendReceiveText(const QString& text);
    void SendEditText();
    void SendVarnoFrame(const std::vector<uint8_t>& body);
    void SendModbusFrame(const std::vector<uint8_t>& request);
    bool ValidateAddress();
    void ScanStep();  // the TIMER_SCAN branch of OnTimer

    // ---- menu bar (app/MenuBar.cpp) ----
    // The menus later work adds its entries to; each exists from construction on. An entry
    // added before Create() shows a menu that was hidden for being empty.
    QMenu* FileMenu() const { return m_menuFile; }
    QMenu* ViewMenu() const { return m_menuView; }
    QMenu* ToolsMenu() const { return m_menuTools; }
    QMenu* LanguageMenu() const { return m_menuLanguage; }
    QMenu* HelpMenu() const { return m_menuHelp; }
    QAction* ExitAction() const { return m_actExit; }
    QAction* AboutAction() const { return m_actAbout; }
    QAction* SendAction() const { return m_actSend; }        // Ctrl+Return
    QAction* GetInfoAction() const { return m_actGetInfo; }  // F5
    // 工具 → 应答超时 and its entry for `ms` (nullptr when `ms` is no choice).
    QMenu* ReplyTimeoutMenu() const { return m_menuReplyTimeout; }
    QAction* ReplyTimeoutAction(int ms) const;
    // 查看 → 通信记录 (Ctrl+T), the window it opens (nullptr until first opened), and the log.
    QAction* TransactionsAction() const { return m_actTransactions; }
    void OpenTransactions();
    transactions::TransactionWindow* TransactionsWindow() const { return m_transactionWindow; }
    transactions::TransactionModel* TransactionLogModel() const { return m_transactionModel; }
    // The transaction window's poll loop (made with the log, so it outlives the window).
    transactions::Poller* TransactionPoller() const { return m_poller; }
    // A meter command's name as the window's button (or group) calls it.
    static QString CommandCaption(vantori::Command command);
    // 工具 → 设备发现…, and the dialog it opens (nullptr until first opened).
    QAction* DiscoverAction() const { return m_actDiscover; }
    void OpenDiscovery();
    discovery::DiscoveryDialog* DiscoveryWindow() const { return m_discoveryDialog; }
    QAction* LanguageAction(vantori::Language language) const {
        return language == vantori::Language::English ? m_actEnglish : m_actChinese;
    }
    // The 帮助 → 关于 text: name and version, the licence line, the Qt version in use.
    QString AboutText() const;
    // The language the window shows.
    vantori::Language Language() const { return m_language; }
    // Shows the window in `language` (Qt's translators and every text of the window) without
    // changing any state; the setting is not changed.
    void SetLanguage(vantori::Language language);

    // ---- keeping data: save, load, capture (terminal/DataFiles.cpp, terminal/Capture.cpp) ----
    // 文件 → 保存数据… (Ctrl+S), also label 1018 and the receive box's menu: the receive
    // box's text in UTF-8, or the raw bytes received since the last clear or opening.
    QAction* SaveDataAction() const { return m_actSaveData; }
    void SaveData();
    // 文件 → 文件载入… (Ctrl+O), also label 1027: a file into the send box.
    QAction* LoadFileAction() const { return m_actLoadFile; }
    void LoadFile();
    // The largest file LoadFile takes.
    static constexpr qint64 kMaxLoadBytes = 1024 * 1024;
    // 文件 → 开始记录… / 停止记录: every received byte to a file as it arrives.
    QAction* StartCaptureAction() const { return m_actStartCapture; }
    QAction* StopCaptureAction() const { return m_actStopCapture; }
    void StartCapture();
    void StopCapture();
    bool Capturing() const { return m_captureWriter.Running(); }
    // The capture's frame timer: it runs only while bytes wait to be written or shown.
    bool CaptureFramesRunning() const { return m_captureFrame.isActive(); }
    // Received bytes since the last clear or opening, within 64 MiB.
    capture::RawHistory m_rawHistory;
    capture::CaptureWriter m_captureWriter;

    // ---- how received and sent data show (terminal/ReceiveOptions.cpp) ----
    // 查看 → 时间戳, 查看 → 显示发送数据, 查看 → 发送行尾 (remembered).
    QAction* TimestampsAction() const { return m_actTimestamps; }
    QAction* ShowSentAction() const { return m_actShowSent; }
    QAction* LineEndingAction(vantori::LineEnding ending) const;
    vantori::LineEnding SendLineEnding() const { return m_lineEnding; }
    // The receive box's context menu with the window's entries; the caller owns it.
    QMenu* CreateReceiveContextMenu();

    // A device given on the command line (--port): listed and selected by EnumeratePorts.
    // Call before the window is created.
    void SetCommandLinePort(const QString& device) { m_strExtraPort = device; }

    // ---- state: the port and the status bar ----
    vantori::SerialLine m_serial;
    dialogkit::StatusBar* m_wndStatusBar = nullptr;  // null when it could not be created

    // ---- controls bound to members, in binding order ----
    QComboBox m_cboPort;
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
    bool m_bWriteFailureReported = false;  // a failed write is reported once per opening
    QString m_strExtraPort;                // --port
    ReceiveFormatter m_receiveFormatter;
    uint32_t m_nTxBytes = 0;           // wraps at 2^32
    uint32_t m_nRxBytes = 0;           // wraps at 2^32
    QTimer m_counterRefresh;           // the deferred write of ShowByteCountersSoon
    QElapsedTimer m_counterShown;      // since panes 2 and 3 were last written
    bool m_countersWithFrame = false;  // written when the receive box paints its next frame
    uint8_t m_byAddress = 0;
    // Reply buffer, its count and flags (m_pRxBuf, m_byRxLen, m_bSyncSeen, m_bInFrame,
    // m_byReplyLen) live in the recognizer; m_bScanning and m_byScanAddr in the search.
    vantori::ReplyRecognizer m_recognizer;
    vantori::AddressSearch m_search;

    // ---- replies judged (instrument/Replies.cpp) ----
    // Every frame that leaves and every byte that arrives, paired and judged beside the
    // recognizer; it changes nothing the recognizer or the search do.
    vantori::TransactionTracker m_tracker;
    QElapsedTimer m_trackerClock;
    QTimer m_trackerTick;                   // timeouts and silences while a reply is awaited
    QTimer m_verdictShown;                  // gives pane 0 back to the protocol after a verdict
    QString m_strLastVerdict;               // the last verdict's words, as pane 0 showed them
    std::vector<uint8_t> m_searchAnswered;  // addresses that answered during the search
    static constexpr int kVerdictShownMs = 3000;
    QMenu* m_menuReplyTimeout = nullptr;  // 工具 → 应答超时: one checkable entry per choice

    // ---- discovery (instrument/Discover.cpp); made when 工具 → 设备发现… is first chosen ----
    QAction* m_actDiscover = nullptr;
    discovery::DiscoveryRunner* m_discoveryRunner = nullptr;
    discovery::DiscoveryDialog* m_discoveryDialog = nullptr;

    // ---- transaction log (instrument/Transactions.cpp); the window is made when first opened
    QAction* m_actTransactions = nullptr;
    transactions::TransactionModel* m_transactionModel = nullptr;
    transactions::TransactionWindow* m_transactionWindow = nullptr;
    transactions::Poller* m_poller = nullptr;
    transactions::WindowLink m_transactionLink;  // what the transaction window may ask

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

  private:
    void BindControls();
    QMenuBar* CreateMenuBar();
    void AddFileMenuEntries();
    void AddToolsMenuEntries();
    void AddLanguageMenuEntries();
    void AddHelpMenuEntries();
    void RetranslateMenus();
    void HideEmptyMenus();
    // The 语言 menu: remembers the choice, then shows it.
    void ChooseLanguage(vantori::Language language);
    QString LicenceLine() const;
    void ShowAbout();

    QMenu* m_menuFile = nullptr;
    QMenu* m_menuView = nullptr;
    QMenu* m_menuTools = nullptr;
    QMenu* m_menuLanguage = nullptr;
    QMenu* m_menuHelp = nullptr;
    QAction* m_actExit = nullptr;
    QAction* m_actSend = nullptr;
    QAction* m_actGetInfo = nullptr;
    QAction* m_actChinese = nullptr;
    QAction* m_actEnglish = nullptr;
    QAction* m_actAbout = nullptr;
    vantori::Language m_language = vantori::Language::Chinese;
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

    // ---- terminal/ ----
    void AddDataFileMenuEntries();
    void RetranslateDataFileMenuEntries();
    void AddReceiveOptionMenuEntries();
    void RetranslateReceiveOptionMenuEntries();
    void AddReceiveContextEntries(QMenu* menu);
    void SetTimestamps(bool on);
    void SetShowSent(bool on);
    void SetLineEnding(vantori::LineEnding ending);
    // The hex send text's characters the parse left: said in pane 0 for a few seconds.
    void ShowIgnoredHex(const std::string& text, size_t from, size_t count);
    // Once per frame while a capture runs: gathered bytes to the writer, its size in the
    // window's title, a failure ends the capture and is told once.
    void OnCaptureFrame();
    // Bytes went to the capture: its frames run until they are written.
    void CaptureSoon();
    void ShowCaptureInTitle();
    // Milliseconds since the epoch, the arrival and sending time of bytes.
    static qint64 WallClockMs();
    QAction* m_actSaveData = nullptr;
    QAction* m_actLoadFile = nullptr;
    QAction* m_actStartCapture = nullptr;
    QAction* m_actStopCapture = nullptr;
    QAction* m_actTimestamps = nullptr;
    QAction* m_actShowSent = nullptr;
    QMenu* m_menuLineEnding = nullptr;
    QAction* m_actLineEndings[4] = {};
    vantori::LineEnding m_lineEnding = vantori::LineEnding::None;
    bool m_bShowSent = false;
    QTimer m_captureFrame;
    QElapsedTimer m_captureTitleShown;
    uint64_t m_captureShownSize = UINT64_MAX;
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
    // bytes go out by timer, in order).
    void WritePort(std::span<const uint8_t> bytes);
    // Hands bytes to the port at once; TX counts what the port accepted, a failure is
    // reported once. Returns the count accepted, negative for none.
    qint64 WriteToPort(std::span<const uint8_t> bytes);
    PacedWriter m_writer{[this](std::span<const uint8_t> bytes) { return WriteToPort(bytes); },
                         [this] { ShowByteCounters(); }};

    // ---- instrument/ ----
    // The tracker's time: microseconds since the window was made.
    vantori::TrackerTime TrackerNow() const;
    // A write that reached the port: a whole request frame of the mode starts a transaction.
    void TrackSent(std::span<const uint8_t> bytes);
    // Received bytes go to the tracker with their arrival time.
    void TrackReceived(std::span<const uint8_t> bytes);
    // Timer: timeouts and silences, then what they decided.
    void OnTrackerTick();
    // Shows each judged transaction and acts on what it tells.
    void TakeTransactions();
    // Pane 0 says how the search ended: which addresses answered, or that none did.
    void ShowSearchOutcome();
    // 工具 → 应答超时: how long a request waits for the first byte of its reply, chosen from
    // kReplyTimeoutChoicesMs, remembered, and in force from the stored choice at start.
    void AddReplyTimeoutMenu();
    void RetranslateReplyTimeoutMenu();
    void SetReplyTimeout(int ms);
    void AddDiscoveryMenuEntry();
    void AddTransactionsMenuEntry();
    void RetranslateTransactionsMenuEntry();
    // The transaction log and the side windows in the window's language.
    void RetranslateSideWindows();
    // Every judged transaction but bytes nobody asked for goes into the log.
    void LogTransaction(const vantori::Transaction& t);
    // ---- the transaction window's requests (instrument/TransactionLink.cpp) ----
    void MakeTransactionLink();
    std::vector<uint8_t> SendPolledCommand(vantori::Command command);
    QString ApplyReadBackSettings(const vantori::ReadBackSettings& settings);
    void RetranslateDiscoveryMenuEntry();
    // The window's line settings back and its held sends out, once a discovery has ended.
    void OnDiscoveryFinished();
    // 使用此设置: the mode, address, speed and parity of `find` in the window and on the line.
    void UseDiscoveredSetting(const vantori::DiscoveryFind& find);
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
};

}  // namespace vantori_app
