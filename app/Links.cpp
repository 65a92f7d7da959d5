// What the window owns beyond the template, and what each of those may ask of it: the menu
// bar, the reply pane, the reading strip and its meter profiles, data keeping and the side
// windows, each through a link of its own.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include "app/TextBytes.h"
#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"
#include "app/VantoriTemplate.h"
#include "app/WindowMenus.h"
#include "dialogkit/MessageBox.h"
#include "dialogkit/StatusBar.h"
#include "keeping/DataKeeper.h"
#include "overview/OverviewModel.h"
#include "profileui/ProfileWindows.h"
#include "protocol/Address.h"
#include "protocol/LineSettings.h"
#include "reading/ReadingStrip.h"
#include "replies/ReplyPane.h"
#include "sidewindows/SideWindows.h"
#include "transactions/Poller.h"
#include "transactions/RegisterPanel.h"
#include "transactions/TransactionWindow.h"

namespace vantori_app {

void CVantoriDlg::MakeKeeper() {
    keeping::KeeperLink link;
    link.portOpen = [this] { return m_bPortOpen; };
    link.shownText = [this] { return m_editReceive.text(); };
    link.hexSend = [this] { return m_chkHexSend.m_bChecked; };
    link.loadSendText = [this](const QString& text, bool hex) {
        // Hexadecimal text is sent as the bytes it spells.
        if (hex && !m_chkHexSend.m_bChecked) {
            m_chkHexSend.m_bChecked = true;
            m_chkHexSend.update();
        }
        m_strSendData = text;
        m_editSend.setPlainText(text);
    };
    link.caption = [this] { return tr(kWindowCaption); };
    m_keeper = std::make_unique<keeping::DataKeeper>(std::move(link), this);
}

void CVantoriDlg::MakeReadingStrip() {
    m_reading = new reading::ReadingStrip(
        [](const vantori::Transaction& t) { return sidewindows::SideWindows::RequestCaption(t); },
        this);
    SetBottomStrip(m_reading);
}

void CVantoriDlg::MakeProfiles() {
    profileui::ProfileLink link;
    link.apply = [this](const vantori::MeterProfile& profile) { m_reading->SetProfile(profile); };
    link.inForce = [this]() -> const vantori::MeterProfile& { return m_reading->Profile(); };
    link.lastReply = [this] { return m_reading->LastTransaction(); };
    m_profiles = std::make_unique<profileui::ProfileWindows>(std::move(link), this);
    m_profiles->ApplyStored();
}

void CVantoriDlg::MakeSideWindows() {
    sidewindows::SideLink link;
    link.transactions.portOpen = [this] { return m_bPortOpen; };
    link.transactions.port = &m_session;
    link.transactions.language = [this] { return m_language; };
    link.transactions.mode = [this] { return Mode(); };
    link.transactions.portName = [this] { return m_serial.Device(); };
    link.transactions.checkAddress = [this]() -> std::optional<uint8_t> {
        if (!ValidateAddress())
            return std::nullopt;
        return m_byAddress;
    };
    link.transactions.sendCommand = [this](vantori::Command c) { return SendPolledCommand(c); };
    link.transactions.sendFrame = [this](const std::vector<uint8_t>& frame) { SendFrame(frame); };
    link.transactions.applySettings = [this](const vantori::ReadBackSettings& s) {
        return ApplyReadBackSettings(s);
    };
    // The strip's own profile, which its SetProfile replaces in place: the poller compares it.
    link.transactions.profile = [this]() -> const vantori::MeterProfile& {
        return m_reading->Profile();
    };
    link.port = &m_session;
    link.discoveryOutcome = [this](const QString& text) { m_reading->ShowOutcome(text); };
    link.useSetting = [this](const vantori::DiscoveryFind& find) { UseDiscoveredSetting(find); };
    link.likelyAddress = [this] { return LikelyAddress(); };
    link.language = [this] { return m_language; };
    link.overview.mainName = [this] { return m_serial.Device(); };
    link.overview.mainOpen = [this] { return m_bPortOpen; };
    link.overview.mainLine = [this] {
        UpdateData(true);
        return std::pair(vantori::LineSpeedByIndex(m_cboBaud.currentIndex()),
                         vantori::ParityByIndex(m_cboParity.currentIndex()));
    };
    link.overview.mainMode = [this] { return Mode(); };
    link.overview.searchFinds = [this] {
        return m_search.IsScanning() ? std::vector<uint8_t>() : m_replies->SearchAnswered();
    };
    link.overview.profile = [this]() -> const vantori::MeterProfile& {
        return m_reading->Profile();
    };
    m_side = std::make_unique<sidewindows::SideWindows>(std::move(link), this);
}

void CVantoriDlg::MakeReplyPane() {
    replies::PaneLink link;
    link.mode = [this] { return Mode(); };
    link.searching = [this] { return m_search.IsScanning(); };
    link.showInPane = [this](const QString& text) {
        if (!m_wndStatusBar)
            return false;
        // Painted with the window's next paint (a reply's verdict comes with its text and
        // counts), not in a paint of its own.
        m_wndStatusBar->SetPaneText(0, text, false);
        return true;
    };
    link.restorePane = [this] { ShowProtocolStatus(); };
    link.addressMoved = [this](vantori::InterfaceMode mode, uint8_t moved) {
        // The meter now listens at the new address: the next command must go there.
        m_byAddress = moved;
        m_strAddress = FromAscii(vantori::FormatDeviceAddress(mode, moved));
        m_editAddress.setText(m_strAddress);
    };
    link.judged = [this](const vantori::Transaction& t) { m_side->Log(t); };
    link.answered = [this](const vantori::Transaction& t) {
        m_reading->Show(t, m_serial.Device(), m_language);
        HintHexAddress(t);
    };
    link.searchEnded = [this](const QString& outcome) { m_reading->ShowOutcome(outcome); };
    link.language = [this] { return m_language; };
    m_replies = std::make_unique<replies::ReplyPane>(std::move(link), m_session, this);
}

void CVantoriDlg::MakeMenus() {
    MenuLink link;
    link.sendButton = &m_btnSend;
    link.getInfoButton = &m_btnGetInfo;
    link.chooseLanguage = [this](vantori::Language language) { ChooseLanguage(language); };
    link.language = [this] { return m_language; };
    link.timestamps = [this](bool on) { SetTimestamps(on); };
    link.showSent = [this](bool on) { m_receiveFormatter.Stamper().SetMarks(on); };
    m_menus = std::make_unique<WindowMenus>(std::move(link), this);
    // The entries in the order the menus show them.
    m_keeper->AddMenuEntries(m_menus->FileMenu());
    m_menus->AddExit();
    m_side->AddTransactionsEntry(m_menus->ViewMenu());
    m_side->AddOverviewEntry(m_menus->ViewMenu());
    m_menus->AddReceiveOptions();
    m_menus->AddSendEntries();
    m_side->AddDiscoveryEntry(m_menus->ToolsMenu());
    m_profiles->AddMenuEntry(m_menus->ToolsMenu());
    m_replies->AddTimeoutMenu(m_menus->ToolsMenu());
    m_menus->AddLanguagesAndHelp();
    m_menus->Retranslate();
    m_keeper->Retranslate();
    SetMenuBar(m_menus->Bar());
}

void CVantoriDlg::SetTimestamps(bool on) {
    m_receiveFormatter.Stamper().SetTimestamps(on);
}

void CVantoriDlg::ChooseLanguage(vantori::Language language) {
    StoreLanguage(language);
    SetLanguage(language);
}

QMenu* CVantoriDlg::CreateReceiveContextMenu() {
    return m_editReceive.CreateFullContextMenu();
}

void CVantoriDlg::AddReceiveContextEntries(QMenu* menu) {
    // The window's own actions: the same state, shortcuts and texts as in the menu bar.
    menu->addSeparator();
    menu->addAction(m_menus->TimestampsAction());
    menu->addAction(m_keeper->SaveDataAction());
    QAction* clear = menu->addAction(tr("清除显示"));
    connect(clear, &QAction::triggered, this, &CVantoriDlg::OnBnClickedClearDisplay);
}

void CVantoriDlg::OnOK() {
    // Enter in a box that does not take it must not close the window: the port, the received
    // text and everything typed would go with it. The close box and 文件 → 退出 close.
}

void CVantoriDlg::OnCancel() {
    // Esc closes menus, pop-ups and dialogs, which take it first; the main window stays.
}

QStringList CVantoriDlg::RunningWork() const {
    QStringList running;
    if (m_keeper->Capturing())
        running << tr("记录接收数据到 %1").arg(QFileInfo(m_keeper->CapturePath()).fileName());
    if (const transactions::Poller* poller = m_side->TransactionPoller();
        poller && poller->Running()) {
        running << tr("轮询“%1”").arg(sidewindows::SideWindows::CommandCaption(poller->Command()));
    }
    if (const transactions::TransactionWindow* log = m_side->TransactionsWindow();
        log && log->Registers() && log->Registers()->PollCheck()->isChecked()) {
        running << tr("轮询寄存器表");
    }
    if (m_side->Overview().Running())
        running << tr("仪表总览的轮询");
    return running;
}

void CVantoriDlg::OnClose() {
    // Work that outlasts a click ends with the window: the user says so first, or keeps it.
    const QStringList running = RunningWork();
    if (!running.isEmpty()) {
        const QString text = tr("正在进行：\n%1\n\n退出将停止以上工作。确定退出吗？")
                                 .arg(QStringLiteral("· ") + running.join(QStringLiteral("\n· ")));
        if (dialogkit::MessageBox(this, text, {}, dialogkit::MbButtons::OkCancel,
                                  dialogkit::MbIcon::Question) != dialogkit::kIdOk) {
            return;
        }
    }
    m_keeper->StopCapture();  // flushed and closed before the window goes
    if (transactions::Poller* poller = m_side->TransactionPoller(); poller && poller->Running())
        poller->Stop(tr("窗口已关闭，轮询已停止"));
    if (const transactions::TransactionWindow* log = m_side->TransactionsWindow();
        log && log->Registers()) {
        log->Registers()->PollCheck()->setChecked(false);
    }
    m_side->Overview().Stop();
    EndDialog(QDialog::Rejected);
}

}  // namespace vantori_app
