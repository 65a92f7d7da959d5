// The instrument command buttons: each checks the address, asks where the meter's settings
// change for good, takes its parameter from the window and sends the command's frame.
#include "app/TextBytes.h"
#include "app/VantoriDlg.h"
#include "dialogkit/MessageBox.h"
#include "numtext/DecimalText.h"
#include "protocol/Address.h"
#include "protocol/CommandSet.h"
#include "protocol/Settings.h"

namespace vantori_app {

using vantori::Command;

void CVantoriDlg::SendCommand(vantori::Command command, const vantori::CommandParams& params) {
    const auto payload = vantori::BuildCommand(command, Mode(), params);
    if (payload)
        SendPayload(*payload);
}

vantori::CommandParams CVantoriDlg::AddressedParams(uint8_t code) const {
    vantori::CommandParams params;
    params.address = m_byAddress;
    params.code = code;
    return params;
}

void CVantoriDlg::OnBnClickedGetInfo() {
    if (!ValidateAddress())
        return;
    SendCommand(Command::GetInfo, AddressedParams());
}

void CVantoriDlg::OnBnClickedScanData() {
    if (!ValidateAddress())
        return;
    SendCommand(Command::ScanData, AddressedParams());
}

void CVantoriDlg::OnBnClickedSetRate() {
    if (!ValidateAddress())
        return;
    if (const auto r = vantori::RateCode(m_nRateIndex))
        SendCommand(Command::SetRate, AddressedParams(*r));
}

void CVantoriDlg::OnBnClickedSetPoint() {
    if (!ValidateAddress())
        return;
    if (const auto p = vantori::PointCode(m_nPointIndex)) {
        SendCommand(Command::SetPoint, AddressedParams(*p));
    }
}

void CVantoriDlg::OnBnClickedSetBaud() {
    if (!ValidateAddress())
        return;
    if (dialogkit::MessageBox(this, tr("确认修改默认波特率？"), tr("波特率设置"),
                              dialogkit::MbButtons::OkCancel,
                              dialogkit::MbIcon::Question) != dialogkit::kIdOk) {
        return;
    }
    // Only the meter's own speed changes; the port keeps its line speed.
    if (const auto b = vantori::BaudCode(m_nBaudIndex))
        SendCommand(Command::SetBaud, AddressedParams(*b));
}

void CVantoriDlg::OnBnClickedSetRange() {
    if (!ValidateAddress())
        return;
    if (const auto cc = vantori::RangeCode(m_cboRange.currentIndex())) {
        SendCommand(Command::SetRange, AddressedParams(*cc));
    }
}

void CVantoriDlg::OnBnClickedShowValue() {
    if (!ValidateAddress())
        return;
    // The data exchange has already said what is wrong with the value box; send nothing then.
    const auto value = vantori::ParseLeadingInt(Local8Bit(m_editValue.text()));
    if (!value || *value < vantori::kDisplayValueMin || *value > vantori::kDisplayValueMax)
        return;
    vantori::CommandParams params = AddressedParams();
    params.value = *value;
    SendCommand(Command::ShowValue, params);
}

void CVantoriDlg::OnBnClickedChangeAddr() {
    if (!ValidateAddress())
        return;
    const QString caption = tr("地址设置");
    if (m_strNewAddress.isEmpty()) {
        dialogkit::MessageBox(this, tr("请先输入新的RS485/MODBUS设备地址！"), caption,
                              dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
        return;
    }
    const auto mode = Mode();
    const vantori::AddressCheck check =
        vantori::CheckDeviceAddress(mode, Local8Bit(m_strNewAddress));
    if (check.status == vantori::AddressStatus::Invalid) {
        dialogkit::MessageBox(this,
                              mode == vantori::InterfaceMode::MODE_RS485
                                  ? tr("设置RS485设备地址范围(1~100)错误！")
                                  : tr("设置MODBUS设备地址(01~F7)输入错误！"),
                              caption, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
        return;
    }
    if (dialogkit::MessageBox(this, tr("确认修改通信地址？"), caption,
                              dialogkit::MbButtons::OkCancel,
                              dialogkit::MbIcon::Question) != dialogkit::kIdOk) {
        return;
    }
    // The address box keeps its text until the meter confirms: a valid reply moves it to the
    // new address (the reply pane tells), a missing one leaves it where the meter still is.
    vantori::CommandParams params = AddressedParams();
    params.newAddress = check.address;
    SendCommand(Command::ChangeAddress, params);
}

void CVantoriDlg::OnDeltaposValue(int iDelta) {
    UpdateData(true);
    m_nDisplayValue = vantori::StepDisplayValue(m_nDisplayValue, iDelta);
    UpdateData(false);
}

}  // namespace vantori_app
