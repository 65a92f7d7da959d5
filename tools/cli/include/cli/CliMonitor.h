// `vantori-cli monitor`: every bus driven by the monitor's engine (monitor/BusMonitor) over its
// LinePort on a thread of its own, every reading and status change handed to the chosen sinks.
#pragma once

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/LinePort.h"
#include "cli/MonitorArgs.h"
#include "monitor/ReadingSink.h"
#include "protocol/MeterProfile.h"

namespace vantori::cli {

struct MonitorBusLine {
    BusSetup bus;
    std::unique_ptr<LinePort> line;      // opened
    std::vector<MeterProfile> profiles;  // one per meter; fewer: the built-in profile
};

struct MonitorRun {
    std::vector<std::string> lost;  // per bus that stopped early: "PORT: why"
};

// Polls every bus until `stop` or the args' seconds are over, each reading and status change
// to `sinks`. A bus whose port fails is told on `err` at once ("vantori-cli: --bus PORT:
// why"), its meters go offline, and it stops alone; the others run on.
MonitorRun RunMonitor(std::vector<MonitorBusLine>& buses, const MonitorArgs& args, SinkList& sinks,
                      const volatile std::sig_atomic_t& stop, std::FILE* err = stderr);

}  // namespace vantori::cli
