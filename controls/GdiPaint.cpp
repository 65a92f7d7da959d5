/*
 * Paints lines, frames, embossed text and focus marks at exact pixels. Lines and focus marks are
 * made of single-pixel fills, which use neither the painter's pen nor its line drawing. Nothing is
 * kept between calls, and the one function that changes the pen restores it.
 */
#include "controls/GdiPaint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <cstdlib>

namespace controls {

void SetPixel(QPainter& p, int x, int y, const QColor& c) {
    p.fillRect(x, y, 1, 1, c);
}

void LineTo(QPainter& p, QPoint from, QPoint to, const QColor& c) {
    // Bresenham, stopping one step short of the end point as the platform's LineTo does;
    // QPainter's own lines include the end point and may antialias.
    int x = from.x();
    int y = from.y();
    const int dx = std::abs(to.x() - x);
    const int dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1;
    const int sy = y < to.y() ? 1 : -1;
    int err = dx + dy;
    // From (0,0) to (3,0) this paints x = 0, 1 and 2; equal ends paint nothing. Both tests below
    // use the same e2, so one pass can step in x and y together, as on a diagonal.
    while (x != to.x() || y != to.y()) {
        SetPixel(p, x, y, c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    const int x = r.x();
    const int y = r.y();
    const int cx = r.width();
    const int cy = r.height();
    // The bottom and right strips own the shared corners: in a 10 by 5 rectangle at the origin the
    // top strip covers x = 0 to 8, and (9,0) and (0,4) take bottomRight.
    p.fillRect(x, y, cx - 1, 1, topLeft);
    p.fillRect(x, y, 1, cy - 1, topLeft);
    p.fillRect(x + cx - 1, y, 1, cy, bottomRight);
    p.fillRect(x, y + cy - 1, cx, 1, bottomRight);
}

void DrawEmbossedText(QPainter& p, QPoint topLeft, const QString& text, const QPalette& pal) {
    // drawText places text by its baseline, so the ascent is added to the top.
    const int baseline = topLeft.y() + QFontMetrics(p.font()).ascent();
    p.save();
    p.setPen(pal.color(QPalette::Light));
    p.drawText(topLeft.x() + 1, baseline + 1, text);
    p.setPen(pal.color(QPalette::Dark));
    p.drawText(topLeft.x(), baseline, text);
    p.restore();
}

void DrawFocusMark(QPainter& p, const QRect& r, const QColor& c) {
    if (r.width() < 2 || r.height() < 2) {
        return;
    }
    // Every other pixel, as the platform's focus rectangle: visible on any face colour.
    const int right = r.left() + r.width() - 1;
    const int bottom = r.top() + r.height() - 1;
    for (int x = r.left(); x <= right; x += 2) {
        SetPixel(p, x, r.top(), c);
        SetPixel(p, x, bottom, c);
    }
    for (int y = r.top(); y <= bottom; y += 2) {
        SetPixel(p, r.left(), y, c);
        SetPixel(p, right, y, c);
    }
}

}  // namespace controls
