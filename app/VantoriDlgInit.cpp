// Start-up of the main window: fonts, captions, tooltips, lists, check defaults, status bar.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "app/VantoriDlg.h"
#include "app/VantoriTemplate.h"
#include "app/WindowMenus.h"
#include "controls/PointFont.h"
#include "protocol/Settings.h"

namespace vantori_app {

namespace {
const QString kFallbackFace = QStringLiteral("宋体");

struct ButtonSetUp {
    controls::CGuiButton CVantoriDlg::*button;
    const char* caption;  // source texts, shown through tr()
    const char* toolTip;  // nullptr: the button gets no tooltip
};
// Step 15: the instrument command buttons, in this order.
constexpr ButtonSetUp kCommandButtons[] = {
    {&CVantoriDlg::m_btnConnectDev, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "连接设备"),
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "连接设备")},
    {&CVantoriDlg::m_btnDisconnectDev, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "断开设备"),
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "断开设备")},
    {&CVantoriDlg::m_btnGetInfo, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "获取信息"),
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "获取设备类别、量程、编号地址等信息")},
    {&CVantoriDlg::m_btnScanData, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "扫描数据"),
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "单次扫描测量结果")},
    {&CVantoriDlg::m_btnChangeAddr, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "修改地址"),
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "修改RS485/MODBUS通信地址")},
    {&CVantoriDlg::m_btnSetRange, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "设置量程"),
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "设置电阻表或者分流器专配表量程")},
    {&CVantoriDlg::m_btnShowValue, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "只显示值"),
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "设置只显示表显示值")},
    {&CVantoriDlg::m_btnSetRate, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "设置"),
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "调整测量采样率")},
    {&CVantoriDlg::m_btnSetPoint, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "设置"),
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "调整小数点显示位置")},
    {&CVantoriDlg::m_btnSetBaud, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "设置"),
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "重置通信波特率，重启后生效")},
    {&CVantoriDlg::m_btnCustomCmd, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "设置"),
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "发送自定义命令")},
    {&CVantoriDlg::m_btnClearCount, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "清空计数"),
     nullptr},
};
}  // namespace

void CVantoriDlg::SetFontOn(int id, const std::optional<QFont>& font) {
    if (QWidget* w = GetDlgItem(id)) {
        // Without the font the control shows the system font, as with a null font handle.
        w->setFont(font ? *font : QApplication::font());
    }
}

void CVantoriDlg::NameDataBoxes() {
    // A screen reader names a box by the label beside it (its buddy), else by its tooltip.
    const std::pair<int, int> labelled[] = {{IDC_PORT_LABEL, IDC_PORT},
                                            {IDC_BAUD_LABEL, IDC_BAUD},
                                            {IDC_PARITY_LABEL, IDC_PARITY},
                                            {IDC_INTERVAL_LABEL, IDC_INTERVAL},
                                            {IDC_ADDRESS_LABEL, IDC_ADDRESS}};
    for (auto [label, box] : labelled) {
        if (auto* l = qobject_cast<QLabel*>(GetDlgItem(label))) {
            l->setBuddy(GetDlgItem(box));
        }
    }
    m_editValue.setToolTip(tr("只显示的值"));
    m_editValue.setAccessibleName(m_editValue.toolTip());
    m_cboRange.setToolTip(tr("量程"));
    m_cboRange.setAccessibleName(m_cboRange.toolTip());
    m_editNewAddress.setAccessibleName(tr("新的设备地址"));
    // The port box's editor is what takes the keyboard: it carries the label's name itself.
    if (auto* l = qobject_cast<QLabel*>(GetDlgItem(IDC_PORT_LABEL)); l && m_cboPort.lineEdit()) {
        m_cboPort.lineEdit()->setAccessibleName(QString(l->text()).remove(u'&'));
    }
}

void CVantoriDlg::SetUpButton(controls::CGuiButton& button, const std::optional<QFont>& font,
                              const char* caption, const char* toolTip) {
    button.setFont(font ? *font : QApplication::font());
    SetCaption(&button, caption);
    button.m_bShowText = true;
    button.update();
    button.m_nStyle = 3;
    if (toolTip) {
        SetTip(&button, toolTip);
    }
}

bool CVantoriDlg::OnInitDialog() {
    // 1. Bindings are made at creation; write every member into its control.
    dialogkit::Dialog::OnInitDialog();
    // The template's captions are source texts too: a change of language shows them again.
    for (const dialogkit::ControlSpec& entry : kTemplate) {
        if (entry.kind != dialogkit::ControlKind::Icon && entry.caption[0] != '\0') {
            SetCaption(GetDlgItem(entry.id), entry.caption);
        }
    }

    // 2.
    setWindowIcon(m_hIcon);

    // 3.
    m_cboBaud.setCurrentIndex(2);
    m_cboParity.setCurrentIndex(0);

    // 4.
    m_fontButton = controls::CreatePointFont(108, QStringLiteral("黑体"), kFallbackFace);
    m_fontData = controls::CreatePointFont(90, QStringLiteral("Courier New"), kFallbackFace);
    m_fontLabel = controls::CreatePointFont(90, QStringLiteral("微软雅黑"), kFallbackFace);

    // 5. The parity list (IDC_PARITY) keeps the template's font.
    for (int id : {IDC_PORT, IDC_BAUD, IDC_RANGE}) {
        SetFontOn(id, m_fontLabel);
    }

    // 6.
    for (const vantori::RangeItem& item : vantori::kRangeItems) {
        m_cboRange.addItem(QString::fromLatin1(item.name.data(), item.name.size()));
    }
    m_cboRange.setCurrentIndex(0);

    // 7.
    for (int id :
         {IDC_PORT_GROUP, IDC_PORT_LABEL, IDC_BAUD_LABEL, IDC_PARITY_LABEL, IDC_RECEIVE_GROUP,
          IDC_SAVE_DATA, IDC_CLEAR_DISPLAY, IDC_SEND_GROUP, IDC_INTERVAL_LABEL, IDC_LOAD_FILE,
          IDC_CLEAR_SEND, IDC_RECEIVE_DISPLAY_GROUP, IDC_COMMAND_GROUP, IDC_ADDRESS_LABEL}) {
        SetFontOn(id, m_fontLabel);
    }

    // The labels that save and load look clickable; the keyboard reaches them in the 文件 menu.
    for (int id : {IDC_SAVE_DATA, IDC_LOAD_FILE}) {
        if (QWidget* label = GetDlgItem(id))
            label->setCursor(Qt::PointingHandCursor);
    }

    // 8. and 9.
    SetFontOn(IDC_RECEIVE, m_fontData);
    SetTip(&m_editReceive, QT_TR_NOOP("接收数据显示区"));
    SetFontOn(IDC_SEND_DATA, m_fontData);
    SetTip(&m_editSend, QT_TR_NOOP("发送数据编辑区"));

    // 10. and 11.
    SetUpButton(m_btnOpen, m_fontButton, QT_TR_NOOP("连接"), QT_TR_NOOP("连接/断开端口"));
    SetUpButton(m_btnSend, m_fontButton, QT_TR_NOOP("发送"), QT_TR_NOOP("发送数据"));

    // 12.
    SetFontOn(IDC_CUSTOM_CMD, m_fontData);
    SetTip(&m_editCustomCmd, QT_TR_NOOP("自定义命令编辑区"));

    // 13.
    for (int id : {IDC_ADDRESS, IDC_NEW_ADDRESS}) {
        SetFontOn(id, m_fontData);
    }
    m_editAddress.setEnabled(false);
    m_editNewAddress.setEnabled(false);
    NameDataBoxes();
    ShowAddressHints();
    // A long device path does not fit the box: its tooltip shows it whole, with what the
    // device says of itself.
    connect(&m_cboPort, &QComboBox::currentTextChanged, this, &CVantoriDlg::ShowPortBoxTip);

    // 14.
    for (int id : {IDC_MODE_GROUP, IDC_COMMAND_GROUP, IDC_RATE_GROUP, IDC_POINT_GROUP,
                   IDC_DEVICE_BAUD_GROUP, IDC_CUSTOM_GROUP}) {
        SetFontOn(id, m_fontLabel);
    }
    for (int first : {IDC_MODE_RS232, IDC_RATE_03_04, IDC_POINT_1, IDC_DEVICE_BAUD_9600}) {
        for (QAbstractButton* radio : RadioGroup(first)) {
            radio->setFont(m_fontLabel ? *m_fontLabel : QApplication::font());
        }
    }

    // 15.
    for (const ButtonSetUp& setUp : kCommandButtons) {
        CVantoriDlg& self = *this;
        SetUpButton(self.*setUp.button, m_fontLabel, setUp.caption, setUp.toolTip);
        if (setUp.button == &CVantoriDlg::m_btnChangeAddr) {
            m_btnChangeAddr.setEnabled(false);
        }
    }

    // 16.
    m_recognizer.Reset();

    // 17. Ends with UpdateData(true): m_strPortName holds the selected port.
    EnumeratePorts();

    // 18. The hover flag too: these three boxes show the tick on the hot face until pressed.
    for (controls::CGuiCheckBox* box : {&m_chkHexSend, &m_chkHexDisplay, &m_chkNewline}) {
        box->m_bChecked = true;
        box->m_bHover = true;
        box->update();
    }
    m_bNewlineDisplay = true;

    // 19.
    if (!CreateStatusBar()) {
        return false;
    }
    PlaceReadingStrip();

    // 20.
    ShowProtocolStatus();
    ShowByteCounters();

    m_menus->HideEmptyMenus();
    return true;
}

}  // namespace vantori_app
