// The reading log (buses/ReadingLog) as an output: a CSV row per reading in files that rotate
// by day and by size.
#pragma once

#include <functional>
#include <string>

#include "buses/ReadingLog.h"
#include "monitor/ReadingSink.h"

namespace vantori {

class LogSink : public ReadingSink {
  public:
    // `onFailure` is told the log's error each time writing begins to fail (rows are kept
    // until it can write again); null: not told.
    explicit LogSink(ReadingLogOptions options,
                     std::function<void(const std::string&)> onFailure = {});
    void Reading(const MonitorReading& r, std::chrono::system_clock::time_point at) override;
    void Status(const StatusChange&) override {}
    void Flush() override;
    // Writes what waits; rows it cannot write count as dropped.
    void Close() override;

    // Its error, dropped rows and file, for the front end to show.
    const ReadingLog& Log() const { return m_log; }

  private:
    ReadingLog m_log;
    std::function<void(const std::string&)> m_onFailure;
};

}  // namespace vantori
