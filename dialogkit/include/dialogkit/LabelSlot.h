// A one-line place for a label whose text changes often (counts, figures, a state): the slot
// has the label's line height and takes the width its layout gives; the label fills it. A new
// text repaints the label alone (it fills its own background) and asks no layout above it for a new
// size (a label in a layout would, and a tab widget lays out and repaints its whole page for that).
#pragma once

#include <QWidget>

class QLabel;

namespace dialogkit {

class LabelSlot : public QWidget {
  public:
    // Takes `label` as its child; put the slot in the layout where the label would stand.
    explicit LabelSlot(QLabel* label, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QLabel* m_label;
};

}  // namespace dialogkit
