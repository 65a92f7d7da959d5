// Pixel-exact drawing primitives with the platform's conventions: rectangles given as
// left, top, right, bottom with right and bottom exclusive; lines that leave out their end point.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;
class QPalette;

namespace controls {

// The rectangle from (l, t) up to but excluding (r, b).
inline QRect Ltrb(int l, int t, int r, int b) {
    return QRect(l, t, r - l, b - t);
}

// One pixel.
void SetPixel(QPainter& p, int x, int y, const QColor& c);

// A one-pixel line from `from` towards `to`; `to` itself is not drawn.
void LineTo(QPainter& p, QPoint from, QPoint to, const QColor& c);

// A one-pixel frame: top and left edges in `topLeft` (each without its last pixel), right and
// bottom edges in `bottomRight` over their full length.
void Draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight);

// The disabled ("embossed") caption with its top-left corner at `topLeft`: the text once in
// the palette's Light colour one pixel down and right, then once in Dark on top.
void DrawEmbossedText(QPainter& p, QPoint topLeft, const QString& text, const QPalette& pal);

// The keyboard focus mark: a one-pixel dotted frame along the inside of `r` in `c`.
void DrawFocusMark(QPainter& p, const QRect& r, const QColor& c);

}  // namespace controls
