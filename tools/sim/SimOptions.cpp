/*
 * Turns the command line into a SimOptions, or into one error text for the user. ParseSimOptions
 * walks the arguments once, storing flags at once and checking each value as it is read, and stops
 * at the first bad one. Only then does it test which options go together, so their order on the
 * command line does not matter. An empty error means success, and the caller has to look at it
 * before using the options.
 */
#include "sim/SimOptions.h"

#include <algorithm>

#include "common/NumberText.h"
#include "protocol/Names.h"
#include "protocol/Settings.h"

namespace vantori::sim {

using tools::ParseRate;
using tools::ParseWholeInt;

const char* SimUsage() {
    // The ranges and option names here are plain text, repeated from the checks in
    // ParseSimOptions; a change there needs the same change here.
    return "usage: vantori-sim [--protocol auto|rs232|rs485|modbus] [--address LIST]\n"
           "                   [--silent LIST] [--baud N]\n"
           "                   [--link PATH] [--verbose] [--drop-rate F] [--corrupt-rate F]\n"
           "                   [--trickle] [--echo] [--seed N] [--value N]\n"
           "                   [--parity none|odd|even] [--match-speed [--garbage]]\n"
           "                   [--profile FILE] [--tcp PORT] [--com NAME]\n"
           "                   [--modbus-tcp PORT]\n"
           "       vantori-sim --help | --version\n"
           "Prints the pseudo-terminal's path on its first line and answers as a meter\n"
           "until SIGINT or SIGTERM. --tcp PORT serves the line over TCP on 127.0.0.1\n"
           "instead (raw bytes, one client at a time; 0 picks a free port) and prints\n"
           "tcp://127.0.0.1:PORT, the name vantori-cli and the window take; a client\n"
           "sets no line speed there, so --match-speed and --link need the terminal.\n"
           "--modbus-tcp PORT is a Modbus TCP server on 127.0.0.1 instead (0 picks a free\n"
           "port): every --address answers as that unit id, several clients at once, each\n"
           "request at once; it prints modbus-tcp://127.0.0.1:PORT.\n"
           "--com NAME (Windows) answers on that COM port instead, at --baud and --parity\n"
           "(one end of a virtual null-modem pair; the client takes the other end). The "
           "measurement is a slow wave with a little noise\n"
           "(repeatable with --seed), or the fixed reading N given with --value\n"
           "(-19999 to 99999). --address LIST (5, 1-32, 1,3,7) puts several meters on the\n"
           "line, each answering its own address, each wave at its own phase; --silent LIST\n"
           "makes those of them dead. With --match-speed it hears only a line set to --baud\n"
           "(read back from the terminal), and stays silent at any other speed or, with\n"
           "--garbage, answers there with a few garbage bytes. MODBUS-RTU: holding\n"
           "registers 0000-0005, 0010-0011 (03, 06, 10) and input registers 0000-0003\n"
           "(04: measurement, status, decimal point and range codes); exceptions 01, 02\n"
           "and 03 for what it lacks. --profile FILE lays out the VARNO scan data, stream and\n"
           "get-information replies as that meter profile says, and gives a measurement\n"
           "it maps to a 32-bit register pair in that format.\n";
}

namespace {

// "5", "1-32", "1,3,7-9": decimal addresses from 1 to 247, each once, in order.
std::optional<std::vector<uint8_t>> ParseDecimalAddresses(const std::string& text) {
    std::vector<uint8_t> list;
    size_t at = 0;
    // The test is <=, not <, so that a trailing comma yields one more, empty item, which is
    // refused: after "1," at is 2, equal to the size. For "5" at also becomes 2, past the size of
    // 1, and the loop ends.
    while (at <= text.size()) {
        // Without another comma find gives npos, which min cuts down to the end of the text.
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, end - at);
        at = end + 1;
        const size_t dash = item.find('-');
        // With no dash, substr takes the whole item. A leading dash, as in "-5", leaves an empty
        // first part, so a negative number fails here.
        const auto first = ParseWholeInt(item.substr(0, dash), 1, 247);
        const auto last =
            dash == std::string::npos ? first : ParseWholeInt(item.substr(dash + 1), 1, 247);
        // A range running backwards, such as "7-3", is an error rather than an empty range.
        if (!first || !last || *first > *last)
            return std::nullopt;
        // Addresses keep the order in which they were written, and repeats are skipped: "5,1-3,2"
        // gives 5, 1, 2, 3. Each accepted item holds at least one address, so a returned list is
        // not empty.
        for (auto a = *first; a <= *last; ++a) {
            if (std::find(list.begin(), list.end(), uint8_t(a)) == list.end())
                list.push_back(uint8_t(a));
        }
    }
    return list;
}

}  // namespace

// An option given twice keeps its last value; a second --address replaces the first list rather
// than adding to it.
SimOptionsResult ParseSimOptions(const std::vector<std::string>& args) {
    SimOptionsResult result;
    SimOptions& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (arg == "--trickle") {
            o.trickle = true;
            continue;
        }
        if (arg == "--echo") {
            o.echo = true;
            continue;
        }
        if (arg == "--match-speed") {
            o.matchSpeed = true;
            continue;
        }
        if (arg == "--garbage") {
            o.garbageAtWrongSpeed = true;
            continue;
        }
        // Help and version do not end the parsing: a bad argument after them still sets an error,
        // which main reports first.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--version") {
            o.version = true;
            continue;
        }
        // Each option that takes a value must be named here and have its own branch below. One
        // named only here would fall into the last branch, be read as a probability and stored as
        // the corrupt rate.
        const bool takesValue = arg == "--protocol" || arg == "--address" || arg == "--baud" ||
                                arg == "--link" || arg == "--drop-rate" ||
                                arg == "--corrupt-rate" || arg == "--seed" || arg == "--value" ||
                                arg == "--parity" || arg == "--profile" || arg == "--silent" ||
                                arg == "--tcp" || arg == "--com" || arg == "--modbus-tcp";
        if (!takesValue) {
            result.error = "unknown argument '" + arg + "'";
            return result;
        }
        if (i + 1 >= args.size()) {
            result.error = arg + ": a value is missing";
            return result;
        }
        // The next argument is taken whatever it looks like. This lets "--value -5" work, and it
        // also makes "--link --echo" a link named --echo.
        const std::string& value = args[++i];
        // Sets the error and returns the whole result, so that a branch can leave with one
        // statement. For "--baud fast" the text reads: --baud: expected bits per second from 50 to
        // 4000000, not 'fast'.
        auto bad = [&](const char* what) {
            result.error = arg + ": " + what + ", not '" + value + "'";
            return result;
        };
        if (arg == "--protocol") {
            // "auto" has a branch of its own; the other names are looked up as interface modes.
            if (value == "auto") {
                o.protocol = Protocol::Auto;
            } else if (const auto mode = ModeByKey(value)) {
                switch (*mode) {
                    case InterfaceMode::MODE_RS232:
                        o.protocol = Protocol::Rs232;
                        break;
                    case InterfaceMode::MODE_RS485:
                        o.protocol = Protocol::Rs485;
                        break;
                    case InterfaceMode::MODE_MODBUS:
                        o.protocol = Protocol::Modbus;
                        break;
                }
            } else {
                return bad("expected auto, rs232, rs485 or modbus");
            }
        } else if (arg == "--address" || arg == "--silent") {
            const auto list = ParseDecimalAddresses(value);
            // Both lists share this check. Whether the silent addresses are among the meters is
            // tested after the loop, when both are known.
            if (!list)
                return bad("expected decimal addresses from 1 to 247 (5, 1-32, 1,3,7)");
            (arg == "--address" ? o.addresses : o.silent) = *list;
        } else if (arg == "--baud") {
            // The upper limit also keeps the cast to 32 bits from losing anything.
            const auto v = ParseWholeInt(value, 50, 4'000'000);
            if (!v)
                return bad("expected bits per second from 50 to 4000000");
            o.baud = static_cast<uint32_t>(*v);
        } else if (arg == "--parity") {
            if (const auto parity = ParityByKey(value))
                o.parity = *parity;
            else
                return bad("expected none, odd or even");
        } else if (arg == "--link") {
            // Later code takes an empty path to mean that the option was not given, so an empty
            // value is refused here rather than silently ignored. The same holds for --com and
            // --profile.
            if (value.empty())
                return bad("expected a path");
            o.link = value;
        } else if (arg == "--tcp" || arg == "--modbus-tcp") {
            // Port 0 is a real choice and is stored. Later tests of tcpPort and modbusTcpPort ask
            // whether a port was given, not whether it is nonzero.
            const auto v = ParseWholeInt(value, 0, 65535);
            if (!v)
                return bad("expected a TCP port from 0 to 65535 (0: a free one)");
            (arg == "--tcp" ? o.tcpPort : o.modbusTcpPort) = static_cast<uint16_t>(*v);
        } else if (arg == "--com") {
            if (value.empty())
                return bad("expected a COM port such as COM5");
            o.comPort = value;
        } else if (arg == "--profile") {
            if (value.empty())
                return bad("expected a profile file");
            o.profilePath = value;
        } else if (arg == "--seed") {
            // The whole unsigned 32-bit range is allowed. The meters on a line add their index to
            // the seed, and near the top that sum wraps round to 0.
            const auto v = ParseWholeInt(value, 0, UINT32_MAX);
            if (!v)
                return bad("expected a whole number from 0 to 4294967295");
            o.seed = static_cast<uint32_t>(*v);
        } else if (arg == "--value") {
            // What the meter's five digits can show, as for a display value.
            const auto v = ParseWholeInt(value, kDisplayValueMin, kDisplayValueMax);
            // The limits come from the display constants, but the message spells them out, so the
            // two have to be kept in step.
            if (!v)
                return bad("expected a whole number from -19999 to 99999");
            o.value = static_cast<int32_t>(*v);
        } else {
            // Only --drop-rate and --corrupt-rate are left at this point.
            const auto v = ParseRate(value);
            if (!v)
                return bad("expected a probability from 0 to 1");
            (arg == "--drop-rate" ? o.dropRate : o.corruptRate) = *v;
        }
    }
    // These checks do not return, so a later one overwrites the error of an earlier one. With
    // --tcp, --match-speed and --link together, the user reads only the message about --link.
    if (o.garbageAtWrongSpeed && !o.matchSpeed)
        result.error = "--garbage: only with --match-speed";
    if (o.tcpPort && o.matchSpeed)
        result.error = "--match-speed: a TCP client sets no line speed; not with --tcp";
    if (o.tcpPort && !o.link.empty())
        result.error = "--link: only for the pseudo-terminal; not with --tcp";
    if (!o.comPort.empty() && (o.tcpPort || !o.link.empty() || o.matchSpeed))
        result.error = "--com: the line is the COM port; not with --tcp, --link or --match-speed";
    if (o.modbusTcpPort) {
        // The line options are tested first, and the protocol only if none of them clashes. Auto
        // and modbus are accepted.
        if (o.tcpPort || !o.comPort.empty() || !o.link.empty() || o.matchSpeed || o.echo ||
            o.trickle)
            result.error =
                "--modbus-tcp: a server of its own; not with --tcp, --com, --link, "
                "--match-speed, --echo or --trickle";
        else if (o.protocol == Protocol::Rs232 || o.protocol == Protocol::Rs485)
            result.error = "--modbus-tcp: its meters answer MODBUS; not with --protocol " +
                           std::string(o.protocol == Protocol::Rs232 ? "rs232" : "rs485");
    }
    // With "--address 1-3 --silent 2,4" address 4 is reported. If several are missing, the last of
    // them is named.
    for (const uint8_t a : o.silent) {
        if (std::find(o.addresses.begin(), o.addresses.end(), a) == o.addresses.end())
            result.error = "--silent: " + std::to_string(a) + " is not one of --address";
    }
    return result;
}

}  // namespace vantori::sim
