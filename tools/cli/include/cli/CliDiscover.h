// vantori-cli discover: finds meters whose mode, speed, parity and address are unknown, by the
// protocol's discovery plan, setting the line for each probe.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/LinePort.h"
#include "protocol/Discovery.h"

namespace vantori::cli {

struct DiscoverArgs {
    std::string port;
    DiscoveryChoice choice;
    bool json = false;
    bool help = false;
};

struct DiscoverArgsResult {
    DiscoverArgs args;
    std::string error;  // empty when good; else names the argument at fault
};

// Reads the arguments after "discover": --port DEV [--modes modbus,rs485] [--bauds LIST]
// [--parities LIST] [--modbus-addresses A-B] [--rs485-addresses A-B] [--likely LIST]
// [--turnaround MS] [--all] [--json]. MODBUS-RTU addresses are hexadecimal (01-F7), as the
// window writes them; VN-RS485 addresses and --likely are decimal.
DiscoverArgsResult ParseDiscoverArgs(const std::vector<std::string>& words);

// What discover's help says, ending in a newline.
const char* DiscoverUsage();

// "modbus 05 9600 none": the mode, the address as the window writes it, speed and parity.
std::string FindText(const DiscoveryFind& find);
// The same as one JSON object, with the verdict and the reply's bytes.
std::string FindJson(const DiscoveryFind& find);
// "19200 none modbus" and the like, for the settings where noise was heard or that were
// skipped.
std::string SettingText(const DiscoverySetting& setting);

struct DiscoverRun {
    size_t found = 0;
    const char* lost = nullptr;  // set when the port failed: why
};

// Runs the plan of `choice` on `line`: each find on `out` as it comes (text or JSON lines); with
// `progress` (a terminal) a bar with the setting and address probed and the time left;
// the worst case before the start and what was heard, skipped and found at the end on
// `summary`. Ends early when `stop` turns non-zero.
DiscoverRun RunDiscover(LinePort& line, const DiscoveryChoice& choice, bool json, std::FILE* out,
                        std::FILE* progress, std::FILE* summary,
                        const volatile std::sig_atomic_t& stop);

}  // namespace vantori::cli
