// `vantori-cli monitor`: every bus polled by the protocol's bus scheduler on a thread of its
// own, every reading printed as it is judged.
#pragma once

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "buses/ReadingLog.h"
#include "cli/LinePort.h"
#include "cli/MonitorArgs.h"
#include "protocol/MeterProfile.h"
#include "protocol/TransactionTracker.h"
#include "publish/MonitorLine.h"

namespace vantori {
class MqttPublisher;
}

namespace vantori::cli {

struct MonitorBusLine {
    MonitorBus bus;
    std::unique_ptr<LinePort> line;  // opened
    MeterProfile profile;
    // One per address where the bus's meters name profiles of their own; empty: `profile`.
    std::vector<MeterProfile> meterProfiles;
};

struct MonitorRun {
    std::vector<std::string> lost;  // per bus that stopped early: "PORT: why"
    std::string logError;           // the reading log's failure at the end; empty: all written
    uint64_t logDropped = 0;        // rows the log dropped while its writes failed
};

// Polls every bus until `stop` or the args' seconds are over. Lines go to `out` whole (one
// writer at a time), to `mqtt` when given: each reading on BUS/ADDRESS, a meter's status
// retained on BUS/ADDRESS/status when it changes; and a row each to `log` when given, whose
// failures are told on `err` as they happen. A bus whose port fails is named in the result
// and stops alone.
MonitorRun RunMonitor(std::vector<MonitorBusLine>& buses, const MonitorArgs& args, std::FILE* out,
                      const volatile std::sig_atomic_t& stop, MqttPublisher* mqtt = nullptr,
                      ReadingLog* log = nullptr, std::FILE* err = stderr);

}  // namespace vantori::cli
