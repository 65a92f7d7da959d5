#include "protocol/Settings.h"

#include <vector>

#include "protocol/HexText.h"
#include "protocol/ModbusRtu.h"

namespace vantori {
namespace {

bool IsRadioIndex(int index) {
    return index >= 0 && index <= 4;
}

}  // namespace

std::optional<uint8_t> RateCode(int radioIndex) {
    if (!IsRadioIndex(radioIndex))
        return std::nullopt;
    return static_cast<uint8_t>(radioIndex + 1);
}

std::optional<uint8_t> PointCode(int radioIndex) {
    if (!IsRadioIndex(radioIndex))
        return std::nullopt;
    return static_cast<uint8_t>(radioIndex + 1);
}

std::optional<uint8_t> BaudCode(int radioIndex) {
    if (!IsRadioIndex(radioIndex))
        return std::nullopt;
    return static_cast<uint8_t>(5 - radioIndex);
}

// A fixed lookup: neighbouring items do not have neighbouring codes.
const std::array<RangeItem, 25> kRangeItems{{
    {".AUTO", 0x00},  {"F.2K", 0x01},   {"F.20K", 0x02},   {"F.200K", 0x03},  {"F.2000K", 0x04},
    {"I.10A", 0xB6},  {"I.20A", 0xBE},  {"I.30A", 0xB7},   {"I.40A", 0xB8},   {"I.50A", 0xB9},
    {"I.60A", 0xBA},  {"I.75A", 0xBB},  {"I.80A", 0xBC},   {"I.100A", 0xB5},  {"I.150A", 0xBD},
    {"I.200A", 0xBF}, {"I.300A", 0xB4}, {"I.400A", 0xB3},  {"I.500A", 0xB2},  {"I.600A", 0xB1},
    {"I.750A", 0xB0}, {"I.800A", 0xAF}, {"I.1000A", 0xAD}, {"I.1500A", 0xAE}, {"I.2000A", 0xED},
}};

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
    if (proposedChange == 1)
        return value <= kDisplayValueMin ? value : value - 1;
    return value >= kDisplayValueMax ? value : value + 1;
}

CustomCommand BuildCustomCommand(InterfaceMode mode, std::string_view text) {
    CustomCommand result;
    if (text.empty())
        return result;
    std::vector<uint8_t> bytes;
    if (ParseHexText(text, bytes) == 0)
        return result;
    result.bytesGiven = static_cast<int>(bytes.size());
    if (mode == MODE_MODBUS) {
        // A longer frame is one no device on the line has to take: better refused than cut.
        if (bytes.size() > kCustomModbusMax) {
            result.status = CustomStatus::TooLong;
            return result;
        }
        result.status = CustomStatus::Ready;
        result.payload = {FrameKind::Modbus, std::move(bytes)};
        return result;
    }
    const size_t length = bytes[0];
    if (length > bytes.size()) {
        result.status = CustomStatus::Refused;
        result.lengthByte = static_cast<int>(length);
        return result;
    }
    // Exactly the first L bytes form the body; anything after them is not sent, and the
    // caller says how much that was.
    const size_t kept = length == 0 ? 1 : length;
    result.bytesLeftOut = static_cast<int>(bytes.size() - kept);
    bytes.resize(kept);
    result.status = CustomStatus::Ready;
    result.payload = {FrameKind::Varno, std::move(bytes)};
    return result;
}

}  // namespace vantori
