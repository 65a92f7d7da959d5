// Draws printable ASCII in a monospaced font straight from its glyphs.
#pragma once

#include <QChar>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QRgb>
#include <array>
#include <vector>

class QPainter;

namespace receiveview {

// QPainter::drawText shapes every string it is given; a grid of printable ASCII in a
// monospaced font needs no shaping: each character is its font's glyph, one advance further
// on. Better still, where every glyph stays inside its cell, a row is copied together from
// cells drawn once per pair of colours. Repainting a full view of a stream, shaping and then
// blending each glyph were most of the cost.
class AsciiGlyphs {
  public:
    // Takes the glyphs of `font`, placed `advance` pixels apart on rows `lineHeight` high
    // whose baseline lies `ascent` below their top.
    void setFont(const QFont& font, qreal advance, int lineHeight, int ascent);

    // Draws s[0, n), every unit in 0x20..0x7E, the left end of its baseline at `origin`.
    // False (nothing drawn) when the font lacks one of the glyphs; the caller then draws the
    // text itself.
    bool draw(QPainter& painter, QPointF origin, const QChar* s, qsizetype n);

    // As draw(), for a row whose top left is `topLeft` and whose background is `background`:
    // copies the characters' cells. Only where that gives the very pixels draw() would (a
    // whole-pixel advance, a painter that only moves by whole pixels on a device of pixel
    // ratio 1, no glyph reaching out of its cell); false, with nothing drawn, otherwise.
    bool drawCells(QPainter& painter, QPoint topLeft, const QChar* s, qsizetype n, QRgb text,
                   QRgb background);

  private:
    static constexpr char16_t kFirst = 0x20;
    static constexpr char16_t kLast = 0x7E;
    static constexpr size_t kCount = kLast - kFirst + 1;

    struct Cells {
        QRgb text = 0;
        QRgb background = 0;
        bool usable = false;
        QImage image;  // kCount cells side by side
    };
    const Cells& cellsFor(QRgb text, QRgb background);

    QFont m_qfont;
    QRawFont m_font;
    std::array<quint32, kCount> m_glyphs{};
    bool m_complete = false;
    qreal m_advance = 1;
    int m_lineHeight = 1;
    int m_ascent = 0;
    std::vector<quint32> m_indexes;
    std::vector<QPointF> m_positions;
    std::vector<Cells> m_cells;  // a few pairs of colours: text, selected, disabled
    QImage m_row;
};

}  // namespace receiveview
