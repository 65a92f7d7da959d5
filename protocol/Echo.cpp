/*
 * Tells a sent frame's echo on the line from the bytes the meter answered with. EchoLength judges
 * one received buffer, while EchoFilter applies it to a stream: Start stores the sent frame, then
 * Feed holds bytes as long as they match it and passes everything on once they differ or run
 * longer.
 */
#include "protocol/Echo.h"

#include <algorithm>

#include "protocol/ModbusRtu.h"

namespace vantori {

size_t EchoLength(InterfaceMode mode, std::span<const uint8_t> frame,
                  std::span<const uint8_t> received) {
    if (frame.empty() || received.size() < frame.size() ||
        !std::equal(frame.begin(), frame.end(), received.begin()))
        return 0;
    if (received.size() > frame.size())
        return frame.size();
    // A write-single reply repeats its request byte for byte, so a lone copy counts as the meter's
    // answer.
    const bool writeSingle =
        mode == InterfaceMode::MODE_MODBUS && frame.size() > 1 && frame[1] == kModbusWriteSingle;
    return writeSingle ? 0 : frame.size();
}

void EchoFilter::Start(std::vector<uint8_t> sent, InterfaceMode mode) {
    m_mode = mode;
    m_sent = std::move(sent);
    m_held.clear();
    m_passing = false;
}

std::vector<uint8_t> EchoFilter::Feed(std::span<const uint8_t> bytes) {
    if (m_passing)
        return {bytes.begin(), bytes.end()};
    m_held.insert(m_held.end(), bytes.begin(), bytes.end());
    // Held while it may still be our own frame: what follows decides whether it was.
    const size_t n = std::min(m_held.size(), m_sent.size());
    if (m_held.size() <= m_sent.size() &&
        std::equal(m_held.begin(), m_held.begin() + ptrdiff_t(n), m_sent.begin()))
        return {};
    m_passing = true;
    const size_t echo = EchoLength(m_mode, m_sent, m_held);
    std::vector<uint8_t> meter(m_held.begin() + ptrdiff_t(echo), m_held.end());
    m_held.clear();
    return meter;
}

// True while exactly the sent frame is held and Feed has returned none of it.
bool EchoFilter::OwnFrameSoFar() const {
    return m_mode == InterfaceMode::MODE_MODBUS && !m_passing && m_held == m_sent;
}

}  // namespace vantori
