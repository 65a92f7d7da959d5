// CGuiCheckBox: a check box that paints itself and keeps its own state in m_bChecked.
//
// The click notification (clicked()) reaches the owner before the state flips, so a handler
// that reads m_bChecked sees the state before the click; the state after it is the negation.
// A mouse release inside the box and the space bar both click and flip, so the state and
// the owner's handlers never disagree.
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace controls {

// Makes CGuiCheckBox known to assistive technology as a check box; every box's constructor
// calls it, only the first call acts.
void InstallGuiCheckBoxAccessibility();

class CGuiCheckBox : public QAbstractButton {
    Q_OBJECT
  public:
    explicit CGuiCheckBox(QWidget* parent = nullptr);

    static constexpr int kBoxSize = 13;

    bool m_bChecked = false;         // the check state
    bool m_bLatched = false;         // the tick shown when not held follows m_bLatchedCheck
    bool m_bLatchedCheck = false;    // state captured at the last press or toggle
    QColor m_clrBorder;              // box border; the palette's Highlight at construction
    QColor m_clrCheck{0, 170, 170};  // tick
    QColor m_clrText{0, 0, 0};       // caption of an enabled box
    bool m_bHover = false;           // the pointer is known to be over the box

    // Inside the owner's click handler: the state the click is giving the box (the flip comes
    // after the handler returns).
    bool CheckedAfterClick() const { return !m_bChecked; }

    // The click the keyboard or an assistive tool gives: the owner hears of it, then the state
    // flips. Does nothing while the box is disabled.
    void Activate();

    // Whether the leave check is armed (a pointer move in, a press or a toggle arms it; it
    // disarms once the pointer has left).
    bool LeaveCheckArmed() const { return m_leaveCheckArmed; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void Latch();
    void Toggle();
    void DrawHotFace(QPainter& p, const QRect& face) const;
    void DrawCheckMark(QPainter& p, const QRect& area) const;

    bool m_leaveCheckArmed = false;
};

}  // namespace controls
