/*
 * Turns a finished transaction into named fields, each with a text and, where one number can stand
 * for it, a raw value. Decode branches on the verdict, then the mode, then the Modbus function;
 * holding-register values are first gathered with their starting register and then named by
 * RegisterField. The decoder remembers the point code from holding-register reads, so one object
 * kept across calls can show that point beside a later measurement.
 */
#include "protocol/ReplyFields.h"

#include <array>
#include <cstdio>
#include <span>
#include <string_view>

#include "Wire.h"
#include "protocol/CommandSet.h"
#include "protocol/HexText.h"
#include "protocol/ModbusRtu.h"
#include "protocol/Names.h"
#include "protocol/Settings.h"
#include "protocol/VarnoFrame.h"

namespace vantori {
namespace {

std::string CodeText(uint16_t code) {
    return "code " + std::to_string(code);
}

// A code named by one of the names tables: its key, and its caption for people.
ReplyField Named(std::string name, std::span<const CodeNames> table, uint16_t code) {
    // A code missing from the table still yields a field, with a text such as "code 7" and the raw
    // value but no caption.
    if (const CodeNames* names = NamesOfCode(table, code))
        return {std::move(name), std::string(names->key), code, names->caption};
    return {std::move(name), CodeText(code), code};
}

std::string Hex(uint32_t value, int digits) {
    // Eight hex digits, the "0x" and the terminator need 11 characters. `digits` is a minimum
    // width: 0x1A with 4 digits gives "0x001A".
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string RangeText(uint16_t code) {
    const RangeItem* item = RangeOfCode(code);
    return item ? std::string(item->name) : CodeText(code);
}

ReplyField Signed(std::string name, int64_t value) {
    return {std::move(name), std::to_string(value), value};
}

}  // namespace

// `written` matters for one register only: kRegMeasurement gives a measurement when read and takes
// an address when written.
ReplyField RegisterField(uint16_t reg, uint16_t value, bool written) {
    switch (reg) {
        case kRegMeasurement:
            if (written) {
                char text[8];
                std::snprintf(text, sizeof text, "%02X", value);
                return {"address", text, value};
            }
            // The register holds a signed number, so 0xFFFE is shown as -2.
            return Signed("measurement", static_cast<int16_t>(value));
        case kRegBaud:
            return Named("baud", kMeterBaudNames, value);
        case kRegModel:
            return {"model", Hex(value, 4), value};
        case kRegRate:
            return Named("rate", kRateNames, value);
        case kRegRange:
            return {"range", RangeText(value), value};
        case kRegPoint:
            return Named("point", kPointNames, value);
        // Reached when the low half comes without a register after it; Decode joins the two halves
        // itself.
        case kRegValueLow:
            return Signed("display_value", static_cast<int16_t>(value));
        case kRegValueHigh:
            return {"display_value_high", Hex(value, 4), value};
        default: {
            char name[16];
            std::snprintf(name, sizeof name, "reg_%04X", reg);
            return {name, std::to_string(value), value};
        }
    }
}

std::vector<ReplyField> ReplyDecoder::Decode(const Transaction& t) {
    std::vector<ReplyField> fields;
    const std::span<const uint8_t> request = t.request;
    const std::span<const uint8_t> reply = t.reply;
    // An exception is not a Valid verdict, yet it has something to show, so it is handled before
    // the test that returns an empty list.
    if (t.verdict == Verdict::Exception) {
        fields.push_back(
            {"exception", std::string(ModbusExceptionName(t.exceptionCode)), t.exceptionCode});
        return fields;
    }
    if (t.verdict != Verdict::Valid)
        return fields;

    if (t.mode != InterfaceMode::MODE_MODBUS) {
        // A valid reply has its code F3 after the length; the rest is the meter's own.
        const auto body = reply.subspan(t.bodyStart);
        // The length is counted from the start of `body`, so a byte at some offset belongs to the
        // reply only if the offset is below the length. The tests below follow from this.
        const size_t length = body[varno::kLengthAt];
        fields.push_back({"length", std::to_string(length), static_cast<int64_t>(length)});
        if (length > varno::kAddressAt) {
            const uint8_t address = body[varno::kAddressAt];
            fields.push_back({"address", std::to_string(address), address});
        }
        // The strict comparison leaves at least one data byte and keeps the unsigned subtraction
        // from wrapping.
        if (length > varno::kReplyHead) {
            std::string data =
                FormatByteList(body.subspan(varno::kReplyHead, length - varno::kReplyHead));
            if (!data.empty() && data.back() == ' ')
                data.pop_back();
            // A run of bytes has no single number to stand for it, so the raw value stays empty.
            fields.push_back({"data", std::move(data), std::nullopt});
        }
        return fields;
    }

    // A valid reply has had its length and echo checked against a request of this size.
    if (request.size() < 8)
        return fields;
    uint16_t first = 0;
    std::vector<uint16_t> values;
    bool written = true;
    switch (request[1]) {
        case kModbusReadInput: {
            // Input registers are another device's own: named by number, shown as read.
            const uint16_t start = wire::ReadBe16(request, 2);
            // The last two bytes are the CRC. A reply with two registers has 9 bytes, so `at`
            // takes the values 3 and 5 and stops before 7.
            for (size_t at = 3, i = 0; at + 1 < reply.size() - 2; at += 2, ++i) {
                char name[16];
                // The cast makes the number wrap as a 16-bit register does: one past FFFF is 0000.
                std::snprintf(name, sizeof name, "input_%04X",
                              static_cast<unsigned>(static_cast<uint16_t>(start + i)));
                const uint16_t v = wire::ReadBe16(reply, at);
                fields.push_back({name, std::to_string(v), v});
            }
            return fields;
        }
        case kModbusReadHolding:
            first = wire::ReadBe16(request, 2);
            for (size_t at = 3; at + 1 < reply.size() - 2; at += 2)
                values.push_back(wire::ReadBe16(reply, at));
            written = false;
            break;
        case kModbusWriteSingle:
            // The reply to a single write repeats register and value, so both are taken from
            // there.
            first = wire::ReadBe16(reply, 2);
            values.push_back(wire::ReadBe16(reply, 4));
            break;
        case kModbusWriteMultiple: {
            // The reply says only where and how many: the values are the request's.
            first = wire::ReadBe16(request, 2);
            const size_t count = wire::ReadBe16(request, 4);
            // The second condition stops before the request's CRC, whatever count the request
            // claims. With two registers the request has 13 bytes, and the last byte read is at
            // offset 10.
            for (size_t i = 0; i < count && 7 + 2 * i + 1 < request.size() - 2; ++i)
                values.push_back(wire::ReadBe16(request, 7 + 2 * i));
            break;
        }
        default:
            return fields;
    }

    if (!written) {
        // This pass runs before any field is made. When one read covers both the point and the
        // measurement, the measurement is then paired with the point from the same read, whichever
        // comes first. Written values are not remembered.
        for (size_t i = 0; i < values.size(); ++i) {
            if (static_cast<uint16_t>(first + i) == kRegPoint)
                m_pointCode = values[i];
        }
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const auto reg = static_cast<uint16_t>(first + i);
        // The next register is taken as the high half. Values 0x0002 and 0x0001 give 0x00010002,
        // which is 65538, and two values of 0xFFFF give -1.
        if (reg == kRegValueLow && i + 1 < values.size()) {
            // The long display value: low half first, each half high byte first.
            const auto v =
                static_cast<int32_t>(static_cast<uint32_t>(values[i + 1]) << 16 | values[i]);
            fields.push_back(Signed("display_value", v));
            // Skips the high half, which would otherwise appear again as a field of its own.
            ++i;
            continue;
        }
        fields.push_back(RegisterField(reg, values[i], written));
        // Added only once a read has supplied a point code.
        if (reg == kRegMeasurement && !written && m_pointCode)
            fields.push_back(Named("point_in_force", kPointNames, *m_pointCode));
    }
    return fields;
}

}  // namespace vantori
