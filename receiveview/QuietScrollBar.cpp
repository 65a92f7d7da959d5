#include "QuietScrollBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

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
    // Under the pointer or dragged, the bar shows that state, which only its own paint knows.
    if (underMouse() || isSliderDown()) {
        QScrollBar::paintEvent(event);
        return;
    }
    // Band by band through an image a band tall: Qt's raster engine hands every fill or line
    // of 96 rows or more (the bar's groove and outline) to its thread pool, whose wake-ups
    // cost more than drawing the bar.
    constexpr int kBand = 64;
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const QRect area = event->rect();
    const qreal ratio = devicePixelRatio();
    QPainter out(this);
    for (int y = area.top(); y <= area.bottom(); y += kBand) {
        const QRect band(0, y, width(), std::min(kBand, area.bottom() + 1 - y));
        const QSize pixels = band.size() * ratio;
        if (m_band.size() != pixels) {
            m_band = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_band.setDevicePixelRatio(ratio);
        }
        m_band.fill(Qt::transparent);
        QPainter painter(&m_band);
        painter.translate(0, -y);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        painter.end();
        out.drawImage(band.topLeft(), m_band);
    }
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
