// Handlers and routines that later work fills in. Each moves out of this file, into
// terminal/ or instrument/, when its behaviour is built; until then it does nothing.
#include "app/VantoriDlg.h"

namespace vantori_app {

// ---- terminal/: port list and connection ----

// Until the port adapter exists the system lists no port: the list stays empty and the
// data exchange leaves m_strPortName empty.
void CVantoriDlg::EnumeratePorts() {
    m_cboPort.clear();
    if (m_cboPort.count() > 0) {
        m_cboPort.setCurrentIndex(0);
    }
    UpdateData(true);
}
void CVantoriDlg::ApplyLineSettings() {}
void CVantoriDlg::OnBnClickedOpen() {}
void CVantoriDlg::OnCbnSelchangePort() {}
void CVantoriDlg::OnCbnSelchangeLine() {}
void CVantoriDlg::ClosePort() {}

// ---- terminal/: receive path ----
long CVantoriDlg::OnSerialNotify(uintptr_t, intptr_t) {
    return 0;
}
void CVantoriDlg::AppendReceiveText(const QString&) {}
void CVantoriDlg::OnBnClickedNewline() {}
void CVantoriDlg::OnBnClickedPause() {}
void CVantoriDlg::OnBnClickedClearDisplay() {}

// ---- terminal/: send path ----
void CVantoriDlg::SendEditText() {}
void CVantoriDlg::OnBnClickedSend() {}
void CVantoriDlg::OnBnClickedHexSend() {}
void CVantoriDlg::OnBnClickedCycleSend() {}
void CVantoriDlg::OnBnClickedClearSend() {}

// ---- instrument/: frames, commands, mode and address, settings, search ----
void CVantoriDlg::SendVarnoFrame(const std::vector<uint8_t>&) {}
void CVantoriDlg::SendModbusFrame(const std::vector<uint8_t>&) {}
bool CVantoriDlg::ValidateAddress() {
    return false;
}
void CVantoriDlg::OnBnClickedConnectDev() {}
void CVantoriDlg::OnBnClickedDisconnectDev() {}
void CVantoriDlg::OnBnClickedGetInfo() {}
void CVantoriDlg::OnBnClickedScanData() {}
void CVantoriDlg::OnBnClickedChangeAddr() {}
void CVantoriDlg::OnBnClickedSetRate() {}
void CVantoriDlg::OnBnClickedSetPoint() {}
void CVantoriDlg::OnBnClickedSetBaud() {}
void CVantoriDlg::OnBnClickedCustomCmd() {}
void CVantoriDlg::OnBnClickedModeRs232() {}
void CVantoriDlg::OnBnClickedModeAddressed() {}
void CVantoriDlg::OnBnClickedSetRange() {}
void CVantoriDlg::OnBnClickedShowValue() {}
void CVantoriDlg::OnDeltaposAddress(int) {}
void CVantoriDlg::OnDeltaposNewAddress(int) {}
void CVantoriDlg::OnDeltaposValue(int) {}
void CVantoriDlg::ScanStep() {}

}  // namespace vantori_app
