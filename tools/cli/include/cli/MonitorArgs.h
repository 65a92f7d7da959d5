// The command line of `vantori-cli monitor`: one or more buses, each a port with its mode,
// line settings, meter addresses and profile, polled together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "protocol/BusPlan.h"

namespace vantori::cli {

struct MonitorArgs {
    // Each meter's profile is a path to read (a set-up file's relative one made from the file's
    // folder) or empty for the built-in profile; a --bus's meters share its --profile.
    std::vector<BusSetup> buses;
    size_t configBuses = 0;        // the first buses came from --config
    Output output = Output::Json;  // JSON lines or CSV
    // --interval, --timeout, --retries, --offline-after, --reprobe; where none is given, the
    // set-up file's [timing].
    BusTiming timing;
    std::optional<double> seconds;  // how long to run; nullopt: until a signal
    std::string mqttUrl;            // --mqtt: readings go to this broker too; empty: none
    std::string mqttCa;             // --mqtt-ca: the CA file for mqtts://; empty: the system's
    std::string mqttUser;           // --mqtt-user: the broker's user name; empty: anonymous
    // --mqtt-password-file: the password is its first line; empty: VANTORI_MQTT_PASSWORD, if set.
    std::string mqttPasswordFile;
    std::string configPath;    // --config: the set-up file the buses came from; empty: none
    std::string logFolder;     // --log: the reading log's folder; empty: no log
    uint64_t logMaxBytes = 0;  // --log-max-bytes: a log file's size limit; 0: by day only
    bool help = false;
};

struct MonitorArgsResult {
    MonitorArgs args;
    std::string error;  // empty when good; else names the argument at fault
};

// Reads the words after "monitor". --bus PORT starts a bus; --mode, --addresses, --baud,
// --parity and --profile that follow it are that bus's. --config FILE reads a set-up file
// (its buses come first; its timing holds where no option gives another); a fault in it is
// the error, as ReadBusConfigFile words it.
MonitorArgsResult ParseMonitorArgs(const std::vector<std::string>& words);

// The usage text, ending in a newline.
const char* MonitorUsage();

}  // namespace vantori::cli
