// CGuiReceiveView: the receive box. The fast bounded view of received text, dressed as the
// window's other data boxes: the same flat two-colour frame and an own tooltip.
#pragma once

#include "receiveview/ReceiveView.h"

namespace controls {

class CGuiReceiveView : public receiveview::CReceiveView {
    Q_OBJECT
  public:
    explicit CGuiReceiveView(QWidget* parent = nullptr);

    // Sets or replaces the tooltip text, which is also the box's accessible name.
    void SetToolTip(const QString& text);

    // The context menu: the view's own entries, then whatever the window adds through
    // aboutToShowContextMenu. The caller owns it.
    QMenu* CreateFullContextMenu();

  signals:
    // A context menu is being made: the window adds its entries to `menu`.
    void aboutToShowContextMenu(QMenu* menu);

  protected:
    bool event(QEvent* event) override;
    // Reached with the keyboard, the box shows its first line, as the data boxes do. A click
    // does not move the view: the user is selecting what is under the pointer.
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace controls
