/*
 * Turns the words after `read` or `write` into one checked register request, or into the text of
 * the first error met. Options are read in one pass and bare words are put aside as values. What
 * depends on several options, such as the number of registers or the meaning of a value, is worked
 * out after the pass, so options may come in any order. A read is checked as a block, while a
 * write is built once on trial to find values that do not fit.
 */
#include "cli/RegisterArgs.h"

#include <charconv>
#include <cmath>

#include "cli/CliCommand.h"
#include "common/NumberText.h"
#include "profiles/ProfileWords.h"
#include "protocol/Address.h"
#include "protocol/LineSettings.h"
#include "protocol/RegisterRequest.h"

namespace vantori::cli {
namespace {

using tools::ParseWholeInt;

// From 10 ms to one hour. The --interval error and the usage text spell limits out, so they must
// be changed along with these.
constexpr int kMinIntervalMs = 10;
constexpr int kMaxIntervalMs = 3'600'000;

// A register number: decimal, or hexadecimal after 0x.
std::optional<uint16_t> RegisterNumber(const std::string& text) {
    // The length test keeps a bare "0x" out of this branch; it then fails the digit test below
    // because of its x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseRegisterNumber(std::string_view(text).substr(2), RegisterRadix::Hex);
    // Digits only, so "-5" is refused, and so is "1F", which needs its 0x to be read as
    // hexadecimal.
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return ParseRegisterNumber(text, RegisterRadix::Decimal);
}

// A value to write: a decimal number (a fraction only for float32), or for hex a register
// number in hexadecimal, with or without 0x.
std::optional<double> ValueNumber(const std::string& text, RegisterFormat format) {
    // Hex values are a single register's bits: "1F" and "0x1F" both give 31, and a sign or a
    // fraction is not accepted as in the decimal case.
    if (format == RegisterFormat::Hex) {
        const std::string_view digits =
            text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')
                ? std::string_view(text).substr(2)
                : std::string_view(text);
        const auto v = ParseRegisterNumber(digits, RegisterRadix::Hex);
        return v ? std::optional<double>(*v) : std::nullopt;
    }
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars ignores the locale and takes neither leading spaces nor a plus sign. Comparing
    // `ptr` with the end refuses "12abc", the error code refuses "1e999", and isfinite refuses
    // "inf" and "nan", which from_chars itself accepts. Whether the number fits the format is
    // decided later, by BlockWriteRequest.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

// The register limits are written out in this literal and in the error messages, so they do not
// follow the constants used in the checks.
const char* RegisterUsage() {
    return "usage: vantori-cli read --port DEV --address A --start R [--count N]\n"
           "                        [--function 03|04] [--format F] [--words W]\n"
           "                        [--interval MS] [--json|--csv] [--baud B] [--parity P]\n"
           "                        [--timeout MS] [--retries N]\n"
           "       vantori-cli write --port DEV --address A --start R [--format F]\n"
           "                         [--words W] [--json] [--baud B] [--parity P]\n"
           "                         [--timeout MS] [--retries N] VALUE...\n"
           "MODBUS-RTU registers of any device on the line. --address is the unit in\n"
           "hexadecimal (01 to F7: 2A is unit 42), as everywhere in vantori; --start R is the\n"
           "first register as on the wire (0 to 65535, decimal or 0x hexadecimal).\n"
           "read asks for --count N values (default 1) with --function 03 (holding, the\n"
           "default) or 04 (input registers) and prints a line per value: [REGISTER]: VALUE\n"
           "(--json: an object per value, --csv: rows under a header). --format s16, u16\n"
           "(default), hex take one register a value; s32, u32, float32 take two, in the\n"
           "order --words high-first (default) or low-first says; 125 registers at most.\n"
           "--interval MS (10 or more) reads again every MS until SIGINT/SIGTERM, then\n"
           "counts verdicts and round trips on stderr.\n"
           "write writes the VALUEs in --format from --start: 06 when they take one\n"
           "register, 10 otherwise (123 registers at most); the meter's echo is checked.\n"
           "exit: 0 a valid reply (read --interval: at least one), 1 none, 2 usage or bad\n"
           "      input, 3 the port would not open, or failed or went away\n";
}

// `write` selects the command: it narrows the options accepted and makes bare words values instead
// of errors. As in the monitor's parser, --help returns at once with the arguments incomplete.
RegisterArgsResult ParseRegisterArgs(const std::vector<std::string>& words, bool write) {
    RegisterArgsResult result;
    RegisterArgs& a = result.args;
    a.write = write;
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    bool addressGiven = false;
    bool startGiven = false;
    bool outputGiven = false;
    uint16_t count = 1;
    std::vector<std::string> positional;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Everything after -- is a value, whatever it looks like.
        if (w == "--") {
            positional.insert(positional.end(), words.begin() + long(i) + 1, words.end());
            break;
        }
        if (w == "--help" || w == "-h") {
            a.help = true;
            return result;
        }
        // Only two dashes make an option, so a negative value such as -5 can be written without a
        // -- before it.
        if (w.rfind("--", 0) != 0) {
            positional.push_back(w);
            continue;
        }
        if (w == "--json" || w == "--csv") {
            if (w == "--csv" && write)
                return fail("--csv: only read prints rows");
            // Any second format option is refused, even a repeat of the same one.
            if (outputGiven)
                return fail(w + ": one output format only, --json or --csv");
            outputGiven = true;
            a.output = w == "--json" ? Output::Json : Output::Csv;
            continue;
        }
        const bool known = IsLineOption(w) || w == "--address" || w == "--start" ||
                           w == "--count" || w == "--function" || w == "--format" ||
                           w == "--words" || w == "--interval";
        if (!known)
            return fail("unknown option '" + w + "'");
        // Tested apart from unknown options so that the message can say the option belongs to
        // read.
        if (write && (w == "--count" || w == "--function" || w == "--interval"))
            return fail(w + ": only read takes it; write writes the values given");
        if (i + 1 >= words.size())
            return fail(w + ": a value is missing");
        const std::string& v = words[++i];
        const std::string bad = ", not '" + v + "'";
        if (IsLineOption(w)) {
            // The parser of the shared line options stores into the fields passed here and returns
            // an error text, empty when the value was accepted.
            if (const std::string why =
                    ParseLineOption(w, v, {a.port, a.baud, a.parity, a.timeoutMs, a.retries});
                !why.empty())
                return fail(why);
        } else if (w == "--address") {
            // The text is hexadecimal: "10" is unit 16.
            const AddressCheck check = CheckDeviceAddress(InterfaceMode::MODE_MODBUS, v);
            if (check.status != AddressStatus::Ok)
                return fail("--address: expected a unit in hexadecimal, 01 to F7" + bad);
            a.address = check.address;
            addressGiven = true;
        } else if (w == "--start") {
            const auto reg = RegisterNumber(v);
            if (!reg)
                return fail("--start: expected a register from 0 to 65535" + bad);
            a.block.start = *reg;
            startGiven = true;
        } else if (w == "--count") {
            // This bounds the number of values, not of registers. The format may still follow, so
            // the register count is checked after the loop.
            const auto n = ParseWholeInt(v, 1, kRegisterReadMax);
            if (!n)
                return fail("--count: expected a count of values from 1 to 125" + bad);
            count = static_cast<uint16_t>(*n);
        } else if (w == "--function") {
            if (v == "03" || v == "3")
                a.block.function = kModbusReadHolding;
            else if (v == "04" || v == "4")
                a.block.function = kModbusReadInput;
            else
                return fail("--function: expected 03 or 04" + bad);
        } else if (w == "--format") {
            const auto format = profile_words::ByWord(profile_words::kFormats, v);
            if (!format)
                return fail("--format: expected s16, u16, hex, s32, u32 or float32" + bad);
            a.block.format = *format;
        } else if (w == "--words") {
            const auto order = profile_words::ByWord(profile_words::kWordOrders, v);
            if (!order)
                return fail("--words: expected high-first or low-first" + bad);
            a.block.words = *order;
        } else if (w == "--interval") {
            const auto ms = ParseWholeInt(v, kMinIntervalMs, kMaxIntervalMs);
            if (!ms)
                return fail("--interval: expected milliseconds from 10 to 3600000" + bad);
            a.intervalMs = static_cast<int>(*ms);
        }
    }
    // Flags record that the address and start were given, because 0 is a valid start register and
    // cannot stand for "missing". An empty port can.
    if (a.port.empty())
        return fail("--port: missing");
    if (!addressGiven)
        return fail("--address: missing; expected a unit in hexadecimal, 01 to F7");
    if (!startGiven)
        return fail("--start: missing; expected a register from 0 to 65535");
    if (!write) {
        if (!positional.empty())
            return fail("unexpected argument '" + positional[0] + "'");
        a.block.values = count;
        // Now the format is final. 62 values of s32 take 124 registers and pass, while 63 take 126
        // and are refused; a single u32 at register 65535 would need a register past the end.
        switch (ReadFault(a.block)) {
            case BlockFault::TooMany:
                return fail("--count: " + std::to_string(count) + " values of this format take " +
                            std::to_string(count * RegistersPerValue(a.block.format)) +
                            " registers; one read takes 125 at most");
            case BlockFault::PastEnd:
                return fail("--count: the values would run past register 65535");
            default:
                break;
        }
        return result;
    }
    if (positional.empty())
        return fail("a value to write is missing");
    for (size_t i = 0; i < positional.size(); ++i) {
        // Values are read only now because --format may come after them: in `10 --format hex` the
        // value is 16, not 10. A double holds every 16-bit and 32-bit integer exactly, so one type
        // serves all the formats.
        const auto value = ValueNumber(positional[i], a.block.format);
        if (!value)
            return fail("value " + std::to_string(i + 1) + ": '" + positional[i] +
                        "' is no number");
        a.values.push_back(*value);
    }
    // Built only for its fault; the request itself is dropped and the arguments carry the values
    // on.
    const BlockWrite request =
        BlockWriteRequest(a.address, a.block.start, a.block.format, a.block.words, a.values);
    switch (request.fault) {
        case BlockFault::BadValue:
            // `position` counts from 1, as the message does, so the word as typed is found one
            // place earlier. This works because `a.values` and `positional` have the same order
            // and length.
            return fail(
                "value " + std::to_string(request.position) + ": '" +
                positional[request.position - 1] + "' does not fit " +
                std::string(profile_words::WordOf(profile_words::kFormats, a.block.format)));
        case BlockFault::TooMany:
            return fail("too many values: one write takes 123 registers at most");
        case BlockFault::PastEnd:
            return fail("the values would run past register 65535");
        default:
            break;
    }
    return result;
}

}  // namespace vantori::cli
