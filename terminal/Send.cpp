// The send box: once or cyclically, as text or as the bytes its hexadecimal digits spell.
#include "app/TextBytes.h"
#include "app/VantoriDlg.h"
#include "app/WindowMenus.h"
#include "dialogkit/MessageBox.h"
#include "protocol/HexText.h"
#include "protocol/LineEnding.h"
#include "protocol/ModbusTcp.h"
#include "replies/ReplyPane.h"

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
    std::string text = Local8Bit(m_strSendData);
    if (m_chkHexSend.m_bChecked) {
        std::vector<uint8_t> bytes;
        const vantori::HexTextParse parse = vantori::ParseHexTextReport(text, bytes);
        if (parse.ignored > 0)
            ShowIgnoredHex(text, parse.ignoredFrom, parse.ignored);
        if (parse.bytes > 0)
            WritePort(bytes);
    } else {
        const std::string wire = vantori::TextSendBytes(text, m_menus->SendLineEnding());
        WritePort(BytesOf(wire));
    }
    ShowByteCounters();
}

void CVantoriDlg::OnCyclicSendTick() {
    // A write still on its way is not piled up behind: the window never queues without bound.
    if (m_session.SendsWaiting())
        return;
    SendEditText();
}

namespace {

// Why `bytes` cannot go to the open port in `mode`; empty when they can. A Modbus TCP port
// carries MODBUS requests, each as its ADU: a VARNO frame, text and bytes that are no whole
// MODBUS-RTU frame have nothing to become there.
QString ModbusTcpRefusal(const vantori::SerialLine& line, vantori::InterfaceMode mode,
                         std::span<const uint8_t> bytes) {
    if (line.PortKind() != vantori::SerialLine::Kind::ModbusTcp ||
        vantori::MbapFromRtu(bytes, 0).has_value())
        return {};
    if (mode != vantori::InterfaceMode::MODE_MODBUS)
        return CVantoriDlg::tr(
            "Modbus TCP 端口只传送 MODBUS 请求：VARNO 帧需要串口、tcp:// 或 rfc2217:// 端口。"
            "\n未发送任何字节。");
    return CVantoriDlg::tr(
        "Modbus TCP 端口只发送完整的 MODBUS-RTU 帧（CRC 正确），以 MBAP 报文发出；"
        "其他字节无从发送。\n未发送任何字节。");
}

}  // namespace

void CVantoriDlg::WritePort(std::span<const uint8_t> bytes) {
    if (const QString refusal = ModbusTcpRefusal(m_serial, Mode(), bytes); !refusal.isEmpty()) {
        // Refused as a whole: a cyclic send or a search would only be refused again.
        StopCycleSend();
        if (m_search.Stop()) {
            KillTimer(TIMER_SCAN);
            m_replies->ShowSearchOutcome();
        }
        dialogkit::MessageBox(this, refusal, {}, dialogkit::MbButtons::Ok,
                              dialogkit::MbIcon::Warning);
        return;
    }
    m_session.Submit(bytes);
    NoteHeldSend();
}

void CVantoriDlg::ShowIgnoredHex(const std::string& text, size_t from, size_t count) {
    // Counted in characters as the send box shows them, not in bytes of the encoding.
    const auto chars = [](std::string_view bytes) {
        return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size())).size();
    };
    const std::string_view all(text);
    const qsizetype position = chars(all.substr(0, from)) + 1;
    const qsizetype ignored = chars(all.substr(from, count));
    // Pane 0 goes back to the protocol as after a verdict.
    m_replies->ShowNotice(
        tr("十六进制发送：从第 %1 个字符起忽略了 %2 个字符").arg(position).arg(ignored));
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
