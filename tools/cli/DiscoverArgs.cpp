#include <algorithm>

#include "cli/CliCommand.h"
#include "cli/CliDiscover.h"
#include "common/NumberText.h"
#include "protocol/Address.h"
#include "protocol/NetPortName.h"

namespace vantori::cli {
namespace {

// Words between commas; an empty word (",," or a trailing comma) is kept, so it is refused.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> words;
    size_t from = 0;
    // "a,,b" gives "a", "" and "b". After a trailing comma `from` equals the length of the list,
    // where substr is still valid and yields the empty last word.
    for (size_t comma; (comma = list.find(',', from)) != std::string::npos; from = comma + 1)
        words.push_back(list.substr(from, comma - from));
    words.push_back(list.substr(from));
    return words;
}

// "A-B" or "A", each end read by `end`; nullopt when an end is bad or A > B.
template <typename ReadEnd>
std::optional<AddressRange> ParseRange(const std::string& text, ReadEnd end) {
    // Only the first dash splits: in "1-5-9" the second end is read from "5-9", and it is up to
    // `end` to refuse that. Without a dash the whole text is the first end.
    const size_t dash = text.find('-');
    const std::optional<uint8_t> first = end(text.substr(0, dash));
    // A lone address is a range of one: "5" gives 5 to 5.
    const std::optional<uint8_t> last =
        dash == std::string::npos ? first : end(text.substr(dash + 1));
    if (!first || !last || *first > *last)
        return std::nullopt;
    return AddressRange{*first, *last};
}

// A MODBUS-RTU address as the window's address box takes it: one hexadecimal byte, 01 to F7.
std::optional<uint8_t> ModbusAddress(const std::string& text) {
    const AddressCheck check = CheckDeviceAddress(InterfaceMode::MODE_MODBUS, text);
    if (check.status != AddressStatus::Ok)
        return std::nullopt;
    return check.address;
}

// A VN-RS485 address of a discovery: decimal, 0 to 100.
std::optional<uint8_t> Rs485Address(const std::string& text) {
    // The upper bound also keeps the number within the byte it is narrowed to below.
    const auto address = tools::ParseWholeInt(text, 0, kMaxRs485Address);
    if (!address)
        return std::nullopt;
    return uint8_t(*address);
}

}  // namespace

// The options named here are matched by hand with those ParseDiscoverArgs accepts, so a new option
// needs an entry in both.
const char* DiscoverUsage() {
    return "usage: vantori-cli discover --port DEV [--modes modbus,rs485] [--bauds LIST]\n"
           "                            [--parities none,odd,even] [--modbus-addresses A-B]\n"
           "                            [--rs485-addresses A-B] [--likely LIST]\n"
           "                            [--turnaround MS] [--all] [--json]\n"
           "Probes every mode, speed, parity and address chosen, the likely ones first\n"
           "(address 1 and --likely, at the most common settings), until a meter answers\n"
           "(--all: to the end). Found meters go to stdout, one per line: mode, address,\n"
           "speed, parity. The worst case, progress and what was heard go to stderr.\n"
           "On a modbus-tcp:// port only unit ids are swept (MODBUS, one setting).\n"
           "MODBUS-RTU addresses are hexadecimal (01-F7), as the window writes them, in the\n"
           "range, the progress and the finds; VN-RS485 addresses (0-100) and --likely are\n"
           "decimal. exit: 0 found, 1 none found, 2 usage, 3 port failure\n";
}

// An option given twice takes its last value, since each use starts its setting afresh. On an
// error the args hold whatever was read up to that point, so `error` has to be looked at before
// them.
DiscoverArgsResult ParseDiscoverArgs(const std::vector<std::string>& words) {
    DiscoverArgsResult result;
    DiscoverArgs& a = result.args;
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    bool modesGiven = false, lineGiven = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Help ends the parse before the check for a missing port, so it works alone. A bad word
        // ahead of it is still reported first, and in "--port --help" it is taken as the port's
        // value.
        if (w == "--help" || w == "-h") {
            a.help = true;
            return result;
        }
        if (w == "--all" || w == "--json") {
            (w == "--all" ? a.choice.findAll : a.json) = true;
            continue;
        }
        // One range can't serve both modes because they count in different bases: "10" is address
        // 16 in MODBUS-RTU but 10 in VN-RS485.
        if (w == "--addresses")
            return fail(
                "--addresses: give --modbus-addresses A-B (hexadecimal) and/or "
                "--rs485-addresses A-B (decimal)");
        // Checked before a value is fetched, so an unknown option at the end of the line is called
        // unknown rather than short of a value. The final else of the chain below also relies on
        // it: only --turnaround can get there.
        const bool known = w == "--port" || w == "--modes" || w == "--bauds" || w == "--parities" ||
                           w == "--modbus-addresses" || w == "--rs485-addresses" ||
                           w == "--likely" || w == "--turnaround";
        if (!known)
            return fail(w.rfind("--", 0) == 0 ? "unknown option '" + w + "'"
                                              : "unexpected argument '" + w + "'");
        if (i + 1 >= words.size())
            return fail(w + ": a value is missing");
        // The next word is the value whatever it looks like, and the extra step of `i` keeps the
        // loop from reading it again as an option.
        const std::string& v = words[++i];
        const std::string bad = ", not '" + v + "'";
        if (w == "--port") {
            // Only network names are parsed here; any other text is taken as a device name and
            // passed on unchecked.
            if (IsNetPortName(v)) {
                const auto parsed = ParseNetPortName(v);
                if (!parsed.Ok())
                    return fail("--port " + v + ": " + parsed.error);
                if (parsed.name.scheme == NetScheme::RawTcp)
                    return fail("--port " + v +
                                ": discover sets the line, which a raw TCP server keeps; use "
                                "a device, rfc2217:// or modbus-tcp://");
            }
            a.port = v;
        } else if (w == "--modes") {
            // The given modes replace the defaults and keep the order typed, with repeats dropped:
            // "rs485,modbus,rs485" gives rs485, then modbus.
            modesGiven = true;
            a.choice.modes.clear();
            for (const std::string& word : Split(v)) {
                const auto mode = ParseMode(word);
                if (!mode || *mode == InterfaceMode::MODE_RS232)
                    return fail("--modes: expected modbus and/or rs485" + bad);
                if (std::find(a.choice.modes.begin(), a.choice.modes.end(), *mode) ==
                    a.choice.modes.end())
                    a.choice.modes.push_back(*mode);
            }
        } else if (w == "--bauds") {
            lineGiven = true;
            a.choice.speeds.clear();
            for (const std::string& word : Split(v)) {
                // The INT32_MAX limit makes the narrowing below lossless; whether the speed is one
                // of the listed ones is decided by LineSpeedIndex.
                const auto baud = tools::ParseWholeInt(word, 1, INT32_MAX);
                if (!baud || !LineSpeedIndex(*baud))
                    return fail(
                        "--bauds: expected speeds from 2400 to 921600 in the window's list" + bad);
                a.choice.speeds.push_back(int32_t(*baud));
            }
        } else if (w == "--parities") {
            lineGiven = true;
            a.choice.parities.clear();
            for (const std::string& word : Split(v)) {
                const auto parity = ParseParity(word);
                if (!parity)
                    return fail("--parities: expected none, odd and/or even" + bad);
                a.choice.parities.push_back(*parity);
            }
        } else if (w == "--modbus-addresses") {
            // Both ends are hexadecimal, so "10-20" covers 16 to 32 here, while the same text for
            // --rs485-addresses covers 10 to 20.
            const auto range = ParseRange(v, ModbusAddress);
            if (!range)
                return fail("--modbus-addresses: expected A-B, hexadecimal, 01 <= A <= B <= F7" +
                            bad);
            a.choice.modbusAddresses = *range;
        } else if (w == "--rs485-addresses") {
            const auto range = ParseRange(v, Rs485Address);
            if (!range)
                return fail("--rs485-addresses: expected A-B, decimal, 0 <= A <= B <= 100" + bad);
            a.choice.rs485Addresses = *range;
        } else if (w == "--likely") {
            // Address 1 stays at the head of the list whatever is given: "--likely 5,7" makes it
            // 1, 5, 7.
            a.choice.likelyAddresses = {1};
            for (const std::string& word : Split(v)) {
                // One list serves both modes, so the limits span both: 0 is a VN-RS485 address,
                // and 247 is F7, the highest MODBUS one.
                const auto address = tools::ParseWholeInt(word, 0, 247);
                if (!address)
                    return fail("--likely: expected decimal addresses from 0 to 247" + bad);
                a.choice.likelyAddresses.push_back(uint8_t(*address));
            }
        } else {
            const auto ms = tools::ParseWholeInt(v, 0, 10'000);
            if (!ms)
                return fail("--turnaround: expected milliseconds from 0 to 10000" + bad);
            a.choice.turnaround = std::chrono::milliseconds(*ms);
        }
    }
    // Can only be judged after the loop, as --port may be the last option. An empty value counts
    // as missing too.
    if (a.port.empty())
        return fail("--port: missing");
    // These conflicts wait until the port is known. VN-RS485 is refused only if --modes asked for
    // it; when it is merely in the default choice, that is no error and ForModbusTcp deals with
    // the choice.
    if (IsModbusTcpPortName(a.port)) {
        // Unit ids are all there is to sweep behind a Modbus TCP server.
        if (std::find(a.choice.modes.begin(), a.choice.modes.end(), InterfaceMode::MODE_RS485) !=
                a.choice.modes.end() &&
            modesGiven)
            return fail("--modes: " + std::string(kModbusTcpVarnoRefusal));
        if (lineGiven)
            return fail(
                "--bauds, --parities: a modbus-tcp:// port has no line settings; "
                "discover sweeps unit ids only");
        // Comes after the conflict checks, which need the choice as the user gave it, and before
        // DiscoveryRefusal, which has to judge the choice that will be swept.
        ForModbusTcp(a.choice);
    }
    // An empty choice is refused before anything is sent.
    if (const std::string refusal = DiscoveryRefusal(a.choice); !refusal.empty())
        return fail("discover: " + refusal);
    return result;
}

}  // namespace vantori::cli
