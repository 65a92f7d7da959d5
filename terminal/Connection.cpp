// The port list, opening and closing the port, and its line settings.
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QSignalBlocker>
#include <QThreadPool>

#include "app/VantoriDlg.h"
#include "dialogkit/MessageBox.h"
#include "keeping/DataKeeper.h"
#include "protocol/LineSettings.h"
#include "protocol/NetPortName.h"
#include "serial/PortWatch.h"
#include "session/PortLossText.h"
#include "sidewindows/SideWindows.h"
#include "terminal/PortList.h"

namespace vantori_app {

void CVantoriDlg::EnumeratePorts() {
    if (!m_portWatch) {
        m_portWatch = new vantori::PortWatch(this);
        connect(m_portWatch, &vantori::PortWatch::changed, this,
                [this] { m_bPortsChanged = true; });
    }
    const QList<vantori::SerialLine::PortInfo> infos = vantori::SerialLine::AvailablePortInfos();
    // The list at start selects --port's device, else the first port.
    FillPortBox(infos, QString(), m_strExtraPort);
    connect(&m_cboPort, &controls::DropDownBox::aboutToShowPopup, this, &CVantoriDlg::RefreshPorts,
            Qt::UniqueConnection);
    SetTimer(TIMER_PORT_REFRESH, kPortRefreshMs);
    UpdateData(true);
}

void CVantoriDlg::RefreshPorts() {
    if (!PortListMayChange())
        return;
    ShowPortReading(vantori::SerialLine::AvailablePortInfos());
}

void CVantoriDlg::RefreshPortsInBackground() {
    // A reading walks the system's device tree (some 16 ms on a desktop with one serial
    // port): the timer's runs on a worker, so the window never pauses for it.
    if (m_bPortReading || !PortListMayChange())
        return;
    // Where the system tells of ports that come and go, an idle window reads nothing until it
    // does (the reading was most of what an idle window cost).
    if (!m_bPortsChanged && m_portWatch && m_portWatch->Watching() &&
        vantori::SerialLine::SystemListed())
        return;
    m_bPortsChanged = false;
    m_bPortReading = true;
    QPointer<CVantoriDlg> window(this);
    QThreadPool::globalInstance()->start([window] {
        QList<vantori::SerialLine::PortInfo> infos = vantori::SerialLine::AvailablePortInfos();
        // Back on the window's thread; the window may be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window, infos = std::move(infos)] {
                if (!window)
                    return;
                window->m_bPortReading = false;
                if (window->PortListMayChange())
                    window->ShowPortReading(infos);
            },
            Qt::QueuedConnection);
    });
}

bool CVantoriDlg::PortListMayChange() const {
    // Never while the line is in use, and not under an open list (its rows would move under
    // the pointer).
    return !m_bPortOpen && !m_serial.IsOpening() && !m_cboPort.view()->isVisible();
}

void CVantoriDlg::ShowPortReading(const QList<vantori::SerialLine::PortInfo>& infos) {
    const int index = m_cboPort.currentIndex();
    const QString text = m_cboPort.currentText();
    const QString selected = index >= 0 && m_cboPort.itemText(index) == text ? text : QString();
    FillPortBox(infos, selected, text);
    // No data exchange here: a timer never raises the boxes' validation messages.
    m_strPortName = m_cboPort.currentText();
}

void CVantoriDlg::FillPortBox(const QList<vantori::SerialLine::PortInfo>& infos,
                              const QString& selected, const QString& text) {
    QStringList listed;
    for (const vantori::SerialLine::PortInfo& info : infos)
        listed.append(info.name);
    const PortBoxContent content = MergePortList(listed, m_strExtraPort, selected, text);
    QStringList shown;
    for (int i = 0; i < m_cboPort.count(); ++i)
        shown.append(m_cboPort.itemText(i));
    // The box keeps its items sorted itself (its template's style), so only what it holds
    // counts, not the order they came in.
    if (QSet<QString>(shown.cbegin(), shown.cend()) !=
        QSet<QString>(content.names.cbegin(), content.names.cend())) {
        // The box's own signals are the user's choices: a refresh is none of them.
        const QSignalBlocker quiet(&m_cboPort);
        QLineEdit* editor = m_cboPort.lineEdit();
        const int cursor = editor ? editor->cursorPosition() : 0;
        m_cboPort.clear();
        for (const QString& name : content.names)
            AddString(&m_cboPort, name);
        if (content.current >= 0) {
            m_cboPort.setCurrentIndex(m_cboPort.findText(content.names[content.current]));
        } else {
            m_cboPort.setCurrentIndex(-1);
            m_cboPort.setEditText(text);
            if (editor)
                editor->setCursorPosition(cursor);
        }
    }
    m_portInfos = infos;
    ShowPortTips();
}

void CVantoriDlg::ShowPortTips() {
    for (int i = 0; i < m_cboPort.count(); ++i) {
        vantori::SerialLine::PortInfo info{m_cboPort.itemText(i), {}, {}, {}};
        for (const vantori::SerialLine::PortInfo& listed : m_portInfos) {
            if (listed.name == info.name)
                info = listed;
        }
        m_cboPort.setItemData(i, PortToolTip(info), Qt::ToolTipRole);
    }
    ShowPortBoxTip();
}

void CVantoriDlg::ShowPortBoxTip() {
    const int index = m_cboPort.findText(m_cboPort.currentText());
    m_cboPort.setToolTip(index >= 0 ? m_cboPort.itemData(index, Qt::ToolTipRole).toString()
                                    : m_cboPort.currentText());
}

void CVantoriDlg::OnBnClickedOpen() {
    UpdateData(true);
    if (m_bPortOpen) {
        ClosePortFromUser();
        return;
    }
    if (m_strPortName.isEmpty() || m_serial.IsOpening())
        return;
    // A network port may wait this long for its server (the user's settings, [network]).
    if (const int ms = QSettings().value(QStringLiteral("network/connect_timeout_ms")).toInt();
        ms > 0)
        m_serial.SetConnectTimeout(std::chrono::milliseconds(ms));
    const auto opened = m_serial.Open(m_strPortName);
    // The port list stands still while a port is in use.
    KillTimer(TIMER_PORT_REFRESH);
    if (opened.IsPending()) {
        // The window stays live while the server is looked up and connected.
        SetCaption(&m_btnOpen, QT_TR_NOOP("正在连接…"));
        m_btnOpen.setEnabled(false);
        return;
    }
    OnOpenFinished(m_strPortName, opened);
}

void CVantoriDlg::OnOpenFinished(const QString& device,
                                 const vantori::SerialLine::OpenResult& opened) {
    m_btnOpen.setEnabled(true);
    if (!opened) {
        SetCaption(&m_btnOpen, QT_TR_NOOP("连接"));
        SetTimer(TIMER_PORT_REFRESH, kPortRefreshMs);
        QString text = tr("无法打开端口 %1：%2").arg(device, opened.Error());
#ifdef Q_OS_LINUX
        // Serial devices belong to the dialout group: a user outside it is refused.
        if (opened.PermissionDenied()) {
            text += u'\n' + tr("没有使用该设备的权限。请把用户加入 dialout 组（sudo usermod -aG "
                               "dialout $USER），然后注销并重新登录。");
        }
#endif
        dialogkit::MessageBox(this, text, {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
        return;
    }
    m_bPortOpen = true;
    m_bWriteFailureReported = false;
    m_session.ClearSends();
    m_receiveFormatter.Reset();
    m_keeper->ClearHistory();
    ApplyLineSettings();
    m_staPortIcon.setPixmap(m_hIconOpen.pixmap(m_staPortIcon.size()));
    SetCaption(&m_btnOpen, QT_TR_NOOP("断开连接"));
    ShowProtocolStatus();
}

void CVantoriDlg::ClosePortFromUser() {
    StopCycleSend();
    m_keeper->StopCapture();  // everything received so far is in the file
    m_bPortOpen = false;
    // A discovery or the overview on this port ends with it; its held sends go nowhere now.
    m_session.Close(tr("串口已关闭"));
    m_side->PortClosed();
    m_staPortIcon.setPixmap(m_hIconClosed.pixmap(m_staPortIcon.size()));
    SetCaption(&m_btnOpen, QT_TR_NOOP("连接"));
    m_btnOpen.setEnabled(true);
    SetTimer(TIMER_PORT_REFRESH, kPortRefreshMs);
    ShowProtocolStatus();
}

void CVantoriDlg::OnPortLost(const QString& device, const QString&) {
    if (!m_bPortOpen)
        return;
    // The adapter has closed the device already; the window follows as the button would.
    ClosePortFromUser();
    const QString reason = session::PortLossText(m_serial.LastLoss());
    // Say first what happened, then why, as the read or write that failed found it. A network
    // port has no device to remove: its connection is what was lost.
    const QString text =
        vantori::IsNetPortName(device.trimmed().toStdString())
            ? tr("网络端口 %1 的连接已断开。\n原因：%2").arg(device, reason)
            : tr("端口 %1 已断开：设备已移除或不再响应。\n原因：%2").arg(device, reason);
    dialogkit::MessageBox(this, text, {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
}

void CVantoriDlg::ApplyLineSettings() {
    UpdateData(true);
    const vantori::Parity parity = vantori::ParityByIndex(m_cboParity.currentIndex());
    const int32_t baud = vantori::LineSpeedByIndex(m_cboBaud.currentIndex());
    // Set now, or when a discovery or the overview gives the port back.
    m_session.SetWindowLine(Mode(), baud, parity);
}

void CVantoriDlg::OnCbnSelchangePort() {
    m_strPortName = m_cboPort.currentText();
    if (m_bPortOpen || m_serial.IsOpening())
        ClosePortFromUser();
    ShowProtocolStatus();
}

void CVantoriDlg::OnCbnSelchangeLine() {
    if (m_bPortOpen)
        ApplyLineSettings();
    ShowProtocolStatus();
}

}  // namespace vantori_app
