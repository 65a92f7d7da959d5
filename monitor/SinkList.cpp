/*
 * Passes events to a list of sinks under one mutex, held during the sinks' own calls. A slow sink
 * therefore delays the others, and a sink must not call back into the list, as the mutex is not
 * recursive.
 */
#include <algorithm>

#include "monitor/ReadingSink.h"

namespace vantori {

void SinkList::Remove(const ReadingSink* sink) {
    const std::lock_guard<std::mutex> hold(m_lock);
    const auto it = std::find_if(m_sinks.begin(), m_sinks.end(),
                                 [sink](const auto& s) { return s.get() == sink; });
    if (it == m_sinks.end())
        return;
    (*it)->Close();
    m_sinks.erase(it);
}

// The caller must already hold m_lock.
void SinkList::DeliverLocked(const BusEvent& e) {
    for (const auto& sink : m_sinks) {
        if (e.reading)
            sink->Reading(*e.reading, e.at);
        if (e.change)
            sink->Status(*e.change);
    }
}

void SinkList::Deliver(const std::vector<BusEvent>& events) {
    if (events.empty())
        return;
    // One lock covers the whole batch, so batches from two threads do not mix.
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const BusEvent& e : events)
        DeliverLocked(e);
}

void SinkList::Deliver(const BusEvent& event) {
    const std::lock_guard<std::mutex> hold(m_lock);
    DeliverLocked(event);
}

void SinkList::Flush() {
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& sink : m_sinks)
        sink->Flush();
}

void SinkList::Close() {
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& sink : m_sinks)
        sink->Close();
    // Emptying the list makes a second Close do nothing.
    m_sinks.clear();
}

bool SinkList::Empty() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_sinks.empty();
}

}  // namespace vantori
