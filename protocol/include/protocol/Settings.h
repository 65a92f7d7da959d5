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
    Empty,    // no text, or spaces only: nothing is sent
    NotHex,   // the text starts with a character that spells no byte: nothing is sent
    Refused,  // a VARNO body whose length byte exceeds the bytes given: nothing is sent
    TooLong,  // a MODBUS-RTU request of more than kCustomModbusMax bytes: nothing is sent
    Ready,    // payload holds the body (modes 0, 1: exactly its first L bytes) or the request
};
struct CustomCommand {
    CustomStatus status = CustomStatus::Empty;
    Payload payload;
    int lengthByte = 0;    // Refused: the length byte L
    int bytesGiven = 0;    // Refused, TooLong, Ready: how many bytes were parsed
    int bytesLeftOut = 0;  // Ready in modes 0 and 1: bytes given after the body, not sent (a
                           // body of L = 0 still takes its length byte)
    // Where the hexadecimal parse stopped (ParseHexTextReport): the `unread` characters from
    // `unreadFrom` (0-based, in bytes of the text) to the end were not read; unread == 0 when
    // the whole text was. `unreadToken` of them are the word it stopped at (up to the next
    // space, line break or other control character); 0 when it stopped at a line break, and
    // then `atLineBreak` is set: the command is the text's first line.
    size_t unreadFrom = 0;
    size_t unread = 0;
    size_t unreadToken = 0;
    bool atLineBreak = false;
};
// The custom command box's text as one command of `mode`: what is sent, or why nothing is,
// and what of the text was not read.
CustomCommand BuildCustomCommand(InterfaceMode mode, std::string_view text);

}  // namespace vantori
