// The port session's signals as the window takes them: every byte read is kept, recognised,
// shown and counted; the window's writes are counted and a failure told; a lease given back
// says what the window's sends lost meanwhile, and a send held for it says so in the reading
// strip.
#include "app/VantoriDlg.h"
#include "app/WindowMenus.h"
#include "dialogkit/MessageBox.h"
#include "keeping/DataKeeper.h"
#include "reading/ReadingStrip.h"
#include "replies/ReplyPane.h"

namespace vantori_app {

void CVantoriDlg::ConnectSession() {
    connect(&m_session, &session::PortSession::received, this, &CVantoriDlg::OnReceived);
    connect(&m_session, &session::PortSession::windowWrote, this, &CVantoriDlg::OnWindowWrote);
    connect(&m_session, &session::PortSession::heldWritten, this, &CVantoriDlg::ShowByteCounters);
    connect(&m_session, &session::PortSession::leaseWrote, this, [this](qint64 accepted) {
        if (accepted > 0)
            m_nTxBytes += static_cast<uint32_t>(accepted);
        ShowByteCountersSoon();
    });
    connect(&m_session, &session::PortSession::released, this, &CVantoriDlg::OnPortReturned);
}

void CVantoriDlg::NoteHeldSend() {
    if (!m_session.Lent())
        return;
    const session::HeldSends sends = m_session.Holding();
    const bool discovery = m_session.LentTo(session::Holder::Discovery);
    QString text;
    if (sends.dropped > 0)
        text = discovery ? tr("设备发现正在使用主端口：已保留 %1 帧，此后的 %2 帧发送已丢弃")
                         : tr("仪表总览正在使用主端口：已保留 %1 帧，此后的 %2 帧发送已丢弃");
    else
        text = discovery ? tr("设备发现正在使用主端口：此发送已保留（共 %1 帧），发现结束后发出")
                         : tr("仪表总览正在使用主端口：此发送已保留（共 %1 帧），总览停止后发出");
    text = text.arg(sends.held);
    if (sends.dropped > 0)
        text = text.arg(sends.dropped);
    m_reading->ShowNote(text);
}

void CVantoriDlg::OnPortReturned(session::Holder holder, const session::HeldSends& sends) {
    // Only a send held is news here: a lease the window sent nothing during ends silently.
    if (sends.held > 0 || sends.dropped > 0) {
        const bool discovery = holder == session::Holder::Discovery;
        QString text = discovery ? tr("设备发现已结束：保留的 %1 帧已发出")
                                 : tr("仪表总览已停止：保留的 %1 帧已发出");
        text = text.arg(sends.held);
        if (sends.dropped > 0)
            text += tr("，%1 帧已丢弃").arg(sends.dropped);
        m_reading->ShowNote(text);
    }
    if (sends.dropped == 0)
        return;
    const QString text = holder == session::Holder::Discovery
                             ? tr("设备发现期间有 %1 帧发送被丢弃（只保留前 %2 帧）")
                             : tr("仪表总览轮询期间有 %1 帧发送被丢弃（只保留前 %2 帧）");
    m_replies->ShowNotice(text.arg(sends.dropped).arg(session::PacedWriter::kMaxHeldWhilePaused));
}

void CVantoriDlg::OnWindowWrote(std::span<const uint8_t> bytes, qint64 accepted) {
    if (accepted > 0) {
        m_nTxBytes += static_cast<uint32_t>(accepted);
        const auto left = bytes.first(static_cast<size_t>(accepted));
        const qint64 sentMs = WallClockMs();
        m_keeper->Sent(left, sentMs);
        if (m_menus->ShowSent() && !m_chkPause.m_bChecked)
            AppendReceiveText(m_receiveFormatter.Sent(left, m_chkHexDisplay.m_bChecked, sentMs));
    }
    if (accepted == static_cast<qint64>(bytes.size()) || m_bWriteFailureReported)
        return;
    m_bWriteFailureReported = true;
    dialogkit::MessageBox(this,
                          tr("写入端口 %1 失败：%2").arg(m_strPortName, m_serial.ErrorString()), {},
                          dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
}

void CVantoriDlg::OnReceived(std::span<const uint8_t> chunk) {
    const qint64 arrivalMs = WallClockMs();
    // Kept and captured whatever the display does.
    m_keeper->Received(chunk, arrivalMs);
    // Every byte reaches the recognizer, also while the display is paused.
    m_recognizer.Feed(chunk, Mode());
    if (!m_chkPause.m_bChecked)
        AppendReceiveText(m_receiveFormatter.Format(chunk, m_chkHexDisplay.m_bChecked, arrivalMs));
    m_nRxBytes += static_cast<uint32_t>(chunk.size());
    ShowByteCountersSoon();
}

}  // namespace vantori_app
