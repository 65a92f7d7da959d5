// The command line of `vantori-cli monitor`: one or more buses, each a port with its mode,
// line settings, meter addresses and profile, polled together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "protocol/InterfaceMode.h"
#include "protocol/LineSettings.h"

namespace vantori::cli {

// What a set-up file tells of one meter beyond its address.
struct MonitorMeter {
    std::string name;                 // empty: none given
    std::string profilePath;          // empty: the bus's profile
    std::optional<int> intervalMs;    // nullopt: the monitor's --interval
    std::optional<double> low, high;  // limits of the scaled value; nullopt: none
};

struct MonitorBus {
    std::string port;
    InterfaceMode mode = InterfaceMode::MODE_MODBUS;
    uint32_t baud = 9600;
    Parity parity = Parity::None;
    std::vector<uint8_t> addresses;
    std::string profilePath;  // empty: the built-in profile
    // A bus from a set-up file: one per address, in the same order; empty for a --bus.
    std::vector<MonitorMeter> meters;
};

struct MonitorArgs {
    std::vector<MonitorBus> buses;
    Output output = Output::Json;  // JSON lines or CSV
    int intervalMs = 1000;         // each meter's poll period; 0: every turn
    int timeoutMs = 200;
    int retries = 1;
    int offlineAfter = 3;
    int reprobeMs = 10000;
    std::optional<double> seconds;  // how long to run; nullopt: until a signal
    std::string mqttUrl;            // --mqtt: readings go to this broker too; empty: none
    std::string configPath;         // --config: the set-up file the buses came from; empty: none
    std::string logFolder;          // --log: the reading log's folder; empty: no log
    uint64_t logMaxBytes = 0;       // --log-max-bytes: a log file's size limit; 0: by day only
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
