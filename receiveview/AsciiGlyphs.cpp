#include "receiveview/AsciiGlyphs.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QString>
#include <cmath>
#include <cstring>

namespace receiveview {

namespace {
constexpr int kPad = 3;            // around a probed cell, where no glyph may reach
constexpr size_t kMaxColourPairs = 8;
}  // namespace

void AsciiGlyphs::setFont(const QFont& font, qreal advance, int lineHeight, int ascent) {
    m_qfont = font;
    m_font = QRawFont::fromFont(font);
    m_advance = advance;
    m_lineHeight = lineHeight;
    m_ascent = ascent;
    m_positions.clear();
    m_cells.clear();
    QString all;
    for (char16_t c = kFirst; c <= kLast; ++c)
        all.append(QChar(c));
    const QList<quint32> indexes = m_font.isValid() ? m_font.glyphIndexesForString(all)
                                                    : QList<quint32>();
    m_complete = indexes.size() == all.size();
    for (qsizetype i = 0; m_complete && i < indexes.size(); ++i) {
        m_glyphs[static_cast<size_t>(i)] = indexes[i];
        // Index 0 is the font's "missing glyph" box.
        m_complete = indexes[i] != 0;
    }
}

bool AsciiGlyphs::draw(QPainter& painter, QPointF origin, const QChar* s, qsizetype n) {
    if (!m_complete)
        return false;
    const auto count = static_cast<size_t>(n);
    m_indexes.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_indexes[i] = m_glyphs[s[i].unicode() - kFirst];
    while (m_positions.size() < count)
        m_positions.emplace_back(static_cast<qreal>(m_positions.size()) * m_advance, 0);
    QGlyphRun run;
    run.setRawFont(m_font);
    run.setRawData(m_indexes.data(), m_positions.data(), static_cast<int>(n));
    painter.drawGlyphRun(origin, run);
    return true;
}

const AsciiGlyphs::Cells& AsciiGlyphs::cellsFor(QRgb text, QRgb background) {
    for (const Cells& cells : m_cells) {
        if (cells.text == text && cells.background == background)
            return cells;
    }
    if (m_cells.size() == kMaxColourPairs)
        m_cells.erase(m_cells.begin());
    Cells& cells = m_cells.emplace_back();
    cells.text = text;
    cells.background = background;
    const int w = static_cast<int>(m_advance);
    const int h = m_lineHeight;
    cells.image = QImage(w * static_cast<int>(kCount), h, QImage::Format_RGB32);
    // Each glyph is drawn alone into a larger cell; any pixel of it outside the inner cell
    // would be lost to copying, so then no cells are used at all.
    QImage probe(w + 2 * kPad, h + 2 * kPad, QImage::Format_RGB32);
    const QRect inner(kPad, kPad, w, h);
    cells.usable = !cells.image.isNull();
    for (size_t i = 0; cells.usable && i < kCount; ++i) {
        probe.fill(background);
        const QRgb filled = reinterpret_cast<const QRgb*>(probe.constScanLine(0))[0];
        {
            QPainter painter(&probe);
            painter.setFont(m_qfont);
            painter.setPen(QColor::fromRgb(text));
            painter.drawText(QPointF(kPad, kPad + m_ascent),
                             QString(QChar(static_cast<char16_t>(kFirst + i))));
        }
        for (int y = 0; cells.usable && y < probe.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
            for (int x = 0; x < probe.width(); ++x) {
                if (!inner.contains(x, y) && line[x] != filled) {
                    cells.usable = false;
                    break;
                }
            }
        }
        for (int y = 0; cells.usable && y < h; ++y) {
            std::memcpy(cells.image.scanLine(y) + i * static_cast<size_t>(w) * sizeof(QRgb),
                        probe.constScanLine(y + kPad) + kPad * sizeof(QRgb),
                        static_cast<size_t>(w) * sizeof(QRgb));
        }
    }
    return cells;
}

bool AsciiGlyphs::drawCells(QPainter& painter, QPoint topLeft, const QChar* s, qsizetype n,
                            QRgb text, QRgb background) {
    const QTransform& transform = painter.deviceTransform();
    if (!m_complete || m_advance != std::floor(m_advance) || m_advance < 1 ||
        qAlpha(background) != 255 || painter.device()->devicePixelRatio() != 1 ||
        transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()) || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const Cells& cells = cellsFor(text, background);
    if (!cells.usable)
        return false;
    const int w = static_cast<int>(m_advance);
    const int width = w * static_cast<int>(n);
    if (m_row.width() < width || m_row.height() != m_lineHeight)
        m_row = QImage(std::max(width, m_row.width()), m_lineHeight, QImage::Format_RGB32);
    const size_t cellBytes = static_cast<size_t>(w) * sizeof(QRgb);
    for (int y = 0; y < m_lineHeight; ++y) {
        uchar* dst = m_row.scanLine(y);
        const uchar* src = cells.image.constScanLine(y);
        for (qsizetype i = 0; i < n; ++i, dst += cellBytes)
            std::memcpy(dst, src + (s[i].unicode() - kFirst) * cellBytes, cellBytes);
    }
    painter.drawImage(topLeft, m_row, QRect(0, 0, width, m_lineHeight));
    return true;
}

}  // namespace receiveview
