// The port list, opening and closing the port, and its line settings.
#include "app/VantoriDlg.h"
#include "dialogkit/MessageBox.h"
#include "protocol/LineSettings.h"

namespace vantori_app {

void CVantoriDlg::EnumeratePorts() {
    m_cboPort.clear();
    QStringList names = vantori::SerialLine::AvailablePorts();
    if (!m_strExtraPort.isEmpty() && !names.contains(m_strExtraPort))
        names.append(m_strExtraPort);
    for (const QString& name : names)
        AddString(&m_cboPort, name);
    if (m_cboPort.count() > 0) {
        const int extra = m_strExtraPort.isEmpty() ? -1 : m_cboPort.findText(m_strExtraPort);
        m_cboPort.setCurrentIndex(extra >= 0 ? extra : 0);
    }
    UpdateData(true);
}

void CVantoriDlg::OnBnClickedOpen() {
    UpdateData(true);
    if (m_bPortOpen) {
        ClosePortFromUser();
        return;
    }
    if (m_strPortName.isEmpty())
        return;
    if (const auto opened = m_serial.Open(m_strPortName); !opened) {
        dialogkit::MessageBox(this, tr("无法打开端口 %1：%2").arg(m_strPortName, opened.Error()),
                              {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
        return;
    }
    m_bPortOpen = true;
    m_bWriteFailureReported = false;
    m_writer.Clear();
    m_receiveFormatter.Reset();
    ApplyLineSettings();
    m_staPortIcon.setPixmap(m_hIconOpen.pixmap(m_staPortIcon.size()));
    SetCaption(&m_btnOpen, QT_TR_NOOP("断开连接"));
    ShowProtocolStatus();
}

void CVantoriDlg::ClosePortFromUser() {
    StopCycleSend();
    m_writer.Clear();  // what had to wait for the line goes nowhere now
    m_bPortOpen = false;
    m_staPortIcon.setPixmap(m_hIconClosed.pixmap(m_staPortIcon.size()));
    SetCaption(&m_btnOpen, QT_TR_NOOP("连接"));
    m_serial.Close();
    ShowProtocolStatus();
}

void CVantoriDlg::OnPortLost(const QString& device, const QString& systemReason) {
    if (!m_bPortOpen)
        return;
    // The adapter has closed the device already; the window follows as the button would.
    ClosePortFromUser();
    // The system's text names whatever call failed last ("Resource temporarily unavailable"),
    // which reads as if the port were busy: say first what happened, then add it.
    dialogkit::MessageBox(
        this,
        QStringLiteral("端口 %1 已断开：设备已移除或不再响应（挂断或输入输出错误）。"
                       "\n系统信息：%2")
            .arg(device, systemReason),
        {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
}

void CVantoriDlg::ApplyLineSettings() {
    UpdateData(true);
    const vantori::Parity parity = vantori::ParityByIndex(m_cboParity.currentIndex());
    const int32_t baud = vantori::LineSpeedByIndex(m_cboBaud.currentIndex());
    m_serial.Setup(baud, 8, parity, vantori::StopBitsFor(Mode(), parity));
    m_writer.SetLine(Mode(), baud, parity);
}

void CVantoriDlg::OnCbnSelchangePort() {
    m_strPortName = m_cboPort.currentText();
    if (m_bPortOpen)
        ClosePortFromUser();
    ShowProtocolStatus();
}

void CVantoriDlg::OnCbnSelchangeLine() {
    if (m_bPortOpen)
        ApplyLineSettings();
    ShowProtocolStatus();
}

}  // namespace vantori_app
