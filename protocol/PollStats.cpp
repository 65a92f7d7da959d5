/*
 * Keeps running statistics of polled values without storing the values themselves. The getters
 * return nothing until AddValue has been called once.
 */
#include "protocol/PollStats.h"

#include <algorithm>

namespace vantori {

void PollStats::AddValue(double value) {
    ++m_count;
    m_last = value;
    // The first value seeds all three, so no initial value can pass for a real minimum or maximum.
    if (m_count == 1) {
        m_min = m_max = m_mean = value;
        return;
    }
    m_min = std::min(m_min, value);
    m_max = std::max(m_max, value);
    // For 10 and then 20 this gives 10 + (20 - 10) / 2 = 15; m_count must already include the new
    // value.
    m_mean += (value - m_mean) / static_cast<double>(m_count);
}

std::optional<double> PollStats::Last() const {
    return m_count ? std::optional(m_last) : std::nullopt;
}

std::optional<double> PollStats::Min() const {
    return m_count ? std::optional(m_min) : std::nullopt;
}

std::optional<double> PollStats::Max() const {
    return m_count ? std::optional(m_max) : std::nullopt;
}

std::optional<double> PollStats::Mean() const {
    return m_count ? std::optional(m_mean) : std::nullopt;
}

}  // namespace vantori
