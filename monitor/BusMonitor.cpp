/*
 * Polls the meters of one bus as a state machine driven from outside. Due picks a request and
 * parks its meter in m_pending, Written hands it to the tracker, and Received, Refused or Tick
 * bring the tracker to a verdict. Collect turns verdicts into readings, and Tell queues them with
 * status changes until TakeEvents. Frames, addresses, profiles, readers and told statuses are all
 * indexed by the meter's place in the bus.
 */
#include "monitor/BusMonitor.h"

#include <algorithm>
#include <utility>

#include "protocol/Address.h"
#include "protocol/CommandSet.h"
#include "protocol/Frame.h"

namespace vantori {
namespace {

// While a request is out the tracker is ticked at this pace: its timeout and silence are
// decided by the passing of time, not by bytes.
constexpr TrackerTime kTick = std::chrono::milliseconds(5);

// A poll's request never changes, so each is built once; frame i belongs to meter i, which lets
// Due and Written find it by index.
std::vector<std::vector<uint8_t>> ScanFrames(const BusSetup& bus) {
    std::vector<std::vector<uint8_t>> frames;
    for (const MeterSetup& m : bus.meters) {
        CommandParams params;
        params.address = m.address;
        frames.push_back(BuildFrame(*BuildCommand(Command::ScanData, bus.mode, params)));
    }
    return frames;
}

// A meter's own interval wins over the bus's: with 1000 ms in the timing, a meter set to 250 is
// polled at 250 and one without a value at 1000.
std::vector<BusMeter> Schedule(const BusSetup& bus, const std::vector<std::vector<uint8_t>>& frames,
                               const BusTiming& timing) {
    std::vector<BusMeter> meters;
    for (size_t i = 0; i < bus.meters.size(); ++i) {
        const int interval = bus.meters[i].intervalMs.value_or(timing.intervalMs);
        meters.push_back(
            {bus.meters[i].address, frames[i].size(), 0, std::chrono::milliseconds(interval)});
    }
    return meters;
}

}  // namespace

// Deadlines use the steady clock, so setting the system's time shifts the stamps on readings but
// no timeout.
MonitorTime MonitorNow() {
    return {std::chrono::duration_cast<TrackerTime>(
                std::chrono::steady_clock::now().time_since_epoch()),
            std::chrono::system_clock::now()};
}

// Members initialise in the order the class declares them: m_bus and m_timing first, then
// m_frames, then m_scheduler, which needs all three. Reordering the declarations would break this.
// The frames are built from m_bus because the parameter has been moved from.
BusMonitor::BusMonitor(BusSetup bus, std::vector<MeterProfile> profiles, BusTiming timing)
    : m_bus(std::move(bus)),
      m_timing(timing),
      m_frames(ScanFrames(m_bus)),
      m_told(m_bus.meters.size(), MeterStatus::Unknown),
      m_scheduler(m_bus, Schedule(m_bus, m_frames, m_timing), m_timing) {
    // Too short a list is filled with the generic profile, and surplus profiles are dropped.
    profiles.resize(m_bus.meters.size(), GenericProfile());
    for (MeterProfile& p : profiles) {
        // Profiles A, B, A are stored as A, B, and the third meter points at the first A. Growing
        // a deque at its end leaves its elements where they are, so the pointers taken here stay
        // good; a vector could move them.
        auto same = std::find(m_distinct.begin(), m_distinct.end(), p);
        if (same == m_distinct.end())
            same = m_distinct.insert(m_distinct.end(), std::move(p));
        m_profiles.push_back(&*same);
    }
    // One reader a meter: the point code each reads is its own.
    m_readers.reserve(m_profiles.size());
    for (const MeterProfile* p : m_profiles)
        m_readers.emplace_back(*p);
    for (const MeterSetup& m : m_bus.meters)
        m_addresses.push_back(FormatDeviceAddress(m_bus.mode, m.address));
    m_tracker.SetTimeout(std::chrono::milliseconds(m_timing.timeoutMs));
}

const std::vector<uint8_t>* BusMonitor::Due(TrackerTime now) {
    if (m_lost || m_pending)
        return nullptr;
    // The latest time seen never runs backwards, even if a caller passes an older one.
    m_lastTick = std::max(m_lastTick, now);
    m_pending = m_scheduler.Next(now);
    return m_pending ? &m_frames[*m_pending] : nullptr;
}

void BusMonitor::Written(TrackerTime now) {
    if (!m_pending)
        return;
    // Clearing m_pending opens the way for replies: until then Received and Refused drop what they
    // get, and Due offers nothing more.
    const size_t meter = *std::exchange(m_pending, std::nullopt);
    m_lastTick = std::max(m_lastTick, now);
    m_tracker.OnSent(m_frames[meter], m_bus.mode, now);
    // A scan-data reply never repeats its request: an exact copy of it is our echo.
    m_echo.Start(m_frames[meter], m_bus.mode);
}

void BusMonitor::Received(std::span<const uint8_t> bytes, const MonitorTime& now) {
    // What a late reply leaves behind while nothing is asked is no answer to anything.
    if (m_lost || m_pending || !Outstanding() || bytes.empty())
        return;
    m_lastTick = std::max(m_lastTick, now.steady);
    // The filter sees the bytes before the tracker does; when it leaves nothing over, the tracker
    // is not fed.
    const std::vector<uint8_t> meter = m_echo.Feed(bytes);
    if (!meter.empty())
        m_tracker.OnReceived(meter, now.steady);
    Collect(now);
}

void BusMonitor::Refused(const MbapHeard& heard, const MonitorTime& now) {
    if (m_lost || m_pending || !Outstanding())
        return;
    m_lastTick = std::max(m_lastTick, now.steady);
    TellTracker(m_tracker, heard, now.steady);
    Collect(now);
}

void BusMonitor::Tick(const MonitorTime& now) {
    // Moved on before the early return, because WakeAt counts from it while a request is pending;
    // otherwise the wake time would stay in the past and the caller would spin.
    m_lastTick = std::max(m_lastTick, now.steady);
    if (m_lost || m_pending || !Outstanding())
        return;
    m_tracker.OnTick(now.steady);
    Collect(now);
}

std::optional<TrackerTime> BusMonitor::WakeAt() const {
    if (m_lost || m_bus.meters.empty())
        return std::nullopt;
    // Last stepped at 100 ms, the engine asks to be woken at 105 ms; with no request out, the
    // scheduler names the next moment.
    if (m_pending || Outstanding())
        return m_lastTick + kTick;
    return m_scheduler.NextAt();
}

void BusMonitor::Collect(const MonitorTime& now) {
    for (const Transaction& t : m_tracker.TakeCompleted()) {
        // Taken before Done ends the request, as the index is still needed below, and asked anew
        // for each transaction.
        const auto meter = m_scheduler.Outstanding();
        // Bytes nobody asked for (after a request was given up) end nothing.
        if (t.request.empty() || !meter)
            continue;
        const bool valid = t.verdict == Verdict::Valid;
        // Done comes first: RetryPending and State below must reflect this result.
        m_scheduler.Done(valid, now.steady);
        // A retry follows: only the outcome of the whole poll is a reading.
        if (m_scheduler.RetryPending())
            continue;
        const MeterSetup& m = m_bus.meters[*meter];
        const MeterStatus status = m_scheduler.State(*meter).status;
        MonitorReading r{IsoTime(now.wall),
                         m_bus.port,
                         m_addresses[*meter],
                         t,
                         m_readers[*meter].Read(t),
                         m_profiles[*meter]->pointRule,
                         MeterStatusKey(status),
                         m.name,
                         {}};
        // A limit is judged on valid readings only; otherwise the field stays empty.
        if (valid)
            r.limit = LimitKey(r.reading.scaled, m.low, m.high);
        Tell(*meter, std::move(r), status, {}, now);
    }
}

// Queues an event in every case, but adds a change only for a new status or a given reason. A
// meter already told as Offline whose poll fails again yields a reading without a change.
void BusMonitor::Tell(size_t meter, std::optional<MonitorReading> reading, MeterStatus status,
                      const std::string& why, const MonitorTime& now) {
    BusEvent e{meter, std::move(reading), std::nullopt, status, now.wall};
    // A lost port is told for every meter, offline already or not: the reason is news.
    if (status != m_told[meter] || !why.empty()) {
        e.change = StatusChange{
            m_bus.port, m_addresses[meter], m_bus.meters[meter].name, status, why, now.wall};
        m_told[meter] = status;
    }
    m_events.push_back(std::move(e));
}

// Works once; later calls return at the guard. Events already queued stay and are handed out ahead
// of the offline ones.
void BusMonitor::PortLost(const std::string& why, const MonitorTime& now) {
    if (m_lost)
        return;
    m_lost = true;
    m_pending.reset();
    for (size_t i = 0; i < m_bus.meters.size(); ++i)
        Tell(i, std::nullopt, MeterStatus::Offline, why, now);
}

std::vector<BusEvent> BusMonitor::TakeEvents() {
    return std::exchange(m_events, {});
}

// The index is not checked, so it must be below the number of meters. Readings already queued keep
// the limit they were judged by.
void BusMonitor::SetLimits(size_t meter, std::optional<double> low, std::optional<double> high) {
    m_bus.meters[meter].low = low;
    m_bus.meters[meter].high = high;
}

}  // namespace vantori
