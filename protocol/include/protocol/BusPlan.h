// A bus: one line and the meters on it, asked one request at a time. The scheduler decides
// which meter is asked next and when: each meter at its own interval, fairly in turn, the
// inter-frame gap kept between a reply and the next request, a request that went unanswered
// asked again up to the retries, and a meter that fails poll after poll taken offline and
// asked again only at the slow re-probe pace, so that it never eats the bus. Time is passed
// in (microseconds on any steady clock); nothing here reads a clock or touches a port.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/InterfaceMode.h"
#include "protocol/LineSettings.h"
#include "protocol/TransactionTracker.h"

namespace vantori {

// One meter of a bus as a set-up names it: the set-up file, the cli's options and the
// overview all hold a bus in these types.
struct MeterSetup {
    uint8_t address = 1;              // MODBUS-RTU 1..247, RS485 1..100
    std::string name;                 // what the plant calls it; empty: none given
    std::string profile;              // profile file as written (relative: to the set-up file)
    std::optional<int> intervalMs;    // its poll period; nullopt: the timing's interval
    std::optional<double> low, high;  // its limits in scaled units; nullopt: none
    bool operator==(const MeterSetup&) const = default;
};

struct BusSetup {
    std::string port;  // a device or a network name, as the cli's --port takes it
    InterfaceMode mode = InterfaceMode::MODE_MODBUS;  // MODBUS-RTU or VARNO RS485
    uint32_t baud = 9600;
    Parity parity = Parity::None;
    std::vector<MeterSetup> meters;  // at least one, addresses distinct
    bool operator==(const BusSetup&) const = default;
};

// The timing every bus of a set-up shares, in milliseconds.
struct BusTiming {
    int intervalMs = 1000;  // a meter's poll period where it gives none; 0: every turn
    int timeoutMs = 200;    // the reply's first byte, at most
    int retries = 1;        // unanswered requests asked again before the poll fails
    int offlineAfter = 3;   // failed polls in a row that take a meter offline
    int reprobeMs = 10000;  // an offline meter's pace
    bool operator==(const BusTiming&) const = default;
};

// What the cycle bound allows a meter between the request's end and the reply's start.
inline constexpr TrackerTime kCycleTurnaround{std::chrono::milliseconds(5)};

struct BusMeter {
    uint8_t address = 0;
    size_t requestBytes = 0;  // the poll request's whole frame
    size_t replyBytes = 0;    // a valid reply's whole frame
    TrackerTime interval{0};  // from one poll's start to the next; 0: every turn
};

enum class MeterStatus { Unknown, Online, Offline };

struct MeterState {
    MeterStatus status = MeterStatus::Unknown;
    int failedInRow = 0;                  // failed polls since the last answer
    uint64_t requests = 0;                // every request sent, retries included
    uint64_t answered = 0;                // requests with a valid reply
    uint64_t failed = 0;                  // polls that got no valid reply after all their retries
    std::optional<TrackerTime> lastSeen;  // the last valid reply's end
};

class BusScheduler {
  public:
    // Only the bus's mode and line settings count here; its meters are `meters`.
    BusScheduler(const BusSetup& line, std::vector<BusMeter> meters, BusTiming timing);

    // The meter to ask at `now`, counted as asked; nullopt while a request is outstanding,
    // the gap after the last reply runs, or no meter is due. A retry goes before any other.
    std::optional<size_t> Next(TrackerTime now);
    // The earliest time Next can give a meter; nullopt while a request is outstanding.
    std::optional<TrackerTime> NextAt() const;
    // The outstanding request ended at `now` (the reply's end, or when it was given up):
    // `answered` when a valid reply came.
    void Done(bool answered, TrackerTime now);

    std::optional<size_t> Outstanding() const { return m_outstanding; }
    // The last request went unanswered and is asked again next.
    bool RetryPending() const { return m_retry.has_value(); }
    const MeterState& State(size_t meter) const { return m_state[meter].public_; }
    size_t MeterCount() const { return m_meters.size(); }
    const BusTiming& Timing() const { return m_timing; }

  private:
    struct Slot {
        MeterState public_;
        TrackerTime due{0};
        TrackerTime pollStart{0};  // the first request of the poll under way
        int retriesUsed = 0;
    };
    bool Due(size_t meter, TrackerTime now) const;

    std::vector<BusMeter> m_meters;
    BusTiming m_timing;
    std::vector<Slot> m_state;
    std::optional<size_t> m_outstanding;
    std::optional<size_t> m_retry;  // the meter whose request is to be asked again
    size_t m_cursor = 0;            // where the round-robin looks first
    TrackerTime m_lineFreeAt{0};
    TrackerTime m_gap{0};
};

// The line time of one cycle that asks every meter once and each answers: each frame's
// characters at the line's speed, the inter-frame gap before each request and each reply,
// and `turnaround` per meter.
TrackerTime CycleLineTime(const BusSetup& line, const std::vector<BusMeter>& meters,
                          TrackerTime turnaround);

}  // namespace vantori
