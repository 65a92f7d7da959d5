// The outputs `vantori-cli monitor` can feed, chosen by its options and registered in one
// list: the JSON or CSV lines on stdout, the reading log (--log), an MQTT broker (--mqtt).
#pragma once

#include <cstdio>
#include <string>

#include "cli/MonitorArgs.h"
#include "monitor/LogSink.h"
#include "monitor/ReadingSink.h"

namespace vantori {
class MqttSink;
}

namespace vantori::cli {

// The registered outputs the cli reports on after the run (null: not chosen).
struct MonitorOutputs {
    SinkList sinks;
    LogSink* log = nullptr;
    MqttSink* mqtt = nullptr;
};

// Registers every output `args` chooses, the lines to `out` last (a CSV header is the first
// line); a failure of the log is told on `err` as it happens. Empty when all started; else
// the option at fault and why ("--mqtt: ...").
std::string OpenMonitorOutputs(const MonitorArgs& args, std::FILE* out, std::FILE* err,
                               MonitorOutputs& outputs);

// Closes every output and tells on `err` what they did (the readings the broker acknowledged
// and those dropped, the rows the log could not write). True when nothing was dropped.
bool CloseMonitorOutputs(MonitorOutputs& outputs, std::FILE* err);

}  // namespace vantori::cli
