/*
 * Paces simulated output like a serial line: Push gives each byte a due time, and TakeDue releases
 * bytes in order once their time has come.
 */
#include "sim/LineClock.h"

#include <algorithm>

namespace vantori::sim {

Clock::duration CharTime(uint32_t baud, int bitsPerChar) {
    using std::chrono::nanoseconds;
    return std::chrono::duration_cast<Clock::duration>(
        nanoseconds(1'000'000'000LL * bitsPerChar / std::max<uint32_t>(baud, 1)));
}

Clock::duration FrameGap(uint32_t baud) {
    if (baud > 19200)
        return std::chrono::microseconds(1750);
    // Three and a half characters of 11 bits: at 9600 baud 3.5 * 1.146 ms, about 4.01 ms.
    return CharTime(baud, 11) * 7 / 2;
}

void OutputQueue::Push(std::span<const uint8_t> bytes, Clock::time_point now,
                       Clock::duration spacing) {
    // Continues after bytes already scheduled: with the line free at 12 ms, a push at 10 ms spaced
    // 1 ms falls due at 13, 14, ...
    Clock::time_point t = std::max(now, m_lineFree);
    for (uint8_t b : bytes) {
        t += spacing;
        m_bytes.push_back({b, t});
    }
    m_lineFree = t;
}

std::vector<uint8_t> OutputQueue::TakeDue(Clock::time_point now) {
    std::vector<uint8_t> out;
    while (!m_bytes.empty() && m_bytes.front().due <= now) {
        out.push_back(m_bytes.front().byte);
        m_bytes.pop_front();
    }
    return out;
}

std::optional<Clock::time_point> OutputQueue::NextDue() const {
    if (m_bytes.empty())
        return std::nullopt;
    return m_bytes.front().due;
}

void OutputQueue::Clear() {
    m_bytes.clear();
    m_lineFree = {};
}

}  // namespace vantori::sim
