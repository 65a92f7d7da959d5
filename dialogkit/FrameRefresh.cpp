#include "dialogkit/FrameRefresh.h"

namespace dialogkit {

FrameRefresh::FrameRefresh(std::function<void()> show, QObject* parent)
    : QObject(parent), m_show(std::move(show)) {
    m_timer.setSingleShot(true);
    // A coarse timer may come a little late; a frame's worth is what a reader can see anyway,
    // and the system can gather its wake-up with others.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_show(); });
}

void FrameRefresh::Mark() {
    if (!m_timer.isActive())
        m_timer.start(kFrameMs);
}

void FrameRefresh::Flush() {
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_show();
}

}  // namespace dialogkit
