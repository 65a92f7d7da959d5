// Selection, clipboard, keyboard and mouse of the receive view.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <memory>

#include "receiveview/ReceiveView.h"

namespace receiveview {

namespace {

// Double-click looks no further than this for the ends of a word, so that a click into one
// unbroken megabyte line stays cheap.
constexpr qint64 kMaxWord = 4096;

// Ideographs and accented letters count as letters too, so an unbroken run of them is selected as
// one word.
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

// The anchor stays where the selection started and may lie after the cursor, hence min here and
// max in selectionEnd(). With beginPos() 500, anchor 530 and cursor 510, the offsets are 10 and
// 30.
qsizetype CReceiveView::selectionStart() const {
    return static_cast<qsizetype>(std::min(m_anchor, m_cursor) - m_buffer.beginPos());
}

qsizetype CReceiveView::selectionEnd() const {
    return static_cast<qsizetype>(std::max(m_anchor, m_cursor) - m_buffer.beginPos());
}

QString CReceiveView::selectedText() const {
    return m_buffer.mid(std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor));
}

void CReceiveView::setSelection(qsizetype from, qsizetype to) {
    const qint64 begin = m_buffer.beginPos();
    // Each end is clamped on its own and the order is kept: from becomes the anchor and to the
    // cursor, even when from is larger.
    m_anchor = std::clamp<qint64>(begin + from, begin, m_buffer.endPos());
    m_cursor = std::clamp<qint64>(begin + to, begin, m_buffer.endPos());
    viewport()->update();
}

void CReceiveView::selectAll() {
    m_anchor = m_buffer.beginPos();
    m_cursor = m_buffer.endPos();
    viewport()->update();
}

void CReceiveView::copy() {
    if (m_anchor != m_cursor) {
        QGuiApplication::clipboard()->setText(selectedText());
    }
}

QMenu* CReceiveView::createContextMenu() {
    auto* menu = new QMenu(this);
    QAction* copyAction = menu->addAction(tr("复制"), this, &CReceiveView::copy);
    // The state is fixed when the menu is built, so a menu has to be created afresh for each
    // showing.
    copyAction->setEnabled(m_anchor != m_cursor);
    menu->addAction(tr("全选"), this, &CReceiveView::selectAll);
    return menu;
}

// Needed after the front is trimmed, because anchor and cursor are absolute and would otherwise
// point before the stored text. With a new begin of 100, a selection 40 to 160 shrinks to 100 to
// 160, while 40 to 90 collapses to an empty one at 100.
void CReceiveView::clampSelection() {
    const qint64 begin = m_buffer.beginPos();
    if (std::max(m_anchor, m_cursor) <= begin) {
        m_anchor = m_cursor = begin;  // the selected text was trimmed away
        return;
    }
    m_anchor = std::max(m_anchor, begin);
    m_cursor = std::max(m_cursor, begin);
}

qint64 CReceiveView::positionAt(const QPoint& point) const {
    // floor matters above the viewport: at y = -1 and a line height of 16 it gives row -1, whereas
    // integer division would give 0, the top visible row.
    const qint64 row = topAbsRow() + static_cast<qint64>(
                                         std::floor(static_cast<double>(point.y()) / m_lineHeight));
    if (row < m_buffer.firstRow()) {
        return m_buffer.beginPos();
    }
    // Below the last row the column is ignored, so dragging into the empty area selects through to
    // the end of the text.
    if (row >= m_buffer.endRow()) {
        return m_buffer.endPos();
    }
    return m_buffer.positionAtColumn(row, (point.x() - xOfColumn(0)) / m_advance);
}

void CReceiveView::selectWordAt(qint64 pos) {
    if (pos >= m_buffer.endPos()) {
        // A click past the text picks the last unit. In an empty buffer this lands before
        // beginPos(), and the next check returns with the selection untouched.
        pos = m_buffer.endPos() - 1;
    }
    if (pos < m_buffer.beginPos()) {
        return;
    }
    qint64 begin = pos;
    qint64 end = pos + 1;
    // A unit that is not a word character, such as a space, is selected alone.
    if (isWordChar(m_buffer.at(pos))) {
        // Each direction has its own limit, so a click inside a very long word selects at most
        // 8192 units around it.
        const qint64 low = std::max(m_buffer.beginPos(), pos - kMaxWord);
        const qint64 high = std::min(m_buffer.endPos(), pos + kMaxWord);
        while (begin > low && isWordChar(m_buffer.at(begin - 1))) {
            --begin;
        }
        while (end < high && isWordChar(m_buffer.at(end))) {
            ++end;
        }
    }
    m_anchor = begin;
    m_cursor = end;
    viewport()->update();
}

void CReceiveView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        // Returning here skips accept() below, leaving the base class's decision on whether the
        // key was handled.
        return;
    }
    event->accept();
}

void CReceiveView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qint64 pos = positionAt(event->position().toPoint());
    // With Shift held the old anchor stays, so the click extends or shrinks the existing
    // selection.
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        m_anchor = pos;
    }
    m_cursor = pos;
    m_selecting = true;
    viewport()->update();
}

void CReceiveView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_selecting || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint point = event->position().toPoint();
    // Dragging past an edge scrolls a row per move, so long selections can be made.
    if (point.y() < 0) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (point.y() >= viewport()->height()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    // Scrolling comes first because positionAt() counts from the current top row; the cursor then
    // follows the text now under the pointer.
    m_cursor = positionAt(point);
    viewport()->update();
}

void CReceiveView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_selecting) {
        m_selecting = false;
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Only platforms with a separate mouse selection, such as X11, take this path. A plain
        // click leaves that clipboard as it was.
        if (m_anchor != m_cursor && clipboard->supportsSelection()) {
            clipboard->setText(selectedText(), QClipboard::Selection);
        }
    }
}

void CReceiveView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        selectWordAt(positionAt(event->position().toPoint()));
        // Qt delivers the second press as a double-click, not as a press, so the flag is set here
        // too. The release then publishes the word, and a drag moves the cursor while the anchor
        // stays at the word's start.
        m_selecting = true;
    }
}

void CReceiveView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is also a child of the view, so without this owner each right-click would leave
    // another menu alive until the view is destroyed. exec() blocks until the menu closes, so it
    // outlives its use.
    std::unique_ptr<QMenu> menu(createContextMenu());
    menu->exec(event->globalPos());
}

}  // namespace receiveview
