// A bus monitor's reading as a line for machines: JSON (printed, published over MQTT) or CSV,
// the same for the cli and the window. Standard library only.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "buses/ReadingLog.h"
#include "protocol/BusPlan.h"
#include "protocol/MeterProfile.h"
#include "protocol/TransactionTracker.h"

namespace vantori {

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

// "low" below `low`, "high" above `high`, "ok" between; empty without limits or a value.
std::string LimitKey(const std::optional<double>& scaled, const std::optional<double>& low,
                     const std::optional<double>& high);

// "online", "offline", "unknown".
const char* MeterStatusKey(MeterStatus status);

// The reading log's row of `r`, taken at `at`: the count, the scaled value as the meter shows
// it and the verdict's key.
LogRow ReadingLogRow(const MonitorReading& r, std::chrono::system_clock::time_point at);

}  // namespace vantori
