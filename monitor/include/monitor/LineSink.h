// The reading lines a person or a program reads: one JSON line or CSV row per reading.
#pragma once

#include <cstdio>

#include "monitor/ReadingSink.h"

namespace vantori {

enum class LineFormat { Json, Csv };

class LineSink : public ReadingSink {
  public:
    // Lines go to `out` (not owned), each flushed whole; CSV begins with its header.
    LineSink(std::FILE* out, LineFormat format);
    void Reading(const MonitorReading& r, std::chrono::system_clock::time_point at) override;
    // A status shows in the next reading's line; a lost port is told by the front end.
    void Status(const StatusChange&) override {}
    void Flush() override;

  private:
    std::FILE* m_out;
    LineFormat m_format;
};

}  // namespace vantori
