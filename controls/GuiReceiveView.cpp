/*
 * Gives the receive view the data boxes' frame, tooltip and focus behaviour, and builds a context
 * menu that listeners of aboutToShowContextMenu can extend before it opens.
 */
#include "controls/GuiReceiveView.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <memory>

#include "controls/GuiEdit.h"

namespace controls {

CGuiReceiveView::CGuiReceiveView(QWidget* parent) : CReceiveView(parent) {
    // A line width of two reserves the pixels that DrawDataBoxFrame paints over once the base
    // class is done.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);
}

void CGuiReceiveView::SetToolTip(const QString& text) {
    setToolTip(text);
    setAccessibleName(text);
}

bool CGuiReceiveView::event(QEvent* event) {
    const bool result = CReceiveView::event(event);
    if (event->type() == QEvent::Paint) {
        QPainter p(this);
        DrawDataBoxFrame(p, *this);
    }
    return result;
}

void CGuiReceiveView::focusInEvent(QFocusEvent* event) {
    CReceiveView::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason)
        return;
    setSelection(0, 0);
    verticalScrollBar()->setValue(0);
}

QMenu* CGuiReceiveView::CreateFullContextMenu() {
    QMenu* menu = createContextMenu();
    emit aboutToShowContextMenu(menu);
    return menu;
}

void CGuiReceiveView::contextMenuEvent(QContextMenuEvent* event) {
    // exec() returns once the menu has closed, and only then is the menu deleted.
    std::unique_ptr<QMenu> menu(CreateFullContextMenu());
    menu->exec(event->globalPos());
}

}  // namespace controls
