#include "dialogkit/LabelSlot.h"

#include <QEvent>
#include <QLabel>

namespace dialogkit {

LabelSlot::LabelSlot(QLabel* label, QWidget* parent) : QWidget(parent), m_label(label) {
    m_label->setParent(this);
    m_label->setWordWrap(false);
    // Opaque, a new text repaints the label and stops there; a clear label would repaint the
    // slot and the page beneath it too.
    m_label->setAutoFillBackground(true);
    // Its height is one line whatever the text; its width is what the layout gives.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize LabelSlot::sizeHint() const {
    const QMargins m = m_label->contentsMargins();
    return {m_label->sizeHint().width(),
            m_label->fontMetrics().height() + 2 * m_label->margin() + m.top() + m.bottom()};
}

QSize LabelSlot::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void LabelSlot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_label->setGeometry(rect());
}

void LabelSlot::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font (or style) changes the line's height.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        setFixedHeight(sizeHint().height());
}

}  // namespace dialogkit
