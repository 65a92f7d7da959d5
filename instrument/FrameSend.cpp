// The only routines that show and write instrument frames.
#include "app/TextBytes.h"
#include "app/VantoriDlg.h"
#include "protocol/Frame.h"
#include "protocol/HexText.h"

namespace vantori_app {

void CVantoriDlg::SendVarnoFrame(const std::vector<uint8_t>& body) {
    SendPayload({vantori::FrameKind::Varno, body});
}

void CVantoriDlg::SendModbusFrame(const std::vector<uint8_t>& request) {
    SendPayload({vantori::FrameKind::Modbus, request});
}

void CVantoriDlg::SendPayload(const vantori::Payload& payload) {
    SendFrame(vantori::BuildFrame(payload));
}

void CVantoriDlg::SendFrame(const std::vector<uint8_t>& frame) {
    // An empty frame is a body that claimed more bytes than it had: nothing to show or send.
    if (frame.empty())
        return;
    m_strSendData = FromAscii(vantori::FormatByteList(frame));
    UpdateData(false);
    if (!m_bPortOpen)
        return;
    WritePort(frame);
    ShowByteCounters();
}

}  // namespace vantori_app
