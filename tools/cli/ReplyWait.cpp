/*
 * Waits for the reply to one request: received bytes pass through m_echo first, and only what it
 * returns reaches m_tracker.
 */
#include "cli/ReplyWait.h"

namespace vantori::cli {

ReplyWait::ReplyWait(InterfaceMode mode, std::vector<uint8_t> sent, TrackerTime sentAt,
                     TrackerTime timeout) {
    m_tracker.SetTimeout(timeout);
    // The tracker must see `sent` before the next line moves it away, so these calls keep their
    // order.
    m_tracker.OnSent(sent, mode, sentAt);
    m_echo.Start(std::move(sent), mode);
}

bool ReplyWait::Feed(std::span<const uint8_t> bytes, TrackerTime at) {
    if (Over())
        return true;
    const std::vector<uint8_t> meter = m_echo.Feed(bytes);
    if (!meter.empty())
        m_tracker.OnReceived(meter, at);
    return Over();
}

bool ReplyWait::Refused(const MbapHeard& heard, TrackerTime at) {
    if (!Over())
        TellTracker(m_tracker, heard, at);
    return Over();
}

bool ReplyWait::OwnFrameSoFar() const {
    return m_echo.OwnFrameSoFar();
}

}  // namespace vantori::cli
