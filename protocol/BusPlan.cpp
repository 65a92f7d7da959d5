/*
 * Decides which meter on a shared line is asked next and when, and works out how long one round
 * takes. The caller asks Next for a meter, sends the request, and reports the outcome to Done;
 * until then Next gives nothing, so one request at most is under way. Done sets when that meter is
 * due again, whether it is asked once more at once, and whether it counts as offline. NextAt tells
 * a waiting caller when to try again. Times are passed in; no clock is read here.
 */
#include "protocol/BusPlan.h"

#include <algorithm>
#include <utility>

namespace vantori {

// `meters` is moved from first, so the state is sized from m_meters; this relies on m_meters being
// declared before m_state.
BusScheduler::BusScheduler(const BusSetup& line, std::vector<BusMeter> meters, BusTiming timing)
    : m_meters(std::move(meters)),
      m_timing(timing),
      m_state(m_meters.size()),
      m_gap(InterFrameGap(line.mode, int32_t(line.baud), line.parity)) {}

bool BusScheduler::Due(size_t meter, TrackerTime now) const {
    return m_state[meter].due <= now;
}

std::optional<size_t> BusScheduler::Next(TrackerTime now) {
    if (m_outstanding || m_meters.empty() || now < m_lineFreeAt)
        return std::nullopt;
    // A pending retry goes ahead of every due meter and leaves the cursor and pollStart alone, so
    // it still belongs to the poll that began it.
    std::optional<size_t> chosen = std::exchange(m_retry, std::nullopt);
    for (size_t i = 0; !chosen && i < m_meters.size(); ++i) {
        // The search starts after the meter polled last, so one with a short interval cannot
        // starve the others. With three meters and the cursor at 3, the order is 0, 1, 2.
        const size_t meter = (m_cursor + i) % m_meters.size();
        if (Due(meter, now)) {
            chosen = meter;
            m_cursor = meter + 1;
            m_state[meter].pollStart = now;
        }
    }
    if (!chosen)
        return std::nullopt;
    m_outstanding = chosen;
    ++m_state[*chosen].public_.requests;
    return chosen;
}

std::optional<TrackerTime> BusScheduler::NextAt() const {
    if (m_outstanding || m_meters.empty())
        return std::nullopt;
    if (m_retry)
        return m_lineFreeAt;
    TrackerTime earliest = m_state[0].due;
    for (const Slot& s : m_state)
        earliest = std::min(earliest, s.due);
    // Both must have come: a meter being due and the gap after the last exchange being over.
    return std::max(earliest, m_lineFreeAt);
}

void BusScheduler::Done(bool answered, TrackerTime now) {
    if (!m_outstanding)
        return;
    const size_t meter = *std::exchange(m_outstanding, std::nullopt);
    Slot& slot = m_state[meter];
    MeterState& state = slot.public_;
    m_lineFreeAt = now + m_gap;
    // The next poll starts a period after this one started, and never before now.
    const auto after = [&](TrackerTime period) { return std::max(slot.pollStart + period, now); };
    const TrackerTime interval = m_meters[meter].interval;
    if (answered) {
        ++state.answered;
        state.status = MeterStatus::Online;
        state.failedInRow = 0;
        state.lastSeen = now;
        slot.retriesUsed = 0;
        slot.due = after(interval);
        return;
    }
    // A re-probe of an offline meter is asked once: retries would hold the bus for it.
    if (state.status != MeterStatus::Offline && slot.retriesUsed < m_timing.retries) {
        // With two retries allowed, a meter is asked three times before the poll counts as one
        // failure.
        ++slot.retriesUsed;
        m_retry = meter;
        return;
    }
    slot.retriesUsed = 0;
    ++state.failed;
    ++state.failedInRow;
    if (state.failedInRow >= m_timing.offlineAfter)
        state.status = MeterStatus::Offline;
    slot.due = after(state.status == MeterStatus::Offline
                         ? TrackerTime(std::chrono::milliseconds(m_timing.reprobeMs))
                         : interval);
}

TrackerTime CycleLineTime(const BusSetup& line, const std::vector<BusMeter>& meters,
                          TrackerTime turnaround) {
    // Without a speed there is no line time to work out, and the division below would be by zero.
    if (line.baud == 0)
        return TrackerTime{0};
    const auto baud = int64_t(line.baud);
    const int64_t bits = BitsPerCharacter(line.parity, StopBitsFor(line.mode, line.parity));
    const TrackerTime gap = InterFrameGap(line.mode, int32_t(line.baud), line.parity);
    int64_t characters = 0;
    for (const BusMeter& m : meters)
        characters += int64_t(m.requestBytes + m.replyBytes);
    // Whole microseconds, rounded up: a bound must not come out short.
    const int64_t lineMicros = (characters * bits * 1'000'000 + baud - 1) / baud;
    // Each meter adds a gap after its request, one after its reply, and one turnaround. For the
    // line time, 16 characters of 10 bits at 9600 baud come to 16667 µs.
    const auto n = int64_t(meters.size());
    return TrackerTime{lineMicros} + n * (2 * gap + turnaround);
}

}  // namespace vantori
