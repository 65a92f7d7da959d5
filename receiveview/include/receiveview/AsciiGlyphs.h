// Draws printable ASCII in a monospaced font straight from its glyphs.
#pragma once

#include <QChar>
#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <array>
#include <vector>

class QPainter;

namespace receiveview {

// QPainter::drawText shapes every string it is given; a grid of printable ASCII in a
// monospaced font needs no shaping: each character is its font's glyph, one advance further
// on. Repainting a full view of a stream, that shaping was the larger part of the cost.
class AsciiGlyphs {
  public:
    // Takes the glyphs of `font`, placed `advance` pixels apart.
    void setFont(const QFont& font, qreal advance);

    // Draws s[0, n), every unit in 0x20..0x7E, the left end of its baseline at `origin`.
    // False (nothing drawn) when the font lacks one of the glyphs; the caller then draws the
    // text itself.
    bool draw(QPainter& painter, QPointF origin, const QChar* s, qsizetype n);

  private:
    static constexpr char16_t kFirst = 0x20;
    static constexpr char16_t kLast = 0x7E;

    QRawFont m_font;
    std::array<quint32, kLast - kFirst + 1> m_glyphs{};
    bool m_complete = false;
    qreal m_advance = 1;
    std::vector<quint32> m_indexes;
    std::vector<QPointF> m_positions;
};

}  // namespace receiveview
