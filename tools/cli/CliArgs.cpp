/*
 * Turns the words of a command line into a checked CliArgs, or into one error message ready to
 * print. ParseCliArgs fixes the action from the first word, walks the options and hands those
 * about the serial line to ParseLineOption, which stores each value once it has passed its checks.
 * Rules that join several options wait until every word has been read, so options may come in any
 * order. Nothing is opened or sent here. The command and its values leave as plain text, which the
 * caller checks against the mode when it builds the payload.
 */
#include "cli/CliArgs.h"

#include "cli/CliCommand.h"
#include "common/NumberText.h"
#include "protocol/NetPortName.h"

namespace vantori::cli {
namespace {

// Enough for a noisy line; more would only hide a meter that is not there.
constexpr int kMaxRetries = 10;
// Below this a poll would only measure the machine's scheduling, not the meter.
constexpr int kMinIntervalMs = 10;
// One hour. It fits an int, so the cast that stores --interval loses nothing.
constexpr int kMaxIntervalMs = 3'600'000;

}  // namespace

// The limits in this text are written by hand: "10 or more" repeats kMinIntervalMs and "0 to 10"
// repeats kMaxRetries. A changed constant needs the new number here and in the matching error
// message.
const char* CliUsage() {
    return "usage: vantori-cli frame --mode rs232|rs485|modbus [--address A] COMMAND [VALUE]\n"
           "       vantori-cli send --port DEV [--baud B] [--parity none|odd|even]\n"
           "                        [--timeout MS] [--retries N] [--json] [--profile FILE]\n"
           "                        --mode M [--address A] COMMAND [VALUE]\n"
           "       vantori-cli poll --port DEV --interval MS [--count N] [--csv|--json]\n"
           "                        [--baud B] [--parity P] [--timeout MS] [--retries N]\n"
           "                        [--profile FILE] --mode M [--address A] COMMAND [VALUE]\n"
           "       vantori-cli scan --port DEV --mode rs485|modbus [--baud B] [--parity P]\n"
           "                        [--retries N] [--profile FILE]\n"
           "       vantori-cli discover --port DEV [...]   (discover --help for more)\n"
           "       vantori-cli monitor --bus PORT [...]    (monitor --help for more)\n"
           "       vantori-cli read|write --port DEV --address A --start R [...]\n"
           "                        (registers of any MODBUS-RTU device; read --help)\n"
           "       vantori-cli ports   (the serial ports here, one a line)\n"
           "       vantori-cli --help | --version\n"
           "--json prints the transaction as one JSON object: request, reply, verdict,\n"
           "round trip and the reply's fields.\n"
           "poll sends the command every --interval MS (10 or more) until --count N have\n"
           "gone or SIGINT/SIGTERM, one line per command (--csv: rows under a header,\n"
           "--json: an object per line), then counts verdicts and round trips on stderr.\n"
           "request-data starts a stream: poll sends it once, prints each frame of the\n"
           "stream until --count N frames or a silence of --timeout, then sends stop-data;\n"
           "a frame after the first also gives the interval since the one before\n"
           "(interval_ms; text lines show it in place of the round trip).\n"
           "--retries N (0 to 10, default 0) sends a frame again when no reply came;\n"
           "a reply that fails its checks is not retried.\n"
           "--profile FILE reads replies as that meter profile says: text shows the scaled\n"
           "reading with its count and point code, JSON and CSV add value (the count),\n"
           "scaled and the profile's fields by name, scan adds the fields of each reply.\n"
           "Without it JSON still gives value and scaled by the built-in profile.\n"
           "commands: request-data, stop-data, get-info, scan-data, change-address NEW,\n"
           "          set-range ITEM, show-value V, set-rate R, set-point P, set-baud B,\n"
           "          custom HEX\n"
           "exit: 0 success (poll: at least one valid reply), 1 no valid reply, 2 usage or\n"
           "      bad input, 3 the port would not open, or failed or went away during the\n"
           "      command\n"
           "--port takes a device path (Windows: COM3 or \\\\.\\COM12), or a serial device\n"
           "server: tcp://HOST:PORT (raw; the server keeps its line settings) or\n"
           "rfc2217://HOST:PORT (--baud and --parity are sent to the server and must be\n"
           "acknowledged), or a Modbus TCP server: modbus-tcp://HOST[:PORT] (port 502;\n"
           "MODBUS requests as MBAP ADUs, the address as the unit id; --mode modbus only).\n";
}

// Names the same five options that ParseLineOption has branches for, and the two must stay in
// step: a word accepted here without a branch there would pass as valid with its value dropped.
bool IsLineOption(const std::string& option) {
    return option == "--port" || option == "--baud" || option == "--parity" ||
           option == "--timeout" || option == "--retries";
}

// Returns an empty string on success, otherwise the message to show. The writes through `into`
// land in the caller's fields, and each comes after its checks, so a refused value leaves the
// field as it was.
std::string ParseLineOption(const std::string& w, const std::string& v, LineOptions into) {
    const std::string bad = ", not '" + v + "'";
    if (w == "--port") {
        // With empty text refused, an empty a.port later can only mean that --port was not given.
        if (v.empty())
            return "--port: expected a device path, tcp://HOST:PORT, rfc2217://HOST:PORT or "
                   "modbus-tcp://HOST[:PORT]";
        // A network name that cannot be right is bad input, not a port that failed.
        if (IsNetPortName(v)) {
            // The parse serves as a check: its result is dropped and the name is stored as typed.
            if (const auto parsed = ParseNetPortName(v); !parsed.Ok())
                return "--port " + v + ": " + parsed.error;
        }
        into.port = v;
    } else if (w == "--baud") {
        // The upper bound keeps the later cast exact: 4294976896 is 2^32 + 9600 and would become
        // 9600 as a uint32_t. Within the bound, LineSpeedIndex still refuses a speed that is not
        // in its table, such as 9601.
        const auto baud = tools::ParseWholeInt(v, 0, UINT32_MAX);
        if (!baud || !LineSpeedIndex(*baud)) {
            return "--baud: expected one of 2400, 4800, 9600, 19200, 38400, 57600, 115200, "
                   "230400, 460800, 921600" +
                   bad;
        }
        into.baud = static_cast<uint32_t>(*baud);
    } else if (w == "--parity") {
        const auto parity = ParseParity(v);
        if (!parity)
            return "--parity: expected none, odd or even" + bad;
        into.parity = *parity;
    } else if (w == "--retries") {
        const auto n = tools::ParseWholeInt(v, 0, kMaxRetries);
        if (!n)
            return "--retries: expected a count from 0 to 10" + bad;
        into.retries = static_cast<int>(*n);
    } else if (w == "--timeout") {
        // Zero is refused, so every exchange has at least a millisecond to wait for its reply.
        const auto ms = tools::ParseWholeInt(v, 1, 60'000);
        if (!ms)
            return "--timeout: expected milliseconds from 1 to 60000" + bad;
        into.timeoutMs = static_cast<int>(*ms);
    }
    // Also reached by a word that matched no branch, so an empty result proves a stored value only
    // for the options of IsLineOption.
    return {};
}

// `words` starts at the action, without the program's name. The first mistake ends the parse, and
// args may then be half filled, so a caller must look at error before using args.
CliArgsResult ParseCliArgs(const std::vector<std::string>& words) {
    CliArgsResult result;
    CliArgs& a = result.args;
    // Fills the one local result and returns a copy of it, so each check can end the parse in a
    // single statement.
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    if (words.empty())
        return fail("an action is missing: frame, send, poll, scan or discover");
    const std::string& action = words[0];
    if (action == "frame") {
        a.action = Action::Frame;
    } else if (action == "send") {
        a.action = Action::Send;
    } else if (action == "poll") {
        a.action = Action::Poll;
    } else if (action == "scan") {
        a.action = Action::Scan;
    } else if (action == "--help" || action == "-h" || action == "help") {
        // Returns before the options are looked at, so help needs no --mode and ignores whatever
        // follows it.
        a.action = Action::Help;
        return result;
    } else if (action == "--version") {
        a.action = Action::Version;
        return result;
    } else {
        return fail("unknown action '" + action +
                    "': expected frame, send, poll, scan or discover");
    }

    // The fields cannot tell a default from a value the user typed, so these flags record what was
    // given.
    bool modeGiven = false;
    bool intervalGiven = false;
    bool outputGiven = false;
    std::vector<std::string> positional;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        // True when the word does not begin with two dashes. A single dash is therefore no option,
        // and a negative value such as -5 goes to the command as typed.
        if (w.rfind("--", 0) != 0) {
            positional.push_back(w);
            continue;
        }
        if (w == "--json" || w == "--csv") {
            if (w == "--json" && a.action != Action::Send && a.action != Action::Poll)
                return fail(w + ": only send and poll print transactions");
            if (w == "--csv" && a.action != Action::Poll)
                return fail(w + ": only poll prints rows");
            // Refuses a repeated --json as well as a mix of the two; for options that take a
            // value, the last one wins.
            if (outputGiven)
                return fail(w + ": one output format only, --json or --csv");
            outputGiven = true;
            a.output = w == "--json" ? Output::Json : Output::Csv;
            continue;
        }
        // Checked before a value is fetched, so an unknown option at the end is reported as
        // unknown, not as lacking a value. A new option needs a place both here and in the chain
        // below: without a branch it would fall to ParseLineOption, whose empty answer counts as
        // success.
        const bool known = w == "--mode" || w == "--address" || w == "--port" || w == "--baud" ||
                           w == "--parity" || w == "--timeout" || w == "--retries" ||
                           w == "--interval" || w == "--count" || w == "--profile";
        if (!known)
            return fail("unknown option '" + w + "'");
        if ((w == "--interval" || w == "--count") && a.action != Action::Poll)
            return fail(w + ": only poll repeats a command");
        // --interval and --count never get this far with frame; the check above has refused them
        // with its own message.
        if (w != "--mode" && w != "--address" && a.action == Action::Frame) {
            return fail(w + ": not used by frame, which needs no port");
        }
        if ((w == "--address" || w == "--timeout") && a.action == Action::Scan) {
            return fail(w + ": not used by scan, which probes every address");
        }
        if (i + 1 >= words.size())
            return fail(w + ": a value is missing");
        // Steps past the value so that the loop does not read it as a word of its own. It is taken
        // whatever it looks like, even with leading dashes.
        const std::string& v = words[++i];
        const std::string bad = ", not '" + v + "'";
        if (w == "--mode") {
            const auto mode = ParseMode(v);
            if (!mode)
                return fail("--mode: expected rs232, rs485 or modbus" + bad);
            a.mode = *mode;
            modeGiven = true;
        } else if (w == "--address") {
            // Kept as text, since how an address is read depends on the mode, and --mode may still
            // follow.
            a.address = v;
        } else if (w == "--profile") {
            // An empty path is how the caller recognises that no profile was asked for, so it
            // cannot be accepted as a file name.
            if (v.empty())
                return fail("--profile: expected a meter profile file");
            a.profilePath = v;
        } else if (w == "--interval") {
            const auto ms = tools::ParseWholeInt(v, kMinIntervalMs, kMaxIntervalMs);
            if (!ms)
                return fail("--interval: expected milliseconds from 10 to 3600000" + bad);
            a.intervalMs = static_cast<int>(*ms);
            intervalGiven = true;
        } else if (w == "--count") {
            const auto n = tools::ParseWholeInt(v, 1, INT64_MAX);
            if (!n)
                return fail("--count: expected a count of 1 or more" + bad);
            a.count = *n;
        } else if (const std::string why =
                       ParseLineOption(w, v, {a.port, a.baud, a.parity, a.timeoutMs, a.retries});
                   !why.empty()) {
            return fail(why);
        }
    }
    // From here on the checks need the whole line: whether an option is missing, or clashes with
    // another, is known only after the last word.
    if (!modeGiven)
        return fail("--mode: missing; expected rs232, rs485 or modbus");
    if (a.action != Action::Frame && a.port.empty())
        return fail("--port: missing");
    // Cannot be checked along with --port itself, because --mode may come after it.
    if (IsModbusTcpPortName(a.port) && a.mode != InterfaceMode::MODE_MODBUS)
        return fail("--mode: " + std::string(kModbusTcpVarnoRefusal));
    if (a.action == Action::Poll && !intervalGiven)
        return fail("--interval: missing; expected milliseconds from 10 to 3600000");
    // A scan builds its own probes, so it leaves with command and values empty, and a stray word
    // is an error.
    if (a.action == Action::Scan) {
        if (a.mode == InterfaceMode::MODE_RS232)
            return fail("--mode: scan needs rs485 or modbus, not rs232");
        if (!positional.empty())
            return fail("unexpected argument '" + positional[0] + "'");
        return result;
    }
    if (positional.empty())
        return fail("a command is missing (get-info, scan-data, ...)");
    // Options may stand between these words: "send set-point --mode rs485 --port COM3 5" gives the
    // command set-point and the values {5}. Neither the command's name nor the number of values is
    // checked here.
    a.command = positional[0];
    a.values.assign(positional.begin() + 1, positional.end());
    return result;
}

}  // namespace vantori::cli
