// Parameters of the settings commands, taken from the window's radio groups, range list,
// display value and custom command box.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/Frame.h"
#include "protocol/InterfaceMode.h"
#include "protocol/ModbusRtu.h"
#include "protocol/Names.h"

namespace vantori {

// Codes by radio index 0..4, as the names tables (Names.h) order them; nullopt for any other
// index.
std::optional<uint8_t> RateCode(int radioIndex);   // index + 1
std::optional<uint8_t> PointCode(int radioIndex);  // index + 1
std::optional<uint8_t> BaudCode(int radioIndex);   // 5 - index (9600 is 5, 115200 is 1)

// The range list is kRangeItems (Names.h).
std::optional<uint8_t> RangeCode(int listIndex);
std::optional<int> RangeIndexByName(std::string_view name);

// The display value's accepted range in its box, and the short form's range.
inline constexpr int32_t kDisplayValueMin = -19999;
inline constexpr int32_t kDisplayValueMax = 99999;
// -1999..9999 travel in two bytes; every other value in four.
constexpr bool IsShortDisplayValue(int32_t v) {
    return v >= -1999 && v <= 9999;
}

// The display value's spin: a proposed change of +1 (down arrow) decreases unless at or below
// the minimum, any other proposal increases unless at or above the maximum.
int32_t StepDisplayValue(int32_t value, int proposedChange);

// The longest custom MODBUS-RTU request, before its CRC: an RTU frame holds 256 bytes with it.
inline constexpr size_t kCustomModbusMax = kModbusMaxFrame - 2;

enum class CustomStatus {
    Ignored,  // empty text or no byte parsed: nothing happens, no message
    Refused,  // a VARNO body whose length byte exceeds the bytes given: nothing is sent
    TooLong,  // a MODBUS-RTU request of more than kCustomModbusMax bytes: nothing is sent
    Ready,    // payload holds the body (modes 0, 1: exactly its first L bytes) or the request
};
struct CustomCommand {
    CustomStatus status = CustomStatus::Ignored;
    Payload payload;
    int lengthByte = 0;    // Refused: the length byte L
    int bytesGiven = 0;    // every status but Ignored: how many bytes were parsed
    int bytesLeftOut = 0;  // Ready in modes 0 and 1: bytes given after the body, not sent (a
                           // body of L = 0 still takes its length byte)
};
CustomCommand BuildCustomCommand(InterfaceMode mode, std::string_view text);

}  // namespace vantori
