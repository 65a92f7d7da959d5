/*
 * A pair of arrow buttons beside another control, its buddy. The buttons and the buddy's Up and
 * Down keys emit the same deltaPos signal, -1 for up and +1 for down; changing a value is left to
 * the receiver.
 */
#include "dialogkit/UpDown.h"

#include <QKeyEvent>
#include <QToolButton>

namespace dialogkit {

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        // Keeps the focus in the buddy while the arrows are clicked.
        b->setFocusPolicy(Qt::NoFocus);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setAccessibleName(QStringLiteral("Up"));
    m_down->setAccessibleName(QStringLiteral("Down"));
    connect(m_up, &QToolButton::clicked, this, [this] { emit deltaPos(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit deltaPos(+1); });
}

void UpDown::AttachTo(QWidget* buddy) {
    m_buddy = buddy;
    const QRect r = buddy->geometry();
    const int w = width();
    // A buddy 100 wide at x 10 with a 16-pixel up-down becomes 84 wide, and the arrows start at x
    // 94. A second call would shrink it again.
    buddy->resize(r.width() - w, r.height());
    setGeometry(r.x() + r.width() - w, r.y(), w, r.height());
    buddy->installEventFilter(this);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            emit deltaPos(key == Qt::Key_Up ? -1 : +1);
            // Consumed, so the buddy does not act on the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

}  // namespace dialogkit
