#include "dialogkit/CursorRest.h"

#include <QApplication>
#include <QEvent>

namespace dialogkit {

CursorRest::CursorRest(int restMs, QObject* parent)
    : QObject(parent), m_restMs(restMs), m_flashMs(QApplication::cursorFlashTime()) {
    m_rest.setSingleShot(true);
    m_rest.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_rest, &QTimer::timeout, this, &CursorRest::Rest);
    m_rest.start(m_restMs);
    qApp->installEventFilter(this);
}

CursorRest::~CursorRest() {
    if (m_resting)
        QApplication::setCursorFlashTime(m_flashMs);
}

void CursorRest::Rest() {
    // A flash time of 0 shows the cursor steadily.
    m_resting = true;
    QApplication::setCursorFlashTime(0);
}

bool CursorRest::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::InputMethod:
            if (m_resting) {
                m_resting = false;
                QApplication::setCursorFlashTime(m_flashMs);
            }
            // Restarted at most once a second: typing does not re-arm a timer per key.
            if (!m_rest.isActive() || m_rest.remainingTime() < m_restMs - 1000)
                m_rest.start(m_restMs);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace dialogkit
