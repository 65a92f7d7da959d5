#include "app/VantoriTemplate.h"

namespace vantori_app {

using dialogkit::ControlKind;
using K = dialogkit::ControlKind;

namespace {
// Style words of the template.
constexpr uint32_t kGroupBox = 0x50000007;
constexpr uint32_t kLabel = 0x50020000;
constexpr uint32_t kClickLabel = 0x50020100;
constexpr uint32_t kCheck = 0x50010003;
constexpr uint32_t kPush = 0x50010000;
constexpr uint32_t kRadioFirst = 0x50020009;
constexpr uint32_t kRadio = 0x50000009;
constexpr uint32_t kDropList = 0x50210003;
constexpr uint32_t kDropListSorted = 0x50210103;
constexpr uint32_t kIcon = 0x50000003;
constexpr uint32_t kUpDown = 0x50000134;
constexpr uint32_t kEditNumber = 0x50813000;
constexpr uint32_t kEditMultiScroll = 0x50A11044;
constexpr uint32_t kEditMulti = 0x50811044;
constexpr uint32_t kEditCenter = 0x50811001;
constexpr uint32_t kEdit = 0x50811000;
}  // namespace

const std::array<dialogkit::ControlSpec, 71> kTemplate{{
    // Port settings
    {1000, K::GroupBox, "端口设置", 6, 6, 78, 84, kGroupBox},
    {1001, K::Label, "端口号", 12, 22, 22, 8, kLabel},
    {1002, K::Label, "波特率", 12, 38, 22, 8, kLabel},
    {1004, K::Label, "校验位", 12, 54, 22, 8, kLabel},
    {1006, K::ComboBox, "", 36, 20, 42, 60, kDropListSorted},
    {1007, K::ComboBox, "", 36, 36, 42, 96, kDropList},
    {1009, K::ComboBox, "", 36, 52, 42, 60, kDropList},
    {1011, K::Icon, kIconClosed, 12, 69, 20, 20, kIcon},
    {1012, K::PushButton, "打开", 36, 70, 42, 16, kPush},
    // Receive settings
    {1013, K::GroupBox, "接收区设置", 6, 94, 78, 75, kGroupBox},
    {1015, K::CheckBox, "接收换行显示", 15, 107, 57, 10, kCheck},
    {1016, K::CheckBox, "十六进制显示", 15, 122, 57, 10, kCheck},
    {1017, K::CheckBox, "暂停接收显示", 15, 137, 57, 10, kCheck},
    {1018, K::ClickableLabel, "保存数据", 15, 153, 28, 8, kClickLabel},
    {1020, K::ClickableLabel, "清除显示", 48, 153, 28, 8, kClickLabel},
    // Send settings
    {1021, K::GroupBox, "发送区设置", 6, 173, 78, 72, kGroupBox},
    {1023, K::CheckBox, "按十六进制发送", 15, 185, 64, 10, kCheck},
    {1024, K::CheckBox, "数据流循环发送", 15, 200, 64, 10, kCheck},
    {1025, K::Label, "发送间隔(ms)", 12, 216, 42, 8, kLabel},
    {1026, K::Edit, "", 56, 215, 24, 12, kEditNumber},
    {1027, K::ClickableLabel, "文件载入", 15, 230, 28, 8, kClickLabel},
    {1028, K::ClickableLabel, "清空发送", 48, 230, 28, 8, kClickLabel},
    // Receive display and send box
    {1029, K::GroupBox, "接收显示区", 91, 56, 202, 136, kGroupBox},
    {1030, K::Edit, "", 92, 69, 200, 121, kEditMultiScroll},
    {1031, K::Edit, "", 91, 203, 152, 42, kEditMultiScroll},
    {1032, K::PushButton, "发送", 248, 204, 45, 40, kPush},
    // Group boxes whose controls come later
    {1060, K::GroupBox, "通信接口模式", 91, 6, 202, 44, kGroupBox},
    {1041, K::GroupBox, "采样率设置", 302, 6, 56, 120, kGroupBox},
    {1046, K::GroupBox, "小数点设置", 362, 6, 56, 120, kGroupBox},
    {1047, K::GroupBox, "波特率设置", 422, 6, 56, 120, kGroupBox},
    {1058, K::GroupBox, "控制命令", 302, 131, 176, 61, kGroupBox},
    // Control commands
    {1035, K::PushButton, "连接设备", 308, 144, 36, 18, kPush},
    {1034, K::PushButton, "断开设备", 308, 168, 36, 18, kPush},
    {1037, K::PushButton, "获取信息", 345, 144, 36, 18, kPush},
    {1036, K::PushButton, "扫描数据", 345, 168, 36, 18, kPush},
    {1073, K::PushButton, "修改地址", 436, 144, 36, 12, kPush},
    {1087, K::PushButton, "设置量程", 436, 159, 36, 12, kPush},
    {1075, K::PushButton, "只显示值", 436, 174, 36, 12, kPush},
    // Interface mode: address
    {1064, K::Label, "VN-485 / MODBUS-RTU 地址：", 110, 35, 110, 10, kLabel},
    {1065, K::Edit, "", 228, 34, 42, 12, kEditCenter},
    {1066, K::UpDown, "", 262, 32, 10, 14, kUpDown},
    // Control commands: new address, range, display-only value
    {1067, K::Edit, "", 382, 144, 50, 12, kEdit},
    {1068, K::UpDown, "", 426, 143, 10, 14, kUpDown},
    {1086, K::ComboBox, "", 382, 159, 50, 100, kDropList},
    {1071, K::Edit, "", 382, 174, 50, 12, kEdit},
    {1072, K::UpDown, "", 426, 173, 10, 14, kUpDown},
    // Interface mode radios
    {1061, K::RadioButton, "TTL - RS232", 99, 20, 60, 10, kRadioFirst},
    {1062, K::RadioButton, "VN - RS485", 162, 20, 60, 10, kRadio},
    {1063, K::RadioButton, "MODBUS - RTU", 225, 20, 60, 10, kRadio},
    // Sample rate
    {1038, K::RadioButton, "03_04 次", 308, 21, 39, 10, kRadioFirst},
    {1039, K::RadioButton, "06_10 次", 308, 36, 39, 10, kRadio},
    {1040, K::RadioButton, "12_20 次", 308, 51, 43, 10, kRadio},
    {1077, K::RadioButton, "00_33 次", 308, 66, 43, 10, kRadio},
    {1078, K::RadioButton, "00_50 次", 308, 81, 43, 10, kRadio},
    // Decimal point
    {1042, K::RadioButton, "第 1 位", 374, 21, 36, 10, kRadioFirst},
    {1043, K::RadioButton, "第 2 位", 374, 36, 36, 10, kRadio},
    {1044, K::RadioButton, "第 3 位", 374, 51, 36, 10, kRadio},
    {1045, K::RadioButton, "第 4 位", 374, 66, 36, 10, kRadio},
    {1079, K::RadioButton, "第 5 位", 374, 81, 36, 10, kRadio},
    // Device baud rate
    {1048, K::RadioButton, "9600", 434, 21, 32, 10, kRadioFirst},
    {1049, K::RadioButton, "19200", 434, 36, 36, 10, kRadio},
    {1050, K::RadioButton, "38400", 434, 51, 36, 10, kRadio},
    {1051, K::RadioButton, "57600", 434, 66, 36, 10, kRadio},
    {1052, K::RadioButton, "115200", 434, 81, 40, 10, kRadio},
    // The three "设置" buttons of the settings groups
    {1054, K::PushButton, "设置", 311, 99, 38, 18, kPush},
    {1055, K::PushButton, "设置", 373, 99, 38, 18, kPush},
    {1056, K::PushButton, "设置", 431, 99, 38, 18, kPush},
    // Custom command and the loose button at the bottom right
    {1057, K::GroupBox, "自定义命令(十六进制)", 302, 200, 176, 44, kGroupBox},
    {1059, K::Edit, "", 309, 216, 116, 24, kEditMulti},
    {1053, K::PushButton, "设置", 431, 216, 38, 23, kPush},
    {1076, K::PushButton, "清空计数", 435, 252, 52, 10, kPush},
}};

const std::array<const char*, 3> kParityItems{"NONE", "ODD", "EVEN"};

}  // namespace vantori_app
