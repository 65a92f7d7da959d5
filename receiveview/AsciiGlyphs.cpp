/*
 * Looks up a font's glyph index for each unit in kFirst..kLast once, then draws runs of such text
 * straight from that table. setFont must run before draw.
 */
#include "receiveview/AsciiGlyphs.h"

#include <QGlyphRun>
#include <QPainter>
#include <QString>

namespace receiveview {

void AsciiGlyphs::setFont(const QFont& font, qreal advance) {
    m_font = QRawFont::fromFont(font);
    m_advance = advance;
    // The cached positions are multiples of the old advance, so they start over.
    m_positions.clear();
    QString all;
    for (char16_t c = kFirst; c <= kLast; ++c)
        all.append(QChar(c));
    const QList<quint32> indexes =
        m_font.isValid() ? m_font.glyphIndexesForString(all) : QList<quint32>();
    m_complete = indexes.size() == all.size();
    for (qsizetype i = 0; m_complete && i < indexes.size(); ++i) {
        m_glyphs[static_cast<size_t>(i)] = indexes[i];
        // Index 0 is the font's "missing glyph" box; the space may legitimately be blank.
        m_complete = indexes[i] != 0;
    }
}

// Returns false with nothing painted when the table is incomplete, so that the caller can draw the
// text itself; units must lie in kFirst..kLast.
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

}  // namespace receiveview
