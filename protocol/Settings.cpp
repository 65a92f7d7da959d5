/*
 * Translates between list positions and the codes of the settings, steps the display value within
 * its limits, and turns typed hex text into a custom command. The index lookups answer an invalid
 * index with an empty optional. BuildCustomCommand reports through its status and fills the
 * payload only when that is Ready.
 */
#include "protocol/Settings.h"

#include <vector>

#include "protocol/HexText.h"
#include "protocol/ModbusRtu.h"

namespace vantori {
namespace {

std::optional<uint8_t> CodeAt(std::span<const CodeNames> radios, int index) {
    // Negative indexes are refused before the cast, which would turn -1 into a huge position.
    if (index < 0 || index >= static_cast<int>(radios.size()))
        return std::nullopt;
    return radios[static_cast<size_t>(index)].code;
}

}  // namespace

// The index is the row's position, so reordering kRateNames changes the code each radio stands
// for.
std::optional<uint8_t> RateCode(int radioIndex) {
    return CodeAt(kRateNames, radioIndex);
}

std::optional<uint8_t> PointCode(int radioIndex) {
    return CodeAt(kPointNames, radioIndex);
}

std::optional<uint8_t> BaudCode(int radioIndex) {
    return CodeAt(kMeterBaudNames, radioIndex);
}

std::optional<uint8_t> RangeCode(int listIndex) {
    if (listIndex < 0 || listIndex >= static_cast<int>(kRangeItems.size()))
        return std::nullopt;
    return kRangeItems[static_cast<size_t>(listIndex)].code;
}

std::optional<int> RangeIndexByName(std::string_view name) {
    for (size_t i = 0; i < kRangeItems.size(); ++i) {
        if (kRangeItems[i].name == name)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

int32_t StepDisplayValue(int32_t value, int proposedChange) {
    // A change of 1 lowers the value and any other change raises it, by one step either way. At a
    // limit the value comes back unchanged.
    if (proposedChange == 1)
        return value <= kDisplayValueMin ? value : value - 1;
    return value >= kDisplayValueMax ? value : value + 1;
}

CustomCommand BuildCustomCommand(InterfaceMode mode, std::string_view text) {
    CustomCommand result;
    std::vector<uint8_t> bytes;
    // Unreadable text does not end the work: if some bytes were read, the command can still become
    // Ready, with `unread` telling the caller what was passed over.
    const HexTextParse parse = ParseHexTextReport(text, bytes);
    if (parse.ignored > 0) {
        result.unreadFrom = parse.ignoredFrom;
        result.unread = parse.ignored;
        const char first = text[parse.ignoredFrom];
        result.atLineBreak = first == '\r' || first == '\n';
        if (!result.atLineBreak) {
            // The word is what the user would point at: up to the next space or control.
            size_t end = parse.ignoredFrom + 1;
            // With ignoredFrom at 3 in "12 zz 34", `end` stops at 5 and the token is 2 long. The
            // cast keeps characters above 0x7F in the word, as a plain char may be negative.
            while (end < text.size() && static_cast<uint8_t>(text[end]) > 0x20)
                ++end;
            result.unreadToken = end - parse.ignoredFrom;
        }
    }
    if (parse.bytes == 0) {
        result.status = parse.ignored > 0 ? CustomStatus::NotHex : CustomStatus::Empty;
        return result;
    }
    // Taken now because `bytes` is later cut or moved away.
    result.bytesGiven = static_cast<int>(bytes.size());
    if (mode == InterfaceMode::MODE_MODBUS) {
        // A longer frame is one no device on the line has to take: better refused than cut.
        if (bytes.size() > kCustomModbusMax) {
            result.status = CustomStatus::TooLong;
            return result;
        }
        result.status = CustomStatus::Ready;
        result.payload = {FrameKind::Modbus, std::move(bytes)};
        return result;
    }
    // The first byte gives the length of the body and counts itself. A 5 followed by only two more
    // bytes is refused, and lengthByte reports the 5.
    const size_t length = bytes[0];
    if (length > bytes.size()) {
        result.status = CustomStatus::Refused;
        result.lengthByte = static_cast<int>(length);
        return result;
    }
    // Exactly the first L bytes form the body; anything after them is not sent, and the
    // caller says how much that was.
    const size_t kept = length == 0 ? 1 : length;
    // A length of 0 still keeps the length byte itself. Given 03 01 02 AA, three bytes are kept
    // and one is left out; this must be worked out before the resize.
    result.bytesLeftOut = static_cast<int>(bytes.size() - kept);
    bytes.resize(kept);
    result.status = CustomStatus::Ready;
    result.payload = {FrameKind::Varno, std::move(bytes)};
    return result;
}

}  // namespace vantori
