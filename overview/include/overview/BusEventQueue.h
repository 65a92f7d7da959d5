// The overview's buses hand what their engines judged to the model through this queue: a bus
// on a thread of its own pushes there, the model takes everything waiting on its own thread,
// woken once for all that came meanwhile rather than once per reading.
#pragma once

#include <QObject>
#include <mutex>
#include <vector>

#include "monitor/BusMonitor.h"

namespace overview {

// An engine's event for the meter in overview row `row`.
struct RowEvent {
    int row = 0;
    vantori::BusEvent event;
};

class BusEventQueue : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Any thread. From the queue's own thread ready is emitted before this returns; from
    // another, ready follows soon on the queue's thread, once for everything pushed until then.
    void Push(std::vector<RowEvent> events);
    // Everything pushed so far, in the order pushed (each bus's events in its engine's order).
    std::vector<RowEvent> Take();

  signals:
    void ready();

  private:
    std::mutex m_lock;
    std::vector<RowEvent> m_events;
    bool m_wakePosted = false;  // a ready is on its way to the queue's thread
};

}  // namespace overview
