/*
 * Lays out the main window as one constant table, each row giving a control's id, kind, caption,
 * left, top, width, height and style word. Rows are grouped by area of the window, but their order
 * also carries meaning: a radio set runs from its first row to the next set's first row, and an
 * up-down belongs to the edit box just above it. The array length is written out, so adding a row
 * means raising 71, and a length larger than the rows would leave empty entries at the end. A
 * second small array holds the parity captions for a list box.
 */
#include "app/VantoriTemplate.h"

#include <QtGlobal>

#include "app/ControlIds.h"
#include "protocol/Names.h"

namespace vantori_app {

using dialogkit::ControlKind;
using vantori::kMeterBaudNames;
using vantori::kModeNames;
using vantori::kParityNames;
using vantori::kPointNames;
using vantori::kRateNames;
using K = dialogkit::ControlKind;

namespace {
// Style words of the template.
constexpr uint32_t kGroupBox = 0x50000007;
// The style words are combinations of Win32 style bits, and 0x50000000 (child and visible) is
// common to them. The 0x00020000 here starts a new control group, so a label also ends the group
// before it.
constexpr uint32_t kLabel = 0x50020000;
// kLabel plus 0x100, the static control's notify bit: without it a Win32 label reports no clicks.
// Four labels use it as links, such as IDC_SAVE_DATA.
constexpr uint32_t kClickLabel = 0x50020100;
// 0x00010000 makes the box a tab stop; the 3 is a check box that toggles itself when clicked.
constexpr uint32_t kCheck = 0x50010003;
// Tab stop with a button type of 0, a plain push button. None of the rows marks a default button.
constexpr uint32_t kPush = 0x50010000;
// kRadio plus the group bit 0x00020000. It belongs on the first radio of each of the four sets and
// nowhere else: without it on IDC_RATE_03_04, the rate radios would join the mode radios, and
// choosing a rate would clear the mode.
constexpr uint32_t kRadioFirst = 0x50020009;
// For the radios after the first of a set. A new one must stand below its set's kRadioFirst row
// and above the next set's, or it becomes exclusive with the wrong radios.
constexpr uint32_t kRadio = 0x50000009;
// 0x00200000 adds a vertical scroll bar to the list. The height in a drop-down's row covers the
// opened list as well, hence 96 for IDC_BAUD beside labels of 8.
constexpr uint32_t kDropList = 0x50210003;
// kDropList plus the sort bit 0x100, used for the port list alone. A sorted list places items by
// their text, so an item's index need not be the order in which it was added.
constexpr uint32_t kDropListSorted = 0x50210103;
// The low bits mean something only together with the row's kind: 3 is an icon here, a check box in
// kCheck and a drop-down list in kDropList.
constexpr uint32_t kIcon = 0x50000003;
// 0x134 is 0x100 (hot tracking), 0x20 (arrow keys), 0x10 (automatic buddy) and 0x04 (aligned
// right). The automatic buddy is the control just before it in the template, so each spin row must
// directly follow its edit row, as IDC_ADDRESS_SPIN follows IDC_ADDRESS.
constexpr uint32_t kUpDown = 0x50000134;
// kEdit plus 0x2000, which accepts only typed digits. In Win32 it does not filter pasted text and
// it allows an empty box, so the interval still has to be checked when it is read.
constexpr uint32_t kEditNumber = 0x50813000;
// kEditMulti plus 0x00200000, the vertical scroll bar, for the two boxes that can hold long text:
// the receive display and the send box.
constexpr uint32_t kEditMultiScroll = 0x50A11044;
// kEdit plus 0x44: 0x04 for several lines and 0x40 for scrolling down as text is entered. The bit
// 0x1000, which lets Enter insert a line break, has an effect only in such multi-line boxes.
constexpr uint32_t kEditMulti = 0x50811044;
// kEdit plus 1, which centres the text.
constexpr uint32_t kEditCenter = 0x50811001;
// Border and tab stop, with no digit filter: 0x2000 would refuse the minus sign of a negative
// display value and the letters of a hexadecimal address.
constexpr uint32_t kEdit = 0x50811000;
}  // namespace

// Captions are source texts: the window shows them through tr(). The radios of the modes and
// the meter's codes are captioned from protocol's names table.
const std::array<dialogkit::ControlSpec, 71> kTemplate{{
    // Port settings
    {IDC_PORT_GROUP, K::GroupBox, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "端口设置"), 6, 6,
     78, 84, kGroupBox},
    {IDC_PORT_LABEL, K::Label, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "端口号"), 12, 22, 22,
     8, kLabel},
    {IDC_BAUD_LABEL, K::Label, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "波特率"), 12, 38, 22,
     8, kLabel},
    {IDC_PARITY_LABEL, K::Label, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "校验位"), 12, 54,
     22, 8, kLabel},
    {IDC_PORT, K::ComboBox, "", 36, 20, 42, 60, kDropListSorted},
    {IDC_BAUD, K::ComboBox, "", 36, 36, 42, 96, kDropList},
    {IDC_PARITY, K::ComboBox, "", 36, 52, 42, 60, kDropList},
    {IDC_PORT_ICON, K::Icon, kIconClosed, 12, 69, 20, 20, kIcon},
    {IDC_OPEN, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "打开"), 36, 70, 42, 16,
     kPush},
    // Receive settings
    {IDC_RECEIVE_GROUP, K::GroupBox, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "接收区设置"), 6,
     94, 78, 75, kGroupBox},
    {IDC_NEWLINE, K::CheckBox, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "接收换行显示"), 15,
     107, 57, 10, kCheck},
    {IDC_HEX_DISPLAY, K::CheckBox, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "十六进制显示"),
     15, 122, 57, 10, kCheck},
    {IDC_PAUSE, K::CheckBox, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "暂停接收显示"), 15, 137,
     57, 10, kCheck},
    {IDC_SAVE_DATA, K::ClickableLabel, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "保存数据"),
     15, 153, 28, 8, kClickLabel},
    {IDC_CLEAR_DISPLAY, K::ClickableLabel,
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "清除显示"), 48, 153, 28, 8, kClickLabel},
    // Send settings
    {IDC_SEND_GROUP, K::GroupBox, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "发送区设置"), 6,
     173, 78, 72, kGroupBox},
    {IDC_HEX_SEND, K::CheckBox, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "按十六进制发送"), 15,
     185, 64, 10, kCheck},
    {IDC_CYCLE_SEND, K::CheckBox, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "数据流循环发送"),
     15, 200, 64, 10, kCheck},
    {IDC_INTERVAL_LABEL, K::Label, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "发送间隔(ms)"),
     12, 216, 42, 8, kLabel},
    {IDC_INTERVAL, K::Edit, "", 56, 215, 24, 12, kEditNumber},
    {IDC_LOAD_FILE, K::ClickableLabel, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "文件载入"),
     15, 230, 28, 8, kClickLabel},
    {IDC_CLEAR_SEND, K::ClickableLabel, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "清空发送"),
     48, 230, 28, 8, kClickLabel},
    // Receive display and send box
    {IDC_RECEIVE_DISPLAY_GROUP, K::GroupBox,
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "接收显示区"), 91, 56, 202, 136, kGroupBox},
    {IDC_RECEIVE, K::Edit, "", 92, 69, 200, 121, kEditMultiScroll},
    {IDC_SEND_DATA, K::Edit, "", 91, 203, 152, 42, kEditMultiScroll},
    {IDC_SEND, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "发送"), 248, 204, 45,
     40, kPush},
    // Group boxes whose controls come later
    {IDC_MODE_GROUP, K::GroupBox, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "通信接口模式"), 91,
     6, 202, 44, kGroupBox},
    {IDC_RATE_GROUP, K::GroupBox, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "采样率设置"), 302,
     6, 56, 120, kGroupBox},
    {IDC_POINT_GROUP, K::GroupBox, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "小数点设置"), 362,
     6, 56, 120, kGroupBox},
    {IDC_DEVICE_BAUD_GROUP, K::GroupBox,
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "波特率设置"), 422, 6, 56, 120, kGroupBox},
    {IDC_COMMAND_GROUP, K::GroupBox, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "控制命令"), 302,
     131, 176, 61, kGroupBox},
    // Control commands
    {IDC_CONNECT_DEV, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "连接设备"), 308,
     144, 36, 18, kPush},
    {IDC_DISCONNECT_DEV, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "断开设备"),
     308, 168, 36, 18, kPush},
    {IDC_GET_INFO, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "获取信息"), 345,
     144, 36, 18, kPush},
    {IDC_SCAN_DATA, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "扫描数据"), 345,
     168, 36, 18, kPush},
    {IDC_CHANGE_ADDR, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "修改地址"), 436,
     144, 36, 12, kPush},
    {IDC_SET_RANGE, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "设置量程"), 436,
     159, 36, 12, kPush},
    {IDC_SHOW_VALUE, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "只显示值"), 436,
     174, 36, 12, kPush},
    // Interface mode: address
    {IDC_ADDRESS_LABEL, K::Label,
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "VN-485 / MODBUS-RTU 地址："), 110, 35, 110, 10,
     kLabel},
    {IDC_ADDRESS, K::Edit, "", 228, 34, 42, 12, kEditCenter},
    {IDC_ADDRESS_SPIN, K::UpDown, "", 262, 32, 10, 14, kUpDown},
    // Control commands: new address, range, display-only value
    {IDC_NEW_ADDRESS, K::Edit, "", 382, 144, 50, 12, kEdit},
    {IDC_NEW_ADDRESS_SPIN, K::UpDown, "", 426, 143, 10, 14, kUpDown},
    {IDC_RANGE, K::ComboBox, "", 382, 159, 50, 100, kDropList},
    {IDC_VALUE, K::Edit, "", 382, 174, 50, 12, kEdit},
    {IDC_VALUE_SPIN, K::UpDown, "", 426, 173, 10, 14, kUpDown},
    // Interface mode radios
    {IDC_MODE_RS232, K::RadioButton, kModeNames[0].radio, 99, 20, 60, 10, kRadioFirst},
    {IDC_MODE_RS485, K::RadioButton, kModeNames[1].radio, 162, 20, 60, 10, kRadio},
    {IDC_MODE_MODBUS, K::RadioButton, kModeNames[2].radio, 225, 20, 60, 10, kRadio},
    // Sample rate
    {IDC_RATE_03_04, K::RadioButton, kRateNames[0].caption, 308, 21, 39, 10, kRadioFirst},
    {IDC_RATE_06_10, K::RadioButton, kRateNames[1].caption, 308, 36, 39, 10, kRadio},
    {IDC_RATE_12_20, K::RadioButton, kRateNames[2].caption, 308, 51, 43, 10, kRadio},
    {IDC_RATE_00_33, K::RadioButton, kRateNames[3].caption, 308, 66, 43, 10, kRadio},
    {IDC_RATE_00_50, K::RadioButton, kRateNames[4].caption, 308, 81, 43, 10, kRadio},
    // Decimal point
    {IDC_POINT_1, K::RadioButton, kPointNames[0].caption, 374, 21, 36, 10, kRadioFirst},
    {IDC_POINT_2, K::RadioButton, kPointNames[1].caption, 374, 36, 36, 10, kRadio},
    {IDC_POINT_3, K::RadioButton, kPointNames[2].caption, 374, 51, 36, 10, kRadio},
    {IDC_POINT_4, K::RadioButton, kPointNames[3].caption, 374, 66, 36, 10, kRadio},
    {IDC_POINT_5, K::RadioButton, kPointNames[4].caption, 374, 81, 36, 10, kRadio},
    // Device baud rate
    {IDC_DEVICE_BAUD_9600, K::RadioButton, kMeterBaudNames[0].caption, 434, 21, 32, 10,
     kRadioFirst},
    {IDC_DEVICE_BAUD_19200, K::RadioButton, kMeterBaudNames[1].caption, 434, 36, 36, 10, kRadio},
    {IDC_DEVICE_BAUD_38400, K::RadioButton, kMeterBaudNames[2].caption, 434, 51, 36, 10, kRadio},
    {IDC_DEVICE_BAUD_57600, K::RadioButton, kMeterBaudNames[3].caption, 434, 66, 36, 10, kRadio},
    {IDC_DEVICE_BAUD_115200, K::RadioButton, kMeterBaudNames[4].caption, 434, 81, 40, 10, kRadio},
    // The three "设置" buttons of the settings groups
    {IDC_SET_RATE, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "设置"), 311, 99,
     38, 18, kPush},
    {IDC_SET_POINT, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "设置"), 373, 99,
     38, 18, kPush},
    {IDC_SET_BAUD, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "设置"), 431, 99,
     38, 18, kPush},
    // Custom command and the loose button at the bottom right
    {IDC_CUSTOM_GROUP, K::GroupBox,
     QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "自定义命令(十六进制)"), 302, 200, 176, 44,
     kGroupBox},
    {IDC_CUSTOM_CMD, K::Edit, "", 309, 216, 116, 24, kEditMulti},
    {IDC_SEND_CUSTOM_CMD, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "设置"), 431,
     216, 38, 23, kPush},
    {IDC_CLEAR_COUNT, K::PushButton, QT_TRANSLATE_NOOP("vantori_app::CVantoriDlg", "清空计数"), 435,
     252, 52, 10, kPush},
}};

// Entry i is the caption of kParityNames[i], so an index into this array is also an index into the
// names table. Keep the two in the same order, and extend this array by hand when the table grows.
const std::array<const char*, 3> kParityItems{kParityNames[0].caption, kParityNames[1].caption,
                                              kParityNames[2].caption};

}  // namespace vantori_app
