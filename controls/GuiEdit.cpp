#include "controls/GuiEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include "controls/GdiPaint.h"
#include "controls/SystemColors.h"

namespace controls {

void DrawDataBoxFrame(QPainter& p, const QWidget& box) {
    const QRect outer = box.rect();
    const QColor face = box.palette().color(QPalette::Button);
    Draw3dRect(p, outer, face, face);
    const QColor inner = EditFrameTint(box.palette().color(QPalette::Highlight));
    Draw3dRect(p, outer.adjusted(1, 1, -1, -1), inner, inner);
}

CGuiEdit::CGuiEdit(QWidget* parent) : QPlainTextEdit(parent) {
    // Two pixels of frame: the outer ring and the inner tinted line, painted in event().
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(2);
}

void CGuiEdit::SetSingleLine(bool digitsOnly) {
    m_singleLine = true;
    m_digitsOnly = digitsOnly;
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(1);
}

void CGuiEdit::SetToolTip(const QString& text) {
    setToolTip(text);
    setAccessibleName(text);
}

bool CGuiEdit::event(QEvent* event) {
    const bool result = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint) {
        // The frame area only: the text itself lives in the viewport, a separate widget.
        QPainter p(this);
        DrawDataBoxFrame(p, *this);
    }
    return result;
}

void CGuiEdit::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // Whatever was selected or scrolled to before, a box shows its beginning on focus.
    QTextCursor cursor = textCursor();
    cursor.setPosition(0);
    setTextCursor(cursor);
    ensureCursorVisible();
    horizontalScrollBar()->setValue(0);
}

void CGuiEdit::keyPressEvent(QKeyEvent* event) {
    if (m_singleLine && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->ignore();  // the dialog's default command, as in a one-line box
        return;
    }
    if (m_digitsOnly && !event->text().isEmpty()) {
        const QChar c = event->text().at(0);
        if (c.isPrint() && !(c >= u'0' && c <= u'9')) {
            event->accept();  // refused, as a digits-only box refuses it
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CGuiEdit::insertFromMimeData(const QMimeData* source) {
    if (!m_singleLine || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    text.remove(u'\r');
    text.replace(u'\n', u' ');
    insertPlainText(text);
}

}  // namespace controls
