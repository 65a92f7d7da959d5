// Device addresses: decimal 1..100 in VARNO RS485 mode, one hexadecimal byte 01..F7 in
// MODBUS-RTU mode; none in TTL-RS232 mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/InterfaceMode.h"

namespace vantori {

enum class AddressStatus {
    NotNeeded,  // mode 0: every command passes, no address is taken
    Ok,         // `address` holds the address
    Empty,      // the box is empty
    Invalid,    // out of range or not parsable for the mode
};
struct AddressCheck {
    AddressStatus status = AddressStatus::NotNeeded;
    uint8_t address = 0;
};

// Mode 1: leading decimal number ("12abc" is 12), 1..100. Mode 2: exactly one byte through
// ParseHexText, 0x01..0xF7 ("a" is 0x0A; "1 2", "0x01", "00", "F8" are invalid).
AddressCheck CheckDeviceAddress(InterfaceMode mode, std::string_view text);

// An address as the address box writes it in `mode`: decimal "%02u" in modes 0 and 1,
// hexadecimal "%02X" in mode 2.
std::string FormatDeviceAddress(InterfaceMode mode, uint8_t address);

// A MODBUS-RTU address box holding only decimal digits that read otherwise as a decimal
// number ("42" is 0x42 to the box, and 42 is 0x2A): the decimal address the user may have
// meant, when it is one of 1..247; nullopt for text with a hexadecimal letter, "0x", blanks,
// digits that mean the same in both bases (1..9) or a decimal number past 247.
std::optional<uint8_t> DecimalReadingOfModbusAddress(std::string_view text);

inline constexpr uint8_t kMaxRs485Address = 100;
inline constexpr uint8_t kMaxModbusAddress = 0xF7;

struct AddressStep {
    std::string text;      // the box's new text
    bool tooLong = false;  // mode 2: the text had more than 8 characters ("String too long!")
};

// One step of an address box's spin button. An empty box becomes "01" without a step. A
// proposed change of +1 (down arrow) steps down, any other proposal up; only the ends wrap
// (1 <-> 100 in modes 0 and 1, written "%02u"; 1 <-> 247 in mode 2, written "%02X"), any
// other value moves by one without clamping (32-bit arithmetic, as the box shows it).
AddressStep StepAddressText(InterfaceMode mode, std::string_view text, int proposedChange);

}  // namespace vantori
