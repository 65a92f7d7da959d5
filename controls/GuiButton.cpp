/*
 * Draws a push button entirely by itself, while QPushButton keeps handling clicks, focus and the
 * down state. The mouse, focus and leave handlers only update m_bHover or ask for a repaint;
 * paintEvent then reads the state afresh, fills the face, draws the caption and picks one frame
 * kind for DrawRoundFrame. The frame is painted in layers, so later calls cover earlier ones and
 * their order is part of the look.
 */
#include "controls/GuiButton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "controls/GdiPaint.h"
#include "controls/SystemColors.h"

namespace controls {

namespace {
// Fixed colours for the frame under the pointer; the other colours follow the palette.
const QColor kGlowTopLeft(255, 202, 130);
const QColor kGlowBottomRight(255, 193, 111);
}  // namespace

CGuiButton::CGuiButton(QWidget* parent) : QPushButton(parent) {
    m_clrFace = palette().color(QPalette::Button);
    // Without tracking, moves arrive only while a mouse button is held, and the hover look would
    // not appear on plain pointing.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
}

void CGuiButton::SetToolTipText(const QString& text) {
    setToolTip(text);
    // The same text goes to assistive tools, which may not show a tool tip.
    setAccessibleDescription(text);
}

void CGuiButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect item = rect();
    const int w = item.width();
    const int h = item.height();
    const bool pressed = isDown();

    p.fillRect(Ltrb(2, 2, w - 4, h - 2), pressed ? m_clrFace : palette().color(QPalette::Light));

    // Growing the rectangle by two while held centres the caption one pixel lower.
    QRect rc = item;
    if (pressed) {
        rc.setHeight(rc.height() + 2);
    }
    const QString caption = text();
    if (m_bShowText && !caption.isEmpty()) {
        if (!isEnabled()) {
            const QFontMetrics fm(font());
            // Centred by hand, since DrawEmbossedText takes a top left point: a caption 30 wide in
            // a button 80 wide starts at x = 25.
            const int x = (rc.width() - fm.horizontalAdvance(caption)) / 2;
            const int y = (rc.height() - fm.height()) / 2;
            DrawEmbossedText(p, QPoint(x, y), caption, palette());
        } else {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(rc, Qt::AlignCenter | Qt::TextSingleLine, caption);
        }
    }

    // The first match wins: a held button gets the normal frame even under the pointer, and the
    // hover glow outranks the focus tint.
    FrameKind kind = kNormal;
    if (pressed) {
        kind = kNormal;
    } else if (m_bHover) {
        kind = kHot;
    } else if (!isEnabled()) {
        kind = kDisabled;
    } else if (hasFocus()) {
        kind = kFocused;
    }
    DrawRoundFrame(p, kind, item);
    // Tests the focus itself and not the frame kind, so the mark also shows on a hovered or held
    // button.
    if (hasFocus() && isEnabled()) {
        // The focused frame's tint alone is too faint to find the keyboard focus by.
        DrawFocusMark(p, Ltrb(4, 4, w - 6, h - 4), palette().color(QPalette::ButtonText));
    }
}

void CGuiButton::DrawRoundFrame(QPainter& p, FrameKind kind, const QRect& item) const {
    const int x = item.left();
    const int y = item.top();
    // R and B are the frame's last column and row, inside the widget's edge: a button 80 by 24
    // gives R = 76 and B = 22, where its own last pixels are 79 and 23.
    const int R = item.left() + item.width() - 4;
    const int B = item.top() + item.height() - 2;
    const QColor hl = palette().color(QPalette::Highlight);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor faceTint = FaceTint(palette().color(QPalette::Button));
    const QColor tint = HighlightTint(hl);

    // The corners stay open, which rounds them.
    const QColor outline = kind == kDisabled ? shadow : hl;
    // LineTo leaves out its end point, so with R = 76 the top edge covers x = 2 to 74.
    LineTo(p, {x + 2, y}, {R - 1, y}, outline);
    LineTo(p, {x, y + 2}, {x, B - 1}, outline);
    LineTo(p, {R, y + 2}, {R, B - 1}, outline);
    LineTo(p, {x + 2, B}, {R - 1, B}, outline);
    // A disabled button gets the outline alone, with no shading, glow or corner pixels.
    if (kind == kDisabled) {
        return;
    }
    // Shading inside the bottom and right edges, the face colour next to the outline and its tint
    // one pixel further in.
    LineTo(p, {x + 2, B - 1}, {R - 1, B - 1}, m_clrFace);
    LineTo(p, {R - 1, y + 2}, {R - 1, B - 1}, m_clrFace);
    LineTo(p, {x + 2, B - 2}, {R - 1, B - 2}, faceTint);
    LineTo(p, {R - 2, y + 2}, {R - 2, B - 1}, faceTint);

    if (kind == kHot || kind == kFocused) {
        // Two nested rings, drawn after the shading so that they win where both fall on the same
        // pixel.
        const QColor tl = kind == kHot ? kGlowTopLeft : tint;
        const QColor br = kind == kHot ? kGlowBottomRight : tint;
        Draw3dRect(p, Ltrb(x + 1, y + 1, R, B), tl, br);
        Draw3dRect(p, Ltrb(x + 2, y + 2, R - 1, B - 1), tl, br);
    }

    // Corner pixels go on last, over the rings: two tinted ones beside each corner and a highlight
    // one diagonally inside. The corner pixel itself, such as (x, y), is left alone.
    SetPixel(p, x + 1, y, tint);
    SetPixel(p, x, y + 1, tint);
    SetPixel(p, x + 1, y + 1, hl);
    SetPixel(p, x + 1, B, tint);
    SetPixel(p, x, B - 1, tint);
    SetPixel(p, x + 1, B - 1, hl);
    SetPixel(p, R - 1, y, tint);
    SetPixel(p, R, y + 1, tint);
    SetPixel(p, R - 1, y + 1, hl);
    SetPixel(p, R - 1, B, tint);
    SetPixel(p, R, B - 1, tint);
    SetPixel(p, R - 1, B - 1, hl);
}

void CGuiButton::mouseMoveEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    // Already lit, so further moves inside cost no repaint.
    if (inside && m_bHover) {
        return;
    }
    if (inside) {
        m_bHover = true;
        repaint();
    }
    QPushButton::mouseMoveEvent(event);
}

void CGuiButton::mousePressEvent(QMouseEvent* event) {
    // The base class goes first because it sets the down state that paintEvent reads; repaint then
    // paints at once.
    QPushButton::mousePressEvent(event);
    repaint();
}

void CGuiButton::mouseReleaseEvent(QMouseEvent* event) {
    QPushButton::mouseReleaseEvent(event);
    // The idle look stays until the pointer moves again.
    m_bHover = false;
    repaint();
}

void CGuiButton::leaveEvent(QEvent* event) {
    // A leave event replaces polling the cursor position: the look changes as soon as the
    // pointer is outside.
    if (m_bHover) {
        m_bHover = false;
        repaint();
    }
    QPushButton::leaveEvent(event);
}

void CGuiButton::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    // Not urgent as a press is: update queues the paint, and several requests can merge into one.
    update();
}

void CGuiButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    update();
}

void CGuiButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // m_clrFace is a stored copy, so it must be derived again here; the paint code reads its other
    // palette colours each time.
    if (event->type() == QEvent::PaletteChange) {
        m_clrFace = FaceTint(palette().color(QPalette::Button));
    }
}

}  // namespace controls
