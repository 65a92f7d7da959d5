// An up-down control: two arrows that propose a change to their buddy's owner and never
// write into the buddy themselves. No range is kept: the up arrow proposes -1, the down
// arrow +1 (the platform's default orientation), and the owner decides.
#pragma once

#include <QWidget>

class QToolButton;

namespace dialogkit {

class UpDown : public QWidget {
    Q_OBJECT
  public:
    explicit UpDown(QWidget* parent = nullptr);

    // Places the control inside the right edge of `buddy` and narrows the buddy by the
    // control's own width; the buddy's Up and Down keys then act as the arrows.
    void AttachTo(QWidget* buddy);
    QWidget* Buddy() const { return m_buddy; }

    QToolButton* UpArrow() const { return m_up; }
    QToolButton* DownArrow() const { return m_down; }

  signals:
    void deltaPos(int delta);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* m_up;
    QToolButton* m_down;
    QWidget* m_buddy = nullptr;
};

}  // namespace dialogkit
