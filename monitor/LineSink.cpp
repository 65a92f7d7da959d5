/*
 * Prints each reading as one CSV or JSON line on the given stream, with the header first for CSV,
 * and flushes every time so that a piped reader gets lines promptly.
 */
#include "monitor/LineSink.h"

namespace vantori {

LineSink::LineSink(std::FILE* out, LineFormat format) : m_out(out), m_format(format) {
    if (m_format == LineFormat::Csv)
        std::fprintf(m_out, "%s\n", MonitorCsvHeader());
    std::fflush(m_out);
}

void LineSink::Reading(const MonitorReading& r, std::chrono::system_clock::time_point) {
    const std::string text = m_format == LineFormat::Csv ? MonitorCsv(r) : MonitorJson(r);
    std::fprintf(m_out, "%s\n", text.c_str());
    std::fflush(m_out);
}

void LineSink::Flush() {
    std::fflush(m_out);
}

}  // namespace vantori
