// The names of the values a user picks and reads back: interface modes, parities, and the
// meter's baud-rate, sample-rate, decimal-point and range codes. Each value has a machine key
// (the cli's words, CSV, JSON: "modbus", "none", "2") and a caption, the source text the
// window shows through its translation ("06_10 次", "第 3 位"). Nothing else spells them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "protocol/InterfaceMode.h"
#include "protocol/LineSettings.h"

// Marks a caption for the window's translation tools (lupdate takes it as
// QT_TRANSLATE_NOOP); it stands for the text itself.
#define VANTORI_CAPTION(context, text) text

namespace vantori {

// The context the window translates captions in.
inline constexpr const char* kCaptionContext = "vantori_app::CVantoriDlg";

struct ModeNames {
    InterfaceMode mode;
    std::string_view key;  // "rs232", "rs485", "modbus"
    const char* caption;   // as the transaction log and the discovery list show it
    const char* radio;     // the mode radio's caption
    const char* protocol;  // the status bar's protocol pane, after "Protocol: "
};
inline constexpr std::array<ModeNames, 3> kModeNames{{
    {InterfaceMode::MODE_RS232, "rs232", "TTL-RS232", "TTL - RS232", "TTL or RS232"},
    {InterfaceMode::MODE_RS485, "rs485", "VN-RS485", "VN - RS485", "VARNO RS485"},
    {InterfaceMode::MODE_MODBUS, "modbus", "MODBUS-RTU", "MODBUS - RTU", "MODBUS-RTU"},
}};

struct ParityNames {
    Parity parity;
    std::string_view key;  // "none", "odd", "even"
    const char* caption;   // the parity list's item
};
// In the parity list's order.
inline constexpr std::array<ParityNames, 3> kParityNames{{
    {Parity::None, "none", "NONE"},
    {Parity::Odd, "odd", "ODD"},
    {Parity::Even, "even", "EVEN"},
}};

struct CodeNames {
    uint8_t code;          // as the meter takes it
    std::string_view key;  // for machines
    const char* caption;   // for people, translated by the window
};
// The meter's baud-rate codes in the radios' order (9600 is 5, 115200 is 1).
inline constexpr std::array<CodeNames, 5> kMeterBaudNames{{
    {5, "9600", "9600"},
    {4, "19200", "19200"},
    {3, "38400", "38400"},
    {2, "57600", "57600"},
    {1, "115200", "115200"},
}};
// Sample-rate codes in the radios' order (code = radio index + 1).
inline constexpr std::array<CodeNames, 5> kRateNames{{
    {1, "1", VANTORI_CAPTION("vantori_app::CVantoriDlg", "03_04 次")},
    {2, "2", VANTORI_CAPTION("vantori_app::CVantoriDlg", "06_10 次")},
    {3, "3", VANTORI_CAPTION("vantori_app::CVantoriDlg", "12_20 次")},
    {4, "4", VANTORI_CAPTION("vantori_app::CVantoriDlg", "00_33 次")},
    {5, "5", VANTORI_CAPTION("vantori_app::CVantoriDlg", "00_50 次")},
}};
// Decimal-point codes in the radios' order (code = radio index + 1).
inline constexpr std::array<CodeNames, 5> kPointNames{{
    {1, "1", VANTORI_CAPTION("vantori_app::CVantoriDlg", "第 1 位")},
    {2, "2", VANTORI_CAPTION("vantori_app::CVantoriDlg", "第 2 位")},
    {3, "3", VANTORI_CAPTION("vantori_app::CVantoriDlg", "第 3 位")},
    {4, "4", VANTORI_CAPTION("vantori_app::CVantoriDlg", "第 4 位")},
    {5, "5", VANTORI_CAPTION("vantori_app::CVantoriDlg", "第 5 位")},
}};

struct RangeItem {
    std::string_view name;  // as the range list shows it; the key and the caption alike
    uint8_t code;
};
// The 25 items of the range list in list order, with their fixed codes: a fixed lookup, as
// neighbouring items do not have neighbouring codes.
inline constexpr std::array<RangeItem, 25> kRangeItems{{
    {".AUTO", 0x00},  {"F.2K", 0x01},   {"F.20K", 0x02},   {"F.200K", 0x03},  {"F.2000K", 0x04},
    {"I.10A", 0xB6},  {"I.20A", 0xBE},  {"I.30A", 0xB7},   {"I.40A", 0xB8},   {"I.50A", 0xB9},
    {"I.60A", 0xBA},  {"I.75A", 0xBB},  {"I.80A", 0xBC},   {"I.100A", 0xB5},  {"I.150A", 0xBD},
    {"I.200A", 0xBF}, {"I.300A", 0xB4}, {"I.400A", 0xB3},  {"I.500A", 0xB2},  {"I.600A", 0xB1},
    {"I.750A", 0xB0}, {"I.800A", 0xAF}, {"I.1000A", 0xAD}, {"I.1500A", 0xAE}, {"I.2000A", 0xED},
}};

// The names of `mode`, or nullptr for a value outside the three.
const ModeNames* NamesOf(InterfaceMode mode);
const ParityNames& NamesOf(Parity parity);
// The value whose key is `key`, or nullopt.
std::optional<InterfaceMode> ModeByKey(std::string_view key);
std::optional<Parity> ParityByKey(std::string_view key);
// The row of `code` in one of the code tables, or nullptr.
const CodeNames* NamesOfCode(std::span<const CodeNames> table, uint16_t code);
// The range list's item whose code is `code`, or nullptr.
const RangeItem* RangeOfCode(uint16_t code);

}  // namespace vantori
