/*
 * Turns typed text into a complete Modbus request and takes the words out of the reply to a read.
 * BuildRegisterRequest parses the start, then either the count or the value list, and appends the
 * CRC once everything else is in place. A failure returns a status without a frame.
 * RegisterReadWords decodes the transaction's own request first, to make sure the reply belongs to
 * the read the caller means.
 */
#include "protocol/RegisterRequest.h"

#include <charconv>

#include "Wire.h"
#include "protocol/Frame.h"
#include "protocol/ModbusRtu.h"

namespace vantori {
namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// Accepts 0 to 65535 with blanks around it. In hex "0x1F" and "1F" both give 31; in decimal "0x1F"
// fails because parsing stops at the x.
std::optional<uint16_t> ParseRegisterNumber(std::string_view text, RegisterRadix radix) {
    text = Trimmed(text);
    int base = 10;
    if (radix == RegisterRadix::Hex) {
        base = 16;
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
            text.remove_prefix(2);
    }
    // Tested after the prefix is gone, so "0x-5" is refused as well.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    unsigned long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars stops quietly at the first character it cannot use, so "12ab" in decimal would
    // pass as 12 without the comparison of `end`. The last test refuses numbers such as 70000 that
    // fit the wider type only.
    if (ec != std::errc() || end != text.data() + text.size() || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

// Blanks and commas both separate values, and empty pieces between them are skipped, so "1,,2"
// gives two values. An empty text gives no values and no error, which the caller has to handle.
RegisterNumbers ParseRegisterValues(std::string_view text, RegisterRadix radix) {
    RegisterNumbers out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of(" \t\r\n,", at);
        const std::string_view token =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        if (token.empty())
            continue;
        const auto value = ParseRegisterNumber(token, radix);
        if (!value) {
            out.status = RegisterInputStatus::BadValue;
            // The position counts values from 1: in "1 zz 3" the bad one is number 2. The values
            // read before it are dropped, so no partial list gets out.
            out.position = out.values.size() + 1;
            out.values.clear();
            return out;
        }
        out.values.push_back(*value);
    }
    return out;
}

RegisterRequest BuildRegisterRequest(uint8_t address, uint8_t function, std::string_view start,
                                     std::string_view count, std::string_view values,
                                     RegisterRadix radix) {
    RegisterRequest out;
    // Position 0 means that the error concerns no particular value.
    const auto fail = [&out](RegisterInputStatus status, size_t position = 0) {
        out.status = status;
        out.position = position;
        return out;
    };
    const bool read = function == kModbusReadHolding || function == kModbusReadInput;
    if (!read && function != kModbusWriteSingle && function != kModbusWriteMultiple)
        return fail(RegisterInputStatus::BadFunction);
    const auto first = ParseRegisterNumber(start, radix);
    if (!first)
        return fail(RegisterInputStatus::BadStart);

    std::vector<uint8_t> frame{address, function};
    wire::PushBe16(frame, *first);
    if (read) {
        // The count is read as decimal even when the radix for start and values is hex.
        const auto n = ParseRegisterNumber(count, RegisterRadix::Decimal);
        // The last register read may be 0xFFFF but no higher: start 0xFFFF with count 1 sums to
        // 0x10000 and passes, count 2 does not. The sum is taken in 32 bits so that it cannot
        // wrap.
        if (!n || *n < 1 || *n > kRegisterReadMax || uint32_t{*first} + *n > 0x10000)
            return fail(RegisterInputStatus::BadCount);
        wire::PushBe16(frame, *n);
    } else {
        const RegisterNumbers parsed = ParseRegisterValues(values, radix);
        if (parsed.status != RegisterInputStatus::Ok)
            return fail(parsed.status, parsed.position);
        if (parsed.values.empty())
            return fail(RegisterInputStatus::NoValue);
        if (function == kModbusWriteSingle) {
            // Surplus values are refused, not dropped, so that nothing typed is silently left
            // unsent.
            if (parsed.values.size() > 1)
                return fail(RegisterInputStatus::ExtraValue);
            wire::PushBe16(frame, parsed.values[0]);
        } else {
            const size_t n = parsed.values.size();
            if (n > kRegisterWriteMax || uint32_t{*first} + n > 0x10000)
                return fail(RegisterInputStatus::TooManyValues);
            wire::PushBe16(frame, static_cast<uint16_t>(n));
            // The byte count is a single byte, so kRegisterWriteMax must not go above 127.
            frame.push_back(static_cast<uint8_t>(2 * n));
            for (uint16_t v : parsed.values)
                wire::PushBe16(frame, v);
        }
    }
    AppendModbusCrc(frame);
    out.frame = std::move(frame);
    return out;
}

// Returns words only for a valid reply to exactly this read; another function, start or count
// gives nothing, so a late or unrelated transaction is not mistaken for the one expected.
std::optional<std::vector<uint16_t>> RegisterReadWords(const Transaction& t, uint8_t function,
                                                       uint16_t start, uint16_t count) {
    if (t.verdict != Verdict::Valid)
        return std::nullopt;
    const DecodedModbusRequest decoded = DecodeModbusRequest(t.request);
    if (decoded.status != ModbusRequestStatus::Ok || decoded.request.function != function ||
        decoded.request.reg != start || decoded.request.count != count ||
        (function != kModbusReadHolding && function != kModbusReadInput))
        return std::nullopt;
    // address, function, byte count, the words, CRC
    const size_t bytes = size_t{2} * count;
    // The size test comes first so that reply[2] exists. A count of 2 needs 4 data bytes and at
    // least 9 in all.
    if (t.reply.size() < 3 + bytes + 2 || t.reply[2] != bytes)
        return std::nullopt;
    std::vector<uint16_t> words(count);
    for (size_t i = 0; i < count; ++i)
        words[i] = uint16_t((t.reply[3 + 2 * i] << 8) | t.reply[4 + 2 * i]);
    return words;
}

}  // namespace vantori
