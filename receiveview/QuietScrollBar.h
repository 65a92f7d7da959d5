// The receive view's scroll bar: repaints only when what it shows changes.
#pragma once

#include <QImage>
#include <QRect>
#include <QScrollBar>

namespace receiveview {

// A stream changes the bar's range and value with every chunk, yet its handle moves by a
// pixel only now and then. A plain bar repaints on every change; this one only when the
// handle's rectangle differs from the one last painted, and then only the handle's old and new
// place. While held (the view is between frames) it repaints nothing and catches up on release.
// Away from the pointer it is drawn in bands of rows (the look of a bar nobody touches).
class QuietScrollBar : public QScrollBar {
  public:
    explicit QuietScrollBar(QWidget* parent = nullptr) : QScrollBar(Qt::Vertical, parent) {}

    void hold() { m_held = true; }
    void release();

  protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QRect handleRect() const;
    // Schedules the repaint of the handle's old and new place.
    void updateHandle();

    QRect m_paintedHandle;
    QImage m_band;  // reused for each band painted
    bool m_held = false;
};

}  // namespace receiveview
