// `vantori-cli monitor`: every bus polled by the protocol's bus scheduler on a thread of its
// own, every reading printed as it is judged.
#pragma once

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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
};

struct MonitorRun {
    std::vector<std::string> lost;  // per bus that stopped early: "PORT: why"
};

class MqttPublisher;

// Polls every bus until `stop` or the args' seconds are over. Lines go to `out` whole (one
// writer at a time), and to `mqtt` when given: each reading on BUS/ADDRESS, a meter's status
// retained on BUS/ADDRESS/status when it changes. A bus whose port fails is named in the
// result and stops alone.
MonitorRun RunMonitor(std::vector<MonitorBusLine>& buses, const MonitorArgs& args, std::FILE* out,
                      const volatile std::sig_atomic_t& stop, MqttPublisher* mqtt = nullptr);

}  // namespace vantori::cli
