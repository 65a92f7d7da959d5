// The only routines that show and write instrument frames.
#include "app/VantoriDlg.h"
#include "protocol/Frame.h"
#include "protocol/HexText.h"

namespace vantori_app {

void CVantoriDlg::SendVarnoFrame(const std::vector<uint8_t>& body) {
    SendFrame(vantori::BuildVarnoFrame(body));
}

void CVantoriDlg::SendModbusFrame(const std::vector<uint8_t>& request) {
    std::vector<uint8_t> frame = request;
    vantori::AppendModbusCrc(frame);
    SendFrame(frame);
}

void CVantoriDlg::SendPayload(const vantori::Payload& payload) {
    if (payload.kind == vantori::FrameKind::Varno) {
        SendVarnoFrame(payload.bytes);
    } else {
        SendModbusFrame(payload.bytes);
    }
}

void CVantoriDlg::SendFrame(const std::vector<uint8_t>& frame) {
    // An empty frame is a body that claimed more bytes than it had: nothing to show or send.
    if (frame.empty())
        return;
    const std::string text = vantori::FormatByteList(frame);
    m_strSendData = QString::fromLatin1(text.data(), qsizetype(text.size()));
    UpdateData(false);
    if (!m_bPortOpen)
        return;
    WritePort(frame);
    ShowByteCounters();
}

}  // namespace vantori_app
