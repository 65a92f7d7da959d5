// The send box: once or cyclically, as text or as the bytes its hexadecimal digits spell.
#include "app/TextBytes.h"
#include "app/VantoriDlg.h"
#include "dialogkit/MessageBox.h"
#include "protocol/HexText.h"

namespace vantori_app {

void CVantoriDlg::OnBnClickedSend() {
    UpdateData(true);
    if (!m_bPortOpen) {
        dialogkit::MessageBox(this, tr("请先打开端口连接！"));
        return;
    }
    if (m_bCycleSending) {
        StopCycleSend();
        return;
    }
    if (m_bCycleSend && m_nSendInterval != 0) {
        SetTimer(TIMER_CYCLIC_SEND,
                 static_cast<int>(std::min<uint32_t>(m_nSendInterval, INT32_MAX)));
        SetCaption(&m_btnSend, QT_TR_NOOP("停止发送"));
        m_editSend.setEnabled(false);
        m_bCycleSending = true;
    }
    SendEditText();
}

void CVantoriDlg::StopCycleSend() {
    if (!m_bCycleSending)
        return;
    m_bCycleSending = false;
    KillTimer(TIMER_CYCLIC_SEND);
    SetCaption(&m_btnSend, QT_TR_NOOP("发送"));
    m_editSend.setEnabled(true);
}

void CVantoriDlg::SendEditText() {
    if (m_strSendData.isEmpty())
        return;
    const std::string text = Local8Bit(m_strSendData);
    if (m_chkHexSend.m_bChecked) {
        std::vector<uint8_t> bytes;
        if (vantori::ParseHexText(text, bytes) > 0)
            WritePort(bytes);
    } else {
        WritePort(BytesOf(text));
    }
    ShowByteCounters();
}

void CVantoriDlg::OnCyclicSendTick() {
    // A write still on its way is not piled up behind: the window never queues without bound.
    if (m_serial.PendingWriteBytes() > 0 || m_writer.Holding())
        return;
    SendEditText();
}

void CVantoriDlg::WritePort(std::span<const uint8_t> bytes) {
    m_writer.Submit(bytes);
}

qint64 CVantoriDlg::WriteToPort(std::span<const uint8_t> bytes) {
    const qint64 accepted = m_serial.Write(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qint64>(bytes.size()));
    if (accepted > 0)
        m_nTxBytes += static_cast<uint32_t>(accepted);
    if (accepted == static_cast<qint64>(bytes.size())) {
        TrackSent(bytes);
        return accepted;
    }
    if (!m_bWriteFailureReported) {
        m_bWriteFailureReported = true;
        dialogkit::MessageBox(this,
                              tr("写入端口 %1 失败：%2").arg(m_strPortName, m_serial.ErrorString()),
                              {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
    }
    return accepted;
}

void CVantoriDlg::OnBnClickedHexSend() {
    UpdateData(true);
    if (!m_chkHexSend.CheckedAfterClick())
        return;  // switched off: the text is sent as it stands
    m_strSendData = FromAscii(vantori::FormatByteList(BytesOf(Local8Bit(m_strSendData))));
    UpdateData(false);
}

void CVantoriDlg::OnBnClickedCycleSend() {
    m_bCycleSend = m_chkCycleSend.CheckedAfterClick();
    // Unchecking stops a running cycle through the send button's own handler.
    if (!m_bCycleSend && m_bCycleSending)
        m_btnSend.click();
}

void CVantoriDlg::OnBnClickedClearSend() {
    m_strSendData.clear();
    UpdateData(false);
}

}  // namespace vantori_app
