#include "app/VantoriDlg.h"

#include "app/VantoriTemplate.h"
#include "controls/PointFont.h"
#include "dialogkit/DataExchange.h"
#include "protocol/LineSettings.h"
#include "protocol/Settings.h"

namespace vantori_app {

namespace {

dialogkit::DialogSpec TemplateSpec() {
    // The template's font; dialog units are measured in it.
    const QFont font =
        controls::CreateTemplateFont(9, QStringLiteral("MS Shell Dlg"), QStringLiteral("宋体"))
            .value_or(QFont());
    return dialogkit::DialogSpec{kWindowCaption, kWindowCx, kWindowCy, font, kTemplate};
}

struct CommandEntry {
    int id;
    void (CVantoriDlg::*handler)();
};
// BN_CLICKED, in the order of the message map.
constexpr CommandEntry kCommandMap[] = {
    {1012, &CVantoriDlg::OnBnClickedOpen},          {1015, &CVantoriDlg::OnBnClickedNewline},
    {1016, &CVantoriDlg::OnBnClickedNoAction},      {1017, &CVantoriDlg::OnBnClickedPause},
    {1023, &CVantoriDlg::OnBnClickedHexSend},       {1024, &CVantoriDlg::OnBnClickedCycleSend},
    {1032, &CVantoriDlg::OnBnClickedSend},          {1020, &CVantoriDlg::OnBnClickedClearDisplay},
    {1018, &CVantoriDlg::OnBnClickedNoAction},      {1027, &CVantoriDlg::OnBnClickedNoAction},
    {1028, &CVantoriDlg::OnBnClickedClearSend},     {1035, &CVantoriDlg::OnBnClickedConnectDev},
    {1034, &CVantoriDlg::OnBnClickedDisconnectDev}, {1037, &CVantoriDlg::OnBnClickedGetInfo},
    {1036, &CVantoriDlg::OnBnClickedScanData},      {1073, &CVantoriDlg::OnBnClickedChangeAddr},
    {1054, &CVantoriDlg::OnBnClickedSetRate},       {1055, &CVantoriDlg::OnBnClickedSetPoint},
    {1056, &CVantoriDlg::OnBnClickedSetBaud},       {1053, &CVantoriDlg::OnBnClickedCustomCmd},
    {1061, &CVantoriDlg::OnBnClickedModeRs232},     {1062, &CVantoriDlg::OnBnClickedModeAddressed},
    {1063, &CVantoriDlg::OnBnClickedModeAddressed}, {1076, &CVantoriDlg::OnBnClickedClearCount},
    {1087, &CVantoriDlg::OnBnClickedSetRange},      {1075, &CVantoriDlg::OnBnClickedShowValue},
};
// CBN_SELCHANGE.
constexpr CommandEntry kSelChangeMap[] = {
    {1006, &CVantoriDlg::OnCbnSelchangePort},
    {1007, &CVantoriDlg::OnCbnSelchangeLine},
    {1009, &CVantoriDlg::OnCbnSelchangeLine},
};
struct DeltaPosEntry {
    int id;
    void (CVantoriDlg::*handler)(int);
};
// UDN_DELTAPOS.
constexpr DeltaPosEntry kDeltaPosMap[] = {
    {1066, &CVantoriDlg::OnDeltaposAddress},
    {1068, &CVantoriDlg::OnDeltaposNewAddress},
    {1072, &CVantoriDlg::OnDeltaposValue},
};

}  // namespace

CVantoriDlg::CVantoriDlg() : dialogkit::Dialog(TemplateSpec()) {
    m_hIcon = QIcon(QString::fromUtf8(kIconApp));
    m_hIconClosed = QIcon(QString::fromUtf8(kIconClosed));
    m_hIconOpen = QIcon(QString::fromUtf8(kIconOpen));
    BindControls();
    connect(&m_serial, &vantori::SerialLine::Notify, this,
            [this](quint32 events, quint32 lineErrors) {
                OnSerialNotify(events | lineErrors << 16, 0);
            });
    connect(&m_serial, &vantori::SerialLine::PortLost, this, &CVantoriDlg::OnPortLost);
    m_counterRefresh.setSingleShot(true);
    connect(&m_counterRefresh, &QTimer::timeout, this, &CVantoriDlg::ShowByteCounters);
}

CVantoriDlg::~CVantoriDlg() {
    if (m_bPortOpen) {
        ClosePort();
    }
}

void CVantoriDlg::BindControls() {
    BindControl(1006, &m_cboPort);
    BindControl(1007, &m_cboBaud);
    BindControl(1009, &m_cboParity);
    BindControl(1012, &m_btnOpen);
    BindControl(1032, &m_btnSend);
    BindControl(1026, &m_editInterval);
    BindControl(1030, &m_editReceive);
    BindControl(1031, &m_editSend);
    BindControl(1011, &m_staPortIcon);
    BindControl(1015, &m_chkNewline);
    BindControl(1016, &m_chkHexDisplay);
    BindControl(1017, &m_chkPause);
    BindControl(1023, &m_chkHexSend);
    BindControl(1024, &m_chkCycleSend);
    BindControl(1076, &m_btnClearCount);
    BindControl(1035, &m_btnConnectDev);
    BindControl(1034, &m_btnDisconnectDev);
    BindControl(1037, &m_btnGetInfo);
    BindControl(1036, &m_btnScanData);
    BindControl(1073, &m_btnChangeAddr);
    BindControl(1087, &m_btnSetRange);
    BindControl(1075, &m_btnShowValue);
    BindControl(1054, &m_btnSetRate);
    BindControl(1055, &m_btnSetPoint);
    BindControl(1056, &m_btnSetBaud);
    BindControl(1053, &m_btnCustomCmd);
    BindControl(1059, &m_editCustomCmd);
    BindControl(1065, &m_editAddress);
    BindControl(1067, &m_editNewAddress);
    BindControl(1086, &m_cboRange);
    BindControl(1071, &m_editValue);

    // On Linux a user may type a device path (such as /dev/pts/3) that no system list shows.
    m_cboPort.setEditable(true);
    m_cboPort.setInsertPolicy(QComboBox::NoInsert);
    m_editInterval.SetSingleLine(/*digitsOnly=*/true);
    // The speed list shows the speeds its index selects.
    for (const int32_t speed : vantori::kLineSpeeds) {
        m_cboBaud.addItem(QString::number(speed));
    }
    for (const char* item : kParityItems) {
        m_cboParity.addItem(QString::fromLatin1(item));
    }
}

void CVantoriDlg::DoDataExchange(dialogkit::DataExchange& dx) {
    dx.Text(1006, m_strPortName);
    dx.Text(1031, m_strSendData);
    dx.Text(1026, m_nSendInterval);
    dx.Radio(1061, m_nMode);
    dx.MinMax(1061, m_nMode, 0, 4);
    dx.Radio(1038, m_nRateIndex);
    dx.MinMax(1038, m_nRateIndex, 0, 4);
    dx.Radio(1042, m_nPointIndex);
    dx.MinMax(1042, m_nPointIndex, 0, 4);
    dx.Radio(1048, m_nBaudIndex);
    dx.MinMax(1048, m_nBaudIndex, 0, 4);
    dx.Text(1059, m_strCustomCmd);
    dx.Text(1065, m_strAddress);
    dx.Text(1067, m_strNewAddress);
    dx.Text(1071, m_nDisplayValue);
    dx.MinMax(1071, m_nDisplayValue, vantori::kDisplayValueMin, vantori::kDisplayValueMax);
}

void CVantoriDlg::OnCommand(int id) {
    for (const CommandEntry& entry : kCommandMap) {
        if (entry.id == id) {
            (this->*entry.handler)();
            return;
        }
    }
}

void CVantoriDlg::OnSelChange(int id) {
    for (const CommandEntry& entry : kSelChangeMap) {
        if (entry.id == id) {
            (this->*entry.handler)();
            return;
        }
    }
}

void CVantoriDlg::OnDeltaPos(int id, int delta) {
    for (const DeltaPosEntry& entry : kDeltaPosMap) {
        if (entry.id == id) {
            (this->*entry.handler)(delta);
            return;
        }
    }
}

void CVantoriDlg::OnTimer(int nIDEvent) {
    switch (nIDEvent) {
        case TIMER_NEWLINE:
            KillTimer(TIMER_NEWLINE);
            AppendReceiveText(QStringLiteral("\r\n"));
            break;
        case TIMER_CYCLIC_SEND:
            OnCyclicSendTick();
            break;
        case TIMER_SCAN:
            ScanStep();
            break;
        default:
            KillTimer(nIDEvent);
            break;
    }
}

bool CVantoriDlg::DestroyWindow() {
    if (m_bCycleSending) {
        KillTimer(TIMER_CYCLIC_SEND);
    }
    return dialogkit::Dialog::DestroyWindow();
}

void CVantoriDlg::OnBnClickedNoAction() {}

void CVantoriDlg::ClosePort() {
    m_serial.Close();
}

}  // namespace vantori_app
