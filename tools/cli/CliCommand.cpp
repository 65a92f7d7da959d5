/*
 * Builds the payload bytes of one command from its word, its values, the mode and the address.
 * BuildCliPayload is the way in: custom goes to Custom, which takes the user's own bytes, while
 * the other words are looked up in kWords, TakeValue turns a value into a field of CommandParams,
 * and BuildCommand makes the bytes. The outcome is a payload or an error text, with a note beside
 * the payload when custom input was not used in full. The small text functions for mode and parity
 * also serve the argument parser and the printed results.
 */
#include "cli/CliCommand.h"

#include <array>

#include "common/NumberText.h"
#include "protocol/Address.h"
#include "protocol/CommandSet.h"
#include "protocol/HexText.h"
#include "protocol/Names.h"
#include "protocol/Settings.h"

namespace vantori::cli {
namespace {

using tools::ParseWholeInt;

// takesValue means exactly one value word; without it a command accepts none.
struct CommandWord {
    std::string_view name;
    Command command;
    bool takesValue;
};

// custom is not listed, as BuildCliPayload handles it before the lookup. The array's count must
// follow the rows: one row too many does not compile, but one too few leaves an entry with an
// empty name, which an empty command word would match.
constexpr std::array<CommandWord, 10> kWords{{
    {"request-data", Command::RequestData, false},
    {"stop-data", Command::StopData, false},
    {"get-info", Command::GetInfo, false},
    {"scan-data", Command::ScanData, false},
    {"change-address", Command::ChangeAddress, true},
    {"set-range", Command::SetRange, true},
    {"show-value", Command::ShowValue, true},
    {"set-rate", Command::SetRate, true},
    {"set-point", Command::SetPoint, true},
    {"set-baud", Command::SetBaud, true},
}};

// data() is used as a C string, so each key has to end in a NUL, as a view of a whole string
// literal does. A mode without names gives "?" and not a null pointer.
const char* ModeName(InterfaceMode mode) {
    const ModeNames* names = NamesOf(mode);
    return names ? names->key.data() : "?";
}

// The same digits mean different meters: '16' is sixteen by the first rule and 0x16, twenty-two,
// by the second. For --address two rules are enough, because BuildCliPayload reads no address in
// rs232.
std::string AddressRule(InterfaceMode mode) {
    return mode == InterfaceMode::MODE_RS485 ? "a decimal address from 1 to 100"
                                             : "one hexadecimal byte from 01 to F7";
}

// An empty payload is what tells main that the build failed; the message is then what it prints.
PayloadResult Fail(std::string message) {
    return {std::nullopt, std::move(message), {}};
}

// The values are joined with blanks before they are read, so 'custom 01 03' and 'custom "01 03"'
// give the same text. Input that ends early or holds more bytes than its length byte counts still
// yields a payload, with a note on what was dropped.
PayloadResult Custom(InterfaceMode mode, const std::vector<std::string>& values) {
    if (values.empty())
        return Fail("custom: the hexadecimal bytes are missing");
    std::string text;
    for (const auto& v : values)
        text += (text.empty() ? "" : " ") + v;
    const CustomCommand custom = BuildCustomCommand(mode, text);
    switch (custom.status) {
        case CustomStatus::Empty:
        case CustomStatus::NotHex:
            return Fail("custom: no hexadecimal byte in '" + text + "'");
        case CustomStatus::Refused:
            return Fail("custom: the length byte says " + std::to_string(custom.lengthByte) +
                        " bytes but only " + std::to_string(custom.bytesGiven) + " are given");
        case CustomStatus::TooLong:
            return Fail("custom: " + std::to_string(custom.bytesGiven) +
                        " bytes given, but a MODBUS-RTU request holds at most " +
                        std::to_string(kCustomModbusMax) + " before its CRC");
        case CustomStatus::Ready:
            break;
    }
    PayloadResult result{custom.payload, {}, {}};
    std::vector<std::string> notes;
    // The bytes end at the first word that is not hexadecimal: what follows is not read. (At a
    // line break they end by rule: the command is the text's first line.)
    if (custom.unread > 0 && !custom.atLineBreak) {
        // Offsets count in the joined text and start at 0, while the message counts from 1: an
        // unreadFrom of 6 is shown as character 7.
        const std::string word = text.substr(custom.unreadFrom, custom.unreadToken);
        notes.push_back("'" + word + "' at character " + std::to_string(custom.unreadFrom + 1) +
                        " is not hexadecimal, so the " + std::to_string(custom.unread) +
                        " characters from there are not read");
    }
    if (custom.bytesLeftOut > 0) {
        // The frame carries only what the length byte counts; the rest is not sent, which a
        // user who pasted a long run would not guess from the frame alone.
        const int n = custom.bytesLeftOut;
        notes.push_back("the length byte says " + std::to_string(custom.payload.bytes[0]) +
                        ", so " + std::to_string(n) + " of the " +
                        std::to_string(custom.bytesGiven) + " bytes given " +
                        (n == 1 ? "is" : "are") + " not sent");
    }
    // The first note gets the command's name in front and a later one a semicolon, so two read as
    // 'custom: first; second' on one line.
    for (const std::string& note : notes)
        result.note += (result.note.empty() ? "custom: " : "; ") + note;
    return result;
}

// Fills the command's own parameter from its value word; returns an error text or "".
std::string TakeValue(Command command, InterfaceMode mode, const std::string& value,
                      CommandParams& params) {
    const std::string bad = "'" + value + "'";
    switch (command) {
        case Command::ChangeAddress: {
            // The new address has to pass the same check, in the same mode, as the --address the
            // command is sent to.
            const AddressCheck check = CheckDeviceAddress(mode, value);
            if (check.status != AddressStatus::Ok) {
                return "change-address: the new address must be " + AddressRule(mode) + ", not " +
                       bad;
            }
            params.newAddress = check.address;
            return "";
        }
        case Command::SetRange: {
            const auto index = RangeIndexByName(value);
            if (!index) {
                // The list is made from kRangeItems itself, so the message follows the table when
                // items are added.
                std::string items;
                for (const auto& item : kRangeItems)
                    items += " " + std::string(item.name);
                return "set-range: " + bad + " is not an item of the range list:" + items;
            }
            // Reading through the result without a test relies on RangeCode knowing every index
            // that RangeIndexByName returns.
            params.code = *RangeCode(*index);
            return "";
        }
        case Command::ShowValue: {
            // The message repeats the two limits as digits, so it has to change together with the
            // constants.
            const auto v = ParseWholeInt(value, kDisplayValueMin, kDisplayValueMax);
            if (!v)
                return "show-value: expected a whole number from -19999 to 99999, not " + bad;
            params.value = static_cast<int32_t>(*v);
            return "";
        }
        case Command::SetRate:
        case Command::SetPoint: {
            const auto v = ParseWholeInt(value, 1, 5);
            const char* name = command == Command::SetRate ? "set-rate" : "set-point";
            if (!v)
                return std::string(name) + ": expected a code from 1 to 5, not " + bad;
            // The user counts from 1 and the code tables from 0: a typed 3 looks up entry 2. What
            // goes into params is the code found there, not the number typed.
            const int radio = static_cast<int>(*v) - 1;
            params.code = *(command == Command::SetRate ? RateCode(radio) : PointCode(radio));
            return "";
        }
        case Command::SetBaud: {
            // The speeds are the keys of the meter's baud codes.
            const auto v = ParseWholeInt(value, 0, INT32_MAX);
            // The number is turned back into text to compare it with the keys. When the value was
            // no number, v is empty, no key matches and the error below is returned. That error
            // lists the speeds by hand, so a new table entry needs a change there too.
            for (const CodeNames& names : kMeterBaudNames) {
                if (v && names.key == std::to_string(*v)) {
                    params.code = names.code;
                    return "";
                }
            }
            return "set-baud: expected 9600, 19200, 38400, 57600 or 115200, not " + bad;
        }
        // Commands without a value are not passed to this function. A new row in kWords with
        // takesValue set needs its own case, or its value would be accepted here and ignored.
        default:
            return "";
    }
}

}  // namespace

const char* ModeText(InterfaceMode mode) {
    return ModeName(mode);
}

std::optional<InterfaceMode> ParseMode(std::string_view text) {
    return ModeByKey(text);
}

std::optional<Parity> ParseParity(std::string_view text) {
    return ParityByKey(text);
}

// As in ModeName, the key has to end in a NUL to be used as a C string.
const char* ParityText(Parity parity) {
    return NamesOf(parity).key.data();
}

// The checks run from the command outwards: known word, number of values, mode, address, then the
// value itself, and the first failure is the one reported. In rs232 an --address is neither needed
// nor looked at.
PayloadResult BuildCliPayload(InterfaceMode mode, const std::optional<std::string>& address,
                              std::string_view command, const std::vector<std::string>& values) {
    if (command == "custom")
        return Custom(mode, values);  // checks no address, as the window
    const CommandWord* word = nullptr;
    for (const auto& w : kWords) {
        if (w.name == command)
            word = &w;
    }
    const std::string name(command);
    if (word == nullptr)
        return Fail("unknown command '" + name + "'");
    if (word->takesValue && values.size() != 1)
        return Fail(name + ": expects one value");
    if (!word->takesValue && !values.empty())
        return Fail(name + ": takes no value");
    // A trial build with empty parameters, only to learn whether the command exists in this mode.
    // It comes before the address check, so nobody is asked for an address for a command that
    // could not be sent anyway.
    if (!BuildCommand(word->command, mode, {})) {
        return Fail(name + ": has no frame in " + ModeName(mode) + " mode");
    }

    CommandParams params;
    if (mode != InterfaceMode::MODE_RS232) {
        if (!address) {
            return Fail("--address: " + name + " needs an address in " + ModeName(mode) + " mode");
        }
        const AddressCheck check = CheckDeviceAddress(mode, *address);
        if (check.status != AddressStatus::Ok) {
            return Fail("--address: expected " + AddressRule(mode) + ", not '" + *address + "'");
        }
        params.address = check.address;
    }
    if (word->takesValue) {
        // values[0] exists because the count was checked above. An empty string means the value
        // was taken.
        std::string error = TakeValue(word->command, mode, values[0], params);
        if (!error.empty())
            return Fail(std::move(error));
    }
    return {BuildCommand(word->command, mode, params), {}, {}};
}

}  // namespace vantori::cli
