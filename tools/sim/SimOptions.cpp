#include "sim/SimOptions.h"

#include "common/NumberText.h"
#include "protocol/Names.h"
#include "protocol/Settings.h"

namespace vantori::sim {

using tools::ParseRate;
using tools::ParseWholeInt;

const char* SimUsage() {
    return "usage: vantori-sim [--protocol auto|rs232|rs485|modbus] [--address N] [--baud N]\n"
           "                   [--link PATH] [--verbose] [--drop-rate F] [--corrupt-rate F]\n"
           "                   [--trickle] [--echo] [--seed N] [--value N]\n"
           "                   [--parity none|odd|even] [--match-speed [--garbage]]\n"
           "                   [--profile FILE]\n"
           "Prints the pseudo-terminal's path on its first line and answers as a meter\n"
           "until SIGINT or SIGTERM. The measurement is a slow wave with a little noise\n"
           "(repeatable with --seed), or the fixed reading N given with --value\n"
           "(-19999 to 99999). With --match-speed it hears only a line set to --baud\n"
           "(read back from the terminal), and stays silent at any other speed or, with\n"
           "--garbage, answers there with a few garbage bytes. MODBUS-RTU: holding\n"
           "registers 0000-0005, 0010-0011 (03, 06, 10) and input registers 0000-0003\n"
           "(04: measurement, status, decimal point and range codes); exceptions 01, 02\n"
           "and 03 for what it lacks. --profile FILE lays out the VARNO scan data, stream and\n"
           "get-information replies as that meter profile says, and gives a measurement\n"
           "it maps to a 32-bit register pair in that format.\n";
}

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
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        const bool takesValue = arg == "--protocol" || arg == "--address" || arg == "--baud" ||
                                arg == "--link" || arg == "--drop-rate" ||
                                arg == "--corrupt-rate" || arg == "--seed" || arg == "--value" ||
                                arg == "--parity" || arg == "--profile";
        if (!takesValue) {
            result.error = "unknown argument '" + arg + "'";
            return result;
        }
        if (i + 1 >= args.size()) {
            result.error = arg + ": a value is missing";
            return result;
        }
        const std::string& value = args[++i];
        auto bad = [&](const char* what) {
            result.error = arg + ": " + what + ", not '" + value + "'";
            return result;
        };
        if (arg == "--protocol") {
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
        } else if (arg == "--address") {
            const auto v = ParseWholeInt(value, 1, 247);
            if (!v)
                return bad("expected a decimal address from 1 to 247");
            o.address = static_cast<uint8_t>(*v);
        } else if (arg == "--baud") {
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
            if (value.empty())
                return bad("expected a path");
            o.link = value;
        } else if (arg == "--profile") {
            if (value.empty())
                return bad("expected a profile file");
            o.profilePath = value;
        } else if (arg == "--seed") {
            const auto v = ParseWholeInt(value, 0, UINT32_MAX);
            if (!v)
                return bad("expected a whole number from 0 to 4294967295");
            o.seed = static_cast<uint32_t>(*v);
        } else if (arg == "--value") {
            // What the meter's five digits can show, as for a display value.
            const auto v = ParseWholeInt(value, kDisplayValueMin, kDisplayValueMax);
            if (!v)
                return bad("expected a whole number from -19999 to 99999");
            o.value = static_cast<int32_t>(*v);
        } else {
            const auto v = ParseRate(value);
            if (!v)
                return bad("expected a probability from 0 to 1");
            (arg == "--drop-rate" ? o.dropRate : o.corruptRate) = *v;
        }
    }
    if (o.garbageAtWrongSpeed && !o.matchSpeed)
        result.error = "--garbage: only with --match-speed";
    return result;
}

}  // namespace vantori::sim
