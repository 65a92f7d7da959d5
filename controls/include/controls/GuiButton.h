// CGuiButton: a push button that paints itself: rounded frame in the highlight colour, an
// orange glow while the pointer is over it, a caption that drops one pixel while held and an
// embossed caption when disabled.
#pragma once

#include <QColor>
#include <QPushButton>

namespace controls {

class CGuiButton : public QPushButton {
    Q_OBJECT
  public:
    explicit CGuiButton(QWidget* parent = nullptr);

    // Sets or replaces the tooltip text (also the accessible description).
    void SetToolTipText(const QString& text);

    // Frame kinds of DrawRoundFrame.
    enum FrameKind { kHot = 0, kFocused = 1, kNormal = 2, kDisabled = 3 };

    int m_nStyle = 1;          // frame style; the window sets 3, the only style drawn differently
    bool m_bHover = false;     // the pointer is known to be over the button
    bool m_bShowText = false;  // draw the caption
    QColor m_clrFace;          // pressed background and inner frame line

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void DrawRoundFrame(QPainter& p, FrameKind kind, const QRect& item) const;
};

}  // namespace controls
