// Where a monitor's readings go: each output (the JSON or CSV lines, the reading log, an MQTT
// broker) is one ReadingSink, and a front end registers the ones it chose in a SinkList. The
// engine knows none of them; adding an output is one sink and one registration.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "monitor/BusMonitor.h"
#include "publish/MonitorLine.h"

namespace vantori {

class ReadingSink {
  public:
    virtual ~ReadingSink() = default;
    // A poll's reading, taken at `at`.
    virtual void Reading(const MonitorReading& r, std::chrono::system_clock::time_point at) = 0;
    // A meter's status changed (online, offline; a lost port says why).
    virtual void Status(const StatusChange& change) = 0;
    // Writes what waits; called now and then and before Close.
    virtual void Flush() {}
    // The run is over: what waits is written and the output let go. Nothing follows.
    virtual void Close() { Flush(); }
};

// The sinks a front end chose, each handed every event in order. Safe to call from several
// threads (one bus each): one event is handed out at a time.
class SinkList {
  public:
    SinkList() = default;
    ~SinkList() { Close(); }
    SinkList(const SinkList&) = delete;
    SinkList& operator=(const SinkList&) = delete;

    // Adds `sink`; returns it for the caller's own queries (its counts, its state).
    template <class Sink>
    Sink* Add(std::unique_ptr<Sink> sink) {
        Sink* raw = sink.get();
        const std::lock_guard<std::mutex> hold(m_lock);
        m_sinks.push_back(std::move(sink));
        return raw;
    }
    // Removes `sink` (closed first); nothing when it is not in the list.
    void Remove(const ReadingSink* sink);
    // Each event's reading, then its status change, to every sink.
    void Deliver(const std::vector<BusEvent>& events);
    void Deliver(const BusEvent& event);
    void Flush();
    // Closes every sink, in the order they were added, and forgets them.
    void Close();
    bool Empty() const;

  private:
    void DeliverLocked(const BusEvent& e);

    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<ReadingSink>> m_sinks;
};

}  // namespace vantori
