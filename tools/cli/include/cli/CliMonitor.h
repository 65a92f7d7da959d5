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

namespace vantori::cli {

// What one reading line says, in the order the CSV header names.
struct MonitorReading {
    std::string time;  // ISO 8601, UTC, milliseconds
    std::string port;
    std::string address;  // as the window writes it in the bus's mode
    Transaction transaction;
    Reading reading;
    PointRule rule = PointRule::None;
    std::string status;  // "online", "offline", "unknown": after this reading
    std::string name;    // the meter's name from a set-up file; empty: none (left out)
    std::string limit;   // "low", "high", "ok" for a meter with limits; empty: left out
};

const char* MonitorCsvHeader();
std::string MonitorJson(const MonitorReading& r);
std::string MonitorCsv(const MonitorReading& r);

// The time of day `at` (since the epoch) in ISO 8601, UTC: "2026-12-15T09:30:01.250Z".
std::string IsoTime(std::chrono::system_clock::time_point at);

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

// "low" below `low`, "high" above `high`, "ok" between; empty without limits or a value.
std::string LimitKey(const std::optional<double>& scaled, const std::optional<double>& low,
                     const std::optional<double>& high);

class MqttPublisher;

// Polls every bus until `stop` or the args' seconds are over. Lines go to `out` whole (one
// writer at a time), to `mqtt` when given: each reading on BUS/ADDRESS, a meter's status
// retained on BUS/ADDRESS/status when it changes; and a row each to `log` when given, whose
// failures are told on `err` as they happen. A bus whose port fails is named in the result
// and stops alone.
MonitorRun RunMonitor(std::vector<MonitorBusLine>& buses, const MonitorArgs& args, std::FILE* out,
                      const volatile std::sig_atomic_t& stop, MqttPublisher* mqtt = nullptr,
                      ReadingLog* log = nullptr, std::FILE* err = stderr);

}  // namespace vantori::cli
