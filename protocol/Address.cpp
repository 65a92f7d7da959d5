/*
 * Checks, steps and formats the device address typed for a meter, whose text is hexadecimal in
 * MODBUS mode and decimal in RS485 mode. The mode passed in decides how the same text is read, so
 * it must be the one the text was typed for. The functions keep no state.
 */
#include "protocol/Address.h"

#include <vector>

#include "numtext/DecimalText.h"
#include "protocol/HexText.h"

namespace vantori {

AddressCheck CheckDeviceAddress(InterfaceMode mode, std::string_view text) {
    if (mode != InterfaceMode::MODE_RS485 && mode != InterfaceMode::MODE_MODBUS)
        return {AddressStatus::NotNeeded, 0};
    if (text.empty())
        return {AddressStatus::Empty, 0};
    if (mode == InterfaceMode::MODE_RS485) {
        // Text without a leading number becomes 0, which the range check then refuses like any
        // other bad address.
        const int32_t value = ParseLeadingInt(text).value_or(0);
        if (value < 1 || value > kMaxRs485Address)
            return {AddressStatus::Invalid, 0};
        return {AddressStatus::Ok, static_cast<uint8_t>(value)};
    }
    std::vector<uint8_t> bytes;
    // The text must give exactly one byte. That test comes first, so bytes[0] is not read from an
    // empty vector.
    if (ParseHexText(text, bytes) != 1 || bytes[0] < 1 || bytes[0] > kMaxModbusAddress) {
        return {AddressStatus::Invalid, 0};
    }
    return {AddressStatus::Ok, bytes[0]};
}

AddressStep StepAddressText(InterfaceMode mode, std::string_view text, int proposedChange) {
    if (text.empty())
        return {"01", false};
    const bool down = proposedChange == 1;
    if (mode == InterfaceMode::MODE_MODBUS) {
        const HexTextValue parsed = HexTextToInt(text);
        uint32_t v = parsed.value;
        if (down) {
            // Only the exact end wraps round: down from 1 leads to the highest address, and up
            // from the highest leads to 1.
            v = v == 1 ? kMaxModbusAddress : v - 1;
        } else {
            v = v == kMaxModbusAddress ? 1 : v + 1;
        }
        return {FormatAddress(v), parsed.tooLong};
    }
    // The box shows the 32-bit pattern unsigned, as "%02u" does; nothing is clamped.
    uint32_t v = static_cast<uint32_t>(ParseLeadingInt(text).value_or(0));
    if (down) {
        v = v == 1 ? kMaxRs485Address : v - 1;
    } else {
        v = v == kMaxRs485Address ? 1 : v + 1;
    }
    return {FormatUnsigned2(v), false};
}

std::optional<uint8_t> DecimalReadingOfModbusAddress(std::string_view text) {
    // Three digits are enough for any one-byte address and keep the sum below at 999 or less, so
    // it cannot overflow.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    // Below 10 the digits read the same in both bases.
    if (value < 10 || value > kMaxModbusAddress)
        return std::nullopt;
    // For "12" this gives 12, where the hexadecimal reading of the same text is 18.
    return static_cast<uint8_t>(value);
}

std::string FormatDeviceAddress(InterfaceMode mode, uint8_t address) {
    return mode == InterfaceMode::MODE_MODBUS ? FormatAddress(address) : FormatUnsigned2(address);
}

}  // namespace vantori
