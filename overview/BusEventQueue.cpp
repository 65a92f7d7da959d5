#include "overview/BusEventQueue.h"

#include <QThread>
#include <iterator>
#include <utility>

namespace overview {

void BusEventQueue::Push(std::vector<RowEvent> events) {
    if (events.empty())
        return;
    const bool own = QThread::currentThread() == thread();
    bool post = false;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_events.insert(m_events.end(), std::make_move_iterator(events.begin()),
                        std::make_move_iterator(events.end()));
        post = !own && !m_wakePosted;
        m_wakePosted = m_wakePosted || post;
    }
    // A bus on the queue's own thread (the main port's) is told at once: a port lost under it
    // shows its meters offline before the loss returns.
    if (own)
        emit ready();
    else if (post)
        QMetaObject::invokeMethod(this, &BusEventQueue::ready, Qt::QueuedConnection);
}

std::vector<RowEvent> BusEventQueue::Take() {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_wakePosted = false;
    return std::exchange(m_events, {});
}

}  // namespace overview
