#include "monitor/LogSink.h"

namespace vantori {

LogSink::LogSink(ReadingLogOptions options, std::function<void(const std::string&)> onFailure)
    : m_log(std::move(options)), m_onFailure(std::move(onFailure)) {}

void LogSink::Reading(const MonitorReading& r, std::chrono::system_clock::time_point at) {
    const bool hadFailed = !m_log.Error().empty();
    // A failure is told once each time it begins, not per row that waits.
    if (!m_log.Append(ReadingLogRow(r, at)) && !hadFailed && !m_log.Error().empty() && m_onFailure)
        m_onFailure(m_log.Error());
}

void LogSink::Flush() {
    m_log.Flush();
}

void LogSink::Close() {
    m_log.Close();
}

}  // namespace vantori
