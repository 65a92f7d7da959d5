// The main window's control ids and timer ids: each number is written here once, everything
// else names the control by its role. Unscoped, so an id passes wherever the dialog layer
// takes an int and the dialog layer needs to know nothing of the window's names.
#pragma once

namespace vantori_app {

// The numbers the window's template gives its controls, listed in template order within each
// group as the user sees it.
enum ControlId : int {
    // Port settings
    IDC_PORT_GROUP = 1000,
    IDC_PORT_LABEL = 1001,
    IDC_BAUD_LABEL = 1002,
    IDC_PARITY_LABEL = 1004,
    IDC_PORT = 1006,  // the port list; editable, so a device path can be typed
    IDC_BAUD = 1007,  // the port's line speed
    IDC_PARITY = 1009,
    IDC_PORT_ICON = 1011,  // closed or open
    IDC_OPEN = 1012,       // opens and closes the port

    // Receive settings
    IDC_RECEIVE_GROUP = 1013,
    IDC_NEWLINE = 1015,  // a line end after each burst
    IDC_HEX_DISPLAY = 1016,
    IDC_PAUSE = 1017,
    IDC_SAVE_DATA = 1018,  // clickable label
    IDC_CLEAR_DISPLAY = 1020,

    // Send settings
    IDC_SEND_GROUP = 1021,
    IDC_HEX_SEND = 1023,
    IDC_CYCLE_SEND = 1024,
    IDC_INTERVAL_LABEL = 1025,
    IDC_INTERVAL = 1026,   // cyclic send interval in ms
    IDC_LOAD_FILE = 1027,  // clickable label
    IDC_CLEAR_SEND = 1028,

    // Receive display and the send box
    IDC_RECEIVE_DISPLAY_GROUP = 1029,
    IDC_RECEIVE = 1030,
    IDC_SEND_DATA = 1031,  // the send box
    IDC_SEND = 1032,       // the send button

    // Interface mode and the device address
    IDC_MODE_GROUP = 1060,
    IDC_ADDRESS_LABEL = 1064,
    IDC_ADDRESS = 1065,
    IDC_ADDRESS_SPIN = 1066,
    IDC_MODE_RS232 = 1061,  // first of the mode radios; index 0 of m_nMode
    IDC_MODE_RS485 = 1062,
    IDC_MODE_MODBUS = 1063,

    // Sample rate: radios in index order, then their set button
    IDC_RATE_GROUP = 1041,
    IDC_RATE_03_04 = 1038,
    IDC_RATE_06_10 = 1039,
    IDC_RATE_12_20 = 1040,
    IDC_RATE_00_33 = 1077,
    IDC_RATE_00_50 = 1078,
    IDC_SET_RATE = 1054,

    // Decimal point
    IDC_POINT_GROUP = 1046,
    IDC_POINT_1 = 1042,
    IDC_POINT_2 = 1043,
    IDC_POINT_3 = 1044,
    IDC_POINT_4 = 1045,
    IDC_POINT_5 = 1079,
    IDC_SET_POINT = 1055,

    // The meter's own baud rate
    IDC_DEVICE_BAUD_GROUP = 1047,
    IDC_DEVICE_BAUD_9600 = 1048,
    IDC_DEVICE_BAUD_19200 = 1049,
    IDC_DEVICE_BAUD_38400 = 1050,
    IDC_DEVICE_BAUD_57600 = 1051,
    IDC_DEVICE_BAUD_115200 = 1052,
    IDC_SET_BAUD = 1056,

    // Control commands
    IDC_COMMAND_GROUP = 1058,
    IDC_CONNECT_DEV = 1035,     // data stream, or the address search in the addressed modes
    IDC_DISCONNECT_DEV = 1034,  // stops either
    IDC_GET_INFO = 1037,
    IDC_SCAN_DATA = 1036,
    IDC_CHANGE_ADDR = 1073,
    IDC_SET_RANGE = 1087,
    IDC_SHOW_VALUE = 1075,
    IDC_NEW_ADDRESS = 1067,
    IDC_NEW_ADDRESS_SPIN = 1068,
    IDC_RANGE = 1086,
    IDC_VALUE = 1071,  // the display-only value
    IDC_VALUE_SPIN = 1072,

    // Custom command, and the loose button at the bottom right
    IDC_CUSTOM_GROUP = 1057,
    IDC_CUSTOM_CMD = 1059,       // hexadecimal text
    IDC_SEND_CUSTOM_CMD = 1053,  // its "设置" button
    IDC_CLEAR_COUNT = 1076,
};

// The window's timers.
enum TimerId : int {
    TIMER_NEWLINE = 17,       // line end after 50 ms without notifications
    TIMER_CYCLIC_SEND = 18,   // cyclic sending at m_nSendInterval
    TIMER_SCAN = 19,          // one address-search step per tick
    TIMER_PORT_REFRESH = 20,  // the port list read again while no port is open
};
// Milliseconds between two readings of the port list while no port is open.
constexpr int kPortRefreshMs = 2000;

}  // namespace vantori_app
