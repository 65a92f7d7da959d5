#include "sim/RequestFramer.h"

#include <algorithm>
#include <utility>

namespace vantori::sim {

RequestFramer::RequestFramer(Clock::duration silence, bool varno, ModbusTest takesModbus)
    : m_silence(silence), m_readVarno(varno), m_takesModbus(std::move(takesModbus)) {
    m_burst.reserve(kMaxBurst + 1);
}

void RequestFramer::TakeVarno(std::span<const uint8_t> bytes, std::vector<Request>& out) {
    if (!m_readVarno)
        return;
    m_varno.Feed(bytes);
    while (auto frame = m_varno.Next()) {
        if (frame->sumOk)
            out.push_back({false, std::move(frame->body)});
    }
}

std::vector<Request> RequestFramer::Receive(std::span<const uint8_t> bytes, Clock::time_point now) {
    std::vector<Request> out;
    if (bytes.empty())
        return out;
    m_lastRx = now;
    m_receiving = true;
    if (!m_overlong) {
        // One byte more than a MODBUS-RTU frame can hold settles it: from then on the burst is
        // read as VARNO frames as it comes, and nothing of it waits for the silence.
        const size_t room = kMaxBurst + 1 - m_burst.size();
        const size_t kept = std::min(room, bytes.size());
        m_burst.insert(m_burst.end(), bytes.begin(),
                       bytes.begin() + static_cast<std::ptrdiff_t>(kept));
        bytes = bytes.subspan(kept);
        if (m_burst.size() <= kMaxBurst)
            return out;
        m_overlong = true;
        TakeVarno(m_burst, out);
        m_burst.clear();
    }
    TakeVarno(bytes, out);
    return out;
}

std::optional<std::vector<Request>> RequestFramer::Poll(Clock::time_point now) {
    if (!m_receiving || now - m_lastRx < m_silence)
        return std::nullopt;
    std::vector<Request> out;
    if (!m_burst.empty() && m_takesModbus(m_burst))
        out.push_back({true, m_burst});
    else
        TakeVarno(m_burst, out);
    // A meter forgets a frame that stops half way; the next request starts afresh.
    m_varno.Reset();
    m_burst.clear();
    m_overlong = false;
    m_receiving = false;
    return out;
}

std::optional<Clock::time_point> RequestFramer::Deadline() const {
    if (!m_receiving)
        return std::nullopt;
    return m_lastRx + m_silence;
}

}  // namespace vantori::sim
