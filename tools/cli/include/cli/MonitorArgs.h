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

struct MonitorBus {
    std::string port;
    InterfaceMode mode = InterfaceMode::MODE_MODBUS;
    uint32_t baud = 9600;
    Parity parity = Parity::None;
    std::vector<uint8_t> addresses;
    std::string profilePath;  // empty: the built-in profile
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
    bool help = false;
};

struct MonitorArgsResult {
    MonitorArgs args;
    std::string error;  // empty when good; else names the argument at fault
};

// Reads the words after "monitor". --bus PORT starts a bus; --mode, --addresses, --baud,
// --parity and --profile that follow it are that bus's.
MonitorArgsResult ParseMonitorArgs(const std::vector<std::string>& words);

// The usage text, ending in a newline.
const char* MonitorUsage();

}  // namespace vantori::cli
