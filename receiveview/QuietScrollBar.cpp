#include "QuietScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace receiveview {

void QuietScrollBar::release() {
    m_held = false;
    if (handleRect() != m_paintedHandle)
        updateHandle();
}

void QuietScrollBar::updateHandle() {
    // Only where the handle was and now is: the groove beside it is the same along the bar,
    // and a fill of the whole bar is tall enough to go to the raster engine's thread pool.
    if (m_paintedHandle.isNull())
        update();
    else
        update(m_paintedHandle.united(handleRect()).adjusted(0, -1, 0, 1));
}

void QuietScrollBar::sliderChange(SliderChange change) {
    if (change != SliderRangeChange && change != SliderValueChange) {
        QScrollBar::sliderChange(change);
        return;
    }
    if (!m_held && handleRect() != m_paintedHandle)
        updateHandle();
}

void QuietScrollBar::paintEvent(QPaintEvent* event) {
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
