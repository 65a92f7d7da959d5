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
    if (m_serial.Open(m_strPortName) != 0) {
        dialogkit::MessageBox(
            this, QStringLiteral("无法打开端口 %1：%2").arg(m_strPortName, m_serial.ErrorString()),
            {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
        return;
    }
    m_bPortOpen = true;
    m_bWriteFailureReported = false;
    m_receiveFormatter.Reset();
    ApplyLineSettings();
    m_staPortIcon.setPixmap(m_hIconOpen.pixmap(m_staPortIcon.size()));
    m_btnOpen.setText(QStringLiteral("断开连接"));
    ShowProtocolStatus();
}

void CVantoriDlg::ClosePortFromUser() {
    StopCycleSend();
    m_bPortOpen = false;
    m_staPortIcon.setPixmap(m_hIconClosed.pixmap(m_staPortIcon.size()));
    m_btnOpen.setText(QStringLiteral("连接"));
    m_serial.Close();
    ShowProtocolStatus();
}

void CVantoriDlg::OnPortLost(const QString& reason) {
    if (!m_bPortOpen)
        return;
    const QString name = m_strPortName;
    // The adapter has closed the device already; the window follows as the button would.
    ClosePortFromUser();
    dialogkit::MessageBox(this, QStringLiteral("端口 %1 已断开：%2").arg(name, reason), {},
                          dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
}

void CVantoriDlg::ApplyLineSettings() {
    UpdateData(true);
    const int parity = vantori::ParityByIndex(m_cboParity.currentIndex());
    m_serial.Setup(vantori::LineSpeedByIndex(m_cboBaud.currentIndex()), 8, parity,
                   vantori::StopBitsFor(m_nMode, parity));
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
