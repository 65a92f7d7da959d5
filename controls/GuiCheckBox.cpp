/*
 * Paints a check box by hand and drives its state from mouse, keyboard and accessibility input. A
 * press runs Latch, which freezes the shown tick; the release lets the base class emit clicked()
 * and then runs Toggle, which flips m_bChecked. paintEvent changes no state: it picks the tick
 * from the down state, m_bChecked and the latch pair, and the face from m_bHover, so handlers that
 * change these call update().
 */
#include "controls/GuiCheckBox.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/GdiPaint.h"
#include "controls/PointFont.h"

namespace controls {

namespace {
const QColor kHotRing0(255, 203, 121);
const QColor kHotRing1(255, 204, 122);
const QColor kHotCorner(254, 255, 255);
const QColor kHotEdge(255, 243, 217);
const QColor kHotTop(254, 220, 139);
const QColor kHotLeft(255, 220, 185);
}  // namespace

CGuiCheckBox::CGuiCheckBox(QWidget* parent) : QAbstractButton(parent) {
    InstallGuiCheckBoxAccessibility();
    m_clrBorder = palette().color(QPalette::Highlight);
    // Without tracking, moves arrive only while a button is held, and a pointer just passing over
    // would not light the box.
    setMouseTracking(true);
}

void CGuiCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect rc = rect();
    const int h = rc.height();

    QRect box = rc;
    // setTop keeps the bottom edge, so setHeight must follow it. At height 20 the box covers rows
    // 3 to 15; at 13 or less it takes the full height.
    if (h > kBoxSize) {
        // Measured from 0, not from rc.top(), like the original arithmetic.
        box.setTop((h - kBoxSize) / 2);
        box.setHeight(kBoxSize);
    }
    box.setLeft(rc.left());
    box.setWidth(kBoxSize);
    const QRect captionRect = Ltrb(rc.left() + 14, rc.top(), rc.right() + 1, rc.bottom() + 1);
    const QPoint disabledCaption(rc.left() + 15, box.top() + 1);

    Draw3dRect(p, box, m_clrBorder, m_clrBorder);
    const QRect face = box.adjusted(1, 1, -1, -1);
    if (!m_bHover) {
        p.fillRect(face, palette().color(QPalette::Light));
    } else {
        DrawHotFace(p, face);
    }
    const QRect tickArea = face.adjusted(1, 1, -1, -1);

    if (!isEnabled()) {
        DrawEmbossedText(p, disabledCaption, text(), palette());
        return;
    }

    const auto captionFont =
        CreatePointFont(90, QStringLiteral("微软雅黑"), QStringLiteral("宋体"));
    p.save();
    if (captionFont) {
        p.setFont(*captionFont);
    }
    p.setPen(m_clrText);
    QRect drawn;
    p.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text(), &drawn);
    p.restore();
    if (hasFocus()) {
        // Keyboard users must see where the space bar acts: a dotted frame round the caption.
        DrawFocusMark(p, drawn.adjusted(-1, 0, 1, 0) & rc, m_clrText);
    }

    // While held, the tick is the state captured at the press; otherwise it is m_bChecked, or
    // m_bLatchedCheck when latched. Code that writes m_bChecked directly must write
    // m_bLatchedCheck too, or a latched box goes on showing the old tick.
    const bool tick = isDown() ? m_bLatchedCheck
                               : ((m_bChecked && !m_bLatched) || (m_bLatchedCheck && m_bLatched));
    if (tick) {
        DrawCheckMark(p, tickArea);
    }
}

// The rings go first because the single pixels overwrite parts of them. Offsets fit the 11-pixel
// face of a 13-pixel box (0 to 10), so another kBoxSize needs new loop limits.
void CGuiCheckBox::DrawHotFace(QPainter& p, const QRect& face) const {
    Draw3dRect(p, face, kHotRing0, kHotRing0);
    Draw3dRect(p, face.adjusted(1, 1, -1, -1), kHotRing1, kHotRing1);
    const int x = face.left();
    const int y = face.top();
    SetPixel(p, x, y, kHotCorner);
    SetPixel(p, x, y + 1, kHotCorner);
    for (int dy = 2; dy <= 9; ++dy) {
        SetPixel(p, x, y + dy, kHotEdge);
    }
    for (int dx = 1; dx <= 7; ++dx) {
        SetPixel(p, x + dx, y, kHotEdge);
        SetPixel(p, x + dx, y + 1, kHotTop);
    }
    SetPixel(p, x + 1, y + 2, palette().color(QPalette::Light));
    for (int dy = 3; dy <= 6; ++dy) {
        SetPixel(p, x + 1, y + dy, kHotLeft);
    }
}

void CGuiCheckBox::DrawCheckMark(QPainter& p, const QRect& area) const {
    const int L = area.left();
    const int T = area.top();
    const int R = area.left() + area.width();
    const int B = area.top() + area.height();
    const int m = T + (B - T) / 2;
    // Three copies, each one pixel higher, thicken the stroke. In a 9 by 9 area at (0, 0) the
    // first runs (1, 5) to (3, 7) to (8, 2); LineTo omits end points, so the second line draws the
    // joint.
    for (int k = 0; k < 3; ++k) {
        LineTo(p, {L + 1, m + 1 - k}, {L + 3, B - 2 - k}, m_clrCheck);
        LineTo(p, {L + 3, B - 2 - k}, {R - 1, T + 2 - k}, m_clrCheck);
    }
}

void CGuiCheckBox::Latch() {
    m_bLatched = true;
    m_bLatchedCheck = m_bChecked;
    m_leaveCheckArmed = true;
    update();
}

void CGuiCheckBox::Toggle() {
    m_bLatched = false;
    m_bChecked = !m_bChecked;
    m_bLatchedCheck = m_bChecked;
    m_leaveCheckArmed = true;
    update();
    QAccessible::State changed;
    // Marks which state bit changed, not its new value; a listener reads that from m_bChecked,
    // which must already be flipped.
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void CGuiCheckBox::Activate() {
    if (!isEnabled()) {
        return;
    }
    // click() bypasses the mouse and key handlers, so the flip has to be made here.
    click();
    Toggle();
}

void CGuiCheckBox::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    update();
}

void CGuiCheckBox::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    update();
}

void CGuiCheckBox::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        Latch();
    }
}

void CGuiCheckBox::mouseReleaseEvent(QMouseEvent* event) {
    // The base class sends the click to the owner first; the state flips afterwards.
    QAbstractButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_bHover = false;
        Toggle();
    }
}

void CGuiCheckBox::mouseMoveEvent(QMouseEvent* event) {
    if (m_bHover) {
        return;
    }
    if (rect().contains(event->position().toPoint())) {
        m_bHover = true;
        m_leaveCheckArmed = true;
        update();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void CGuiCheckBox::keyPressEvent(QKeyEvent* event) {
    const bool wasDown = isDown();
    QAbstractButton::keyPressEvent(event);
    // Only the change from up to down latches, so other keys and auto-repeat leave the captured
    // state alone.
    if (!wasDown && isDown()) {
        Latch();
    }
}

void CGuiCheckBox::keyReleaseEvent(QKeyEvent* event) {
    // The space bar clicks the box (the owner hears of it); it must then flip the state as a
    // mouse click does, or the box and the owner's flags would disagree.
    const bool wasDown = isDown();
    QAbstractButton::keyReleaseEvent(event);
    if (wasDown && !isDown() && event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        Toggle();
    }
}

void CGuiCheckBox::leaveEvent(QEvent* event) {
    // Stands in for polling the cursor: only an armed check runs, so a box that its owner
    // marked hot before the pointer ever entered keeps that look until it is pressed.
    if (m_leaveCheckArmed) {
        m_leaveCheckArmed = false;
        // Latches without copying m_bChecked: from here the tick shows what the last press or
        // toggle captured.
        m_bLatched = true;
        m_bHover = false;
        update();
    }
    QAbstractButton::leaveEvent(event);
}

}  // namespace controls
