/*
 * Skips scroll bar repaints that would leave the handle where it was last painted. paintEvent
 * records the rectangle drawn; sliderChange and release compare against it.
 */
#include "QuietScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace receiveview {

void QuietScrollBar::release() {
    m_held = false;
    if (handleRect() != m_paintedHandle)
        update();
}

void QuietScrollBar::sliderChange(SliderChange change) {
    if (change != SliderRangeChange && change != SliderValueChange) {
        QScrollBar::sliderChange(change);
        return;
    }
    if (!m_held && handleRect() != m_paintedHandle)
        QScrollBar::sliderChange(change);  // repaints
}

void QuietScrollBar::paintEvent(QPaintEvent* event) {
    // Recorded when painted, not when the value changes, so small moves add up until the handle
    // differs.
    m_paintedHandle = handleRect();
    QScrollBar::paintEvent(event);
}

void QuietScrollBar::resizeEvent(QResizeEvent* event) {
    m_paintedHandle = QRect();  // a resize repaints the whole bar anyway
    QScrollBar::resizeEvent(event);
}

QRect QuietScrollBar::handleRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

}  // namespace receiveview
