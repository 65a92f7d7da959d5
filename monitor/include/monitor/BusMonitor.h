// One bus of a monitor, without I/O: built from the set-up's bus, timing and one profile per
// meter, it says what to write and when it wants to be woken, is given the bytes that came and
// the time, and hands out judged readings and status changes. The protocol's BusScheduler
// decides who is asked, the transaction tracker judges each reply, each meter's own
// ProfileReader reads it. It knows no port, no clock and no output: the cli and the overview
// drive it over their transports and pass what it hands out to their sinks.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/BusPlan.h"
#include "protocol/Echo.h"
#include "protocol/MeterProfile.h"
#include "protocol/ModbusTcp.h"
#include "protocol/TransactionTracker.h"
#include "publish/MonitorLine.h"

namespace vantori {

// A moment as the engine is told it: the steady time it schedules by, and the time of day a
// reading is stamped with.
struct MonitorTime {
    TrackerTime steady{0};
    std::chrono::system_clock::time_point wall{};
};

// The steady clock (microseconds since its epoch, the tracker's time) and the time of day now.
MonitorTime MonitorNow();

// A meter's status as it was told: changed by its polls, or by the loss of its port.
struct StatusChange {
    std::string port;
    std::string address;  // as the window writes it in the bus's mode
    std::string name;     // empty: none given
    MeterStatus status = MeterStatus::Unknown;
    std::string why;  // empty for a change its polls made; else what happened (the port lost)
    std::chrono::system_clock::time_point at{};
};

// What one step of the bus gave: a poll of meter `meter` ended (after its retries), its status
// changed, or both (the reading first).
struct BusEvent {
    size_t meter = 0;  // in the bus's order of meters
    std::optional<MonitorReading> reading;
    std::optional<StatusChange> change;
    MeterStatus status = MeterStatus::Unknown;   // the meter's status after this event
    std::chrono::system_clock::time_point at{};  // the time of day it happened
};

class BusMonitor {
  public:
    // `profiles` holds one profile per meter of `bus`, in the same order (fewer: the built-in
    // profile for the rest). A meter's interval is its own, else the timing's.
    BusMonitor(BusSetup bus, std::vector<MeterProfile> profiles, BusTiming timing);
    BusMonitor(const BusMonitor&) = delete;
    BusMonitor& operator=(const BusMonitor&) = delete;

    // The request to write at `now`, when a meter is due; null otherwise (a request waits for
    // its reply, the gap runs, nothing is due, the port is lost). Call Written once it is out.
    const std::vector<uint8_t>* Due(TrackerTime now);
    // The request Due gave left the line at `now` (the reply's timeout counts from here).
    void Written(TrackerTime now);
    // Bytes read from the line, arrived at `now`. Bytes while nothing is asked are dropped.
    void Received(std::span<const uint8_t> bytes, const MonitorTime& now);
    // A reply a Modbus TCP connection refused (another transaction id, a header it cannot
    // frame), heard at `now`: judged as the answer to the request outstanding.
    void Refused(const MbapHeard& heard, const MonitorTime& now);
    // Decides what the passing of time decides: a reply's timeout, a frame's silence.
    void Tick(const MonitorTime& now);
    // When the engine next wants Due or Tick called; nullopt when never (no meters, port lost).
    std::optional<TrackerTime> WakeAt() const;
    // The port failed or went away: every meter of the bus is offline, told with `why`, and
    // nothing is asked any more.
    void PortLost(const std::string& why, const MonitorTime& now);

    // What happened since the last call, in order.
    std::vector<BusEvent> TakeEvents();

    // A request is out and its reply not yet judged.
    bool Outstanding() const { return m_scheduler.Outstanding().has_value(); }
    bool Lost() const { return m_lost; }
    // The limits of meter `meter` from now on (the "limit" of its readings).
    void SetLimits(size_t meter, std::optional<double> low, std::optional<double> high);
    const BusSetup& Bus() const { return m_bus; }
    const MeterState& State(size_t meter) const { return m_scheduler.State(meter); }
    const MeterProfile& Profile(size_t meter) const { return *m_profiles[meter]; }

  private:
    void Collect(const MonitorTime& now);
    void Tell(size_t meter, std::optional<MonitorReading> reading, MeterStatus status,
              const std::string& why, const MonitorTime& now);

    BusSetup m_bus;
    BusTiming m_timing;
    // Each distinct profile once (a bus of many meters mostly shares one); the readers and
    // m_profiles point into it.
    std::deque<MeterProfile> m_distinct;
    std::vector<const MeterProfile*> m_profiles;  // one per meter
    std::vector<ProfileReader> m_readers;
    std::vector<std::vector<uint8_t>> m_frames;
    std::vector<std::string> m_addresses;  // as the window writes them
    std::vector<MeterStatus> m_told;       // the status last told per meter
    BusScheduler m_scheduler;
    TransactionTracker m_tracker;
    EchoFilter m_echo;
    std::optional<size_t> m_pending;  // Due gave this meter's request; Written not yet called
    TrackerTime m_lastTick{0};
    bool m_lost = false;
    std::vector<BusEvent> m_events;
};

}  // namespace vantori
