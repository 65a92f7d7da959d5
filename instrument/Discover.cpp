// Discovery on the window's port: the address tried first, and 使用此设置 taking a find into
// the window.
#include "app/TextBytes.h"
#include "app/VantoriDlg.h"
#include "protocol/Address.h"
#include "protocol/Discovery.h"
#include "protocol/LineSettings.h"

namespace vantori_app {

std::optional<uint8_t> CVantoriDlg::LikelyAddress() {
    UpdateData(true);
    if (const auto check = vantori::CheckDeviceAddress(Mode(), Local8Bit(m_strAddress));
        check.status == vantori::AddressStatus::Ok)
        return check.address;
    return std::nullopt;
}

void CVantoriDlg::UseDiscoveredSetting(const vantori::DiscoveryFind& find) {
    UpdateData(true);
    m_nMode = static_cast<int>(find.setting.mode);
    m_strAddress = FromAscii(vantori::FormatDeviceAddress(find.setting.mode, find.address));
    UpdateData(false);
    if (const auto index = vantori::LineSpeedIndex(find.setting.baud))
        m_cboBaud.setCurrentIndex(*index);
    m_cboParity.setCurrentIndex(static_cast<int>(find.setting.parity));
    // The mode's own work (captions, stop bits) and the line at the found setting.
    ApplyInterfaceMode();
    if (m_bPortOpen)
        ApplyLineSettings();
}

}  // namespace vantori_app
