// Interface mode radios, the device address check, the address boxes' spin buttons, and the
// hint that the MODBUS-RTU box is hexadecimal when a decimal-looking address got no reply.
#include "app/TextBytes.h"
#include "app/VantoriDlg.h"
#include "dialogkit/MessageBox.h"
#include "protocol/Address.h"
#include "protocol/TransactionTracker.h"
#include "reading/ReadingStrip.h"

namespace vantori_app {

void CVantoriDlg::OnBnClickedModeRs232() {
    ApplyInterfaceMode();
}

void CVantoriDlg::OnBnClickedModeAddressed() {
    ApplyInterfaceMode();
}

// Run by both mode radios and when a discovered setting is taken over. The data exchange comes
// first so that Mode() answers for the radio now chosen, and everything below follows from it. The
// two device buttons get new captions because their handlers branch on the same mode: a data
// stream in TTL-RS232, an address search otherwise.
void CVantoriDlg::ApplyInterfaceMode() {
    UpdateData(true);
    const bool addressed = Mode() != vantori::InterfaceMode::MODE_RS232;
    m_editAddress.setEnabled(addressed);
    m_editNewAddress.setEnabled(addressed);
    m_btnChangeAddr.setEnabled(addressed);
    if (addressed) {
        SetCaption(&m_btnConnectDev, QT_TR_NOOP("扫描设备"));
        SetTip(&m_btnConnectDev, QT_TR_NOOP("扫描未知地址的设备"));
        SetCaption(&m_btnDisconnectDev, QT_TR_NOOP("停止扫描"));
    } else {
        SetCaption(&m_btnConnectDev, QT_TR_NOOP("请求数据"));
        SetTip(&m_btnConnectDev, QT_TR_NOOP("发送此命令后数据将连续返回"));
        SetCaption(&m_btnDisconnectDev, QT_TR_NOOP("断开数据"));
    }
    ShowAddressHints();
    // The stop bits depend on the mode.
    if (m_bPortOpen)
        ApplyLineSettings();
    ShowProtocolStatus();
}

// Going by these hints, the text 10 is address 10 in RS485 mode but 16 in MODBUS mode.
void CVantoriDlg::ShowAddressHints() {
    // The same box takes decimal in one mode and hexadecimal in the other: say which.
    QString hint;
    switch (Mode()) {
        case vantori::InterfaceMode::MODE_RS485:
            hint = tr("VN-RS485 设备地址：十进制，1~100");
            break;
        case vantori::InterfaceMode::MODE_MODBUS:
            hint = tr("MODBUS-RTU 设备地址：十六进制，01~F7");
            break;
        default:
            hint = tr("TTL-RS232 模式不用设备地址");
            break;
    }
    for (QLineEdit* box : {&m_editAddress, &m_editNewAddress}) {
        box->setToolTip(hint);
        box->setAccessibleDescription(hint);
    }
}

void CVantoriDlg::HintHexAddress(const vantori::Transaction& t) {
    if (t.mode != vantori::InterfaceMode::MODE_MODBUS || t.verdict != vantori::Verdict::NoReply ||
        t.request.empty() || Mode() != vantori::InterfaceMode::MODE_MODBUS)
        return;
    const std::string typed = Local8Bit(m_editAddress.text().trimmed());
    const vantori::AddressCheck check = vantori::CheckDeviceAddress(Mode(), typed);
    const auto meant = vantori::DecimalReadingOfModbusAddress(typed);
    // Only the box's own address: a request to another (the register tab's list) says nothing
    // of what the box holds.
    if (check.status != vantori::AddressStatus::Ok || check.address != t.request[0] || !meant)
        return;
    m_reading->ShowNote(tr("地址 %1 无应答：MODBUS-RTU 地址框是十六进制，%1 即十进制 %2；"
                           "若仪表地址是十进制 %3，请输入 %4")
                            .arg(QString::fromStdString(typed))
                            .arg(check.address)
                            .arg(*meant)
                            .arg(QString::fromStdString(vantori::FormatDeviceAddress(
                                vantori::InterfaceMode::MODE_MODBUS, *meant))));
}

// Command handlers call this before AddressedParams(), which copies m_byAddress. Only an Ok check
// stores a new address; NotNeeded passes and leaves the previous one in place. A refusal has
// already been told to the user here, so callers just return.
bool CVantoriDlg::ValidateAddress() {
    UpdateData(true);
    const auto mode = Mode();
    const vantori::AddressCheck check = vantori::CheckDeviceAddress(mode, Local8Bit(m_strAddress));
    switch (check.status) {
        case vantori::AddressStatus::NotNeeded:
            return true;
        case vantori::AddressStatus::Ok:
            m_byAddress = check.address;
            // A VARNO RS485 reply counts as valid when it carries the address last addressed.
            m_recognizer.SetExpectedAddress(check.address);
            return true;
        case vantori::AddressStatus::Empty:
            dialogkit::MessageBox(this, tr("请先输入RS485/MODBUS设备地址！"));
            return false;
        case vantori::AddressStatus::Invalid:
            dialogkit::MessageBox(this, mode == vantori::InterfaceMode::MODE_RS485
                                            ? tr("RS485设备地址范围(1~100)错误！")
                                            : tr("MODBUS设备地址(01~F7)输入错误！"));
            return false;
    }
    return false;
}

void CVantoriDlg::OnDeltaposAddress(int iDelta) {
    StepAddressBox(m_strAddress, iDelta);
}

void CVantoriDlg::OnDeltaposNewAddress(int iDelta) {
    StepAddressBox(m_strNewAddress, iDelta);
}

// `member` must be one of the dialog's exchanged strings: the first exchange fills it with what
// the user typed, the last one puts the stepped text back in its box.
void CVantoriDlg::StepAddressBox(QString& member, int iDelta) {
    UpdateData(true);
    const auto step = vantori::StepAddressText(Mode(), Local8Bit(member), iDelta);
    if (step.tooLong)
        dialogkit::MessageBox(this, QStringLiteral("String too long!"));
    member = FromAscii(step.text);
    UpdateData(false);
}

}  // namespace vantori_app
