/*
 * Decides when the wait for a reply may end. Feed holds the first bytes back while they could
 * still be an echo of the sent frame, then hands the rest to m_tracker, which sees every later
 * chunk directly.
 */
#include "cli/ReplyWait.h"

#include <algorithm>

#include "protocol/ModbusRtu.h"

namespace vantori::cli {

size_t EchoLength(InterfaceMode mode, std::span<const uint8_t> frame,
                  std::span<const uint8_t> received) {
    if (frame.empty() || received.size() < frame.size() ||
        !std::equal(frame.begin(), frame.end(), received.begin()))
        return 0;
    // Bytes beyond the frame prove an echo: 8 sent and 16 received gives 8.
    if (received.size() > frame.size())
        return frame.size();
    const bool writeSingle =
        mode == InterfaceMode::MODE_MODBUS && frame.size() > 1 && frame[1] == kModbusWriteSingle;
    // Alone, the same bytes may be the answer to a single write, so none are cut.
    return writeSingle ? 0 : frame.size();
}

ReplyWait::ReplyWait(InterfaceMode mode, std::vector<uint8_t> sent, TrackerTime sentAt,
                     TrackerTime timeout)
    : m_mode(mode), m_sent(std::move(sent)) {
    m_tracker.SetTimeout(timeout);
    m_tracker.OnSent(m_sent, m_mode, sentAt);
}

bool ReplyWait::Feed(std::span<const uint8_t> bytes, TrackerTime at) {
    if (Over())
        return true;
    if (m_passing) {
        m_tracker.OnReceived(bytes, at);
        return Over();
    }
    m_held.insert(m_held.end(), bytes.begin(), bytes.end());
    // Held while it may still be our own frame: what follows decides whether it was.
    const size_t n = std::min(m_held.size(), m_sent.size());
    if (m_held.size() <= m_sent.size() &&
        std::equal(m_held.begin(), m_held.begin() + n, m_sent.begin()))
        return false;
    // Set once and for good, so the held bytes reach the tracker a single time.
    m_passing = true;
    const size_t echo = EchoLength(m_mode, m_sent, m_held);
    m_tracker.OnReceived(std::span(m_held).subspan(echo), at);
    m_held.clear();
    return Over();
}

bool ReplyWait::OwnFrameSoFar() const {
    return m_mode == InterfaceMode::MODE_MODBUS && !m_passing && m_held == m_sent;
}

}  // namespace vantori::cli
