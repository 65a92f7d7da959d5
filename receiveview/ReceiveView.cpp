#include "receiveview/ReceiveView.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

#include "QuietScrollBar.h"
#include "receiveview/TextWidth.h"

namespace receiveview {

namespace {

constexpr int kMargin = 2;
constexpr qint64 kFrameMs = 40;  // 25 frames a second while text streams in
constexpr int kFillBand = 64;    // pixel rows filled at once

int toInt(qint64 v) {
    return static_cast<int>(std::clamp<qint64>(v, 0, INT_MAX));
}

}  // namespace

void installReceiveViewAccessibility();  // ReceiveViewAccessible.cpp

CReceiveView::CReceiveView(QWidget* parent) : QAbstractScrollArea(parent) {
    installReceiveViewAccessibility();
    m_bar = new QuietScrollBar;
    setVerticalScrollBar(m_bar);
    // The scroll area hears of every range change through a queued call, which only shows or
    // hides bars; ours is always shown. A stream changes the range with every chunk, and each
    // queued call woke the event loop once more.
    disconnect(m_bar, SIGNAL(rangeChanged(int, int)), this, SLOT(_q_showOrHideScrollBars()));
    // A permanent bar keeps the wrap width from flipping as the text outgrows the page.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar moves with every frame of a stream. Filled, it is opaque, and its repaint stops
    // there instead of repainting the frame, group box and window beneath it.
    verticalScrollBar()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, &CReceiveView::presentFrame);
    m_announceTimer.setSingleShot(true);
    connect(&m_announceTimer, &QTimer::timeout, this, &CReceiveView::announceText);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent fills all it is asked to paint: Qt's own fill beneath it would be a second.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    updateMetrics();
    relayout();
}

CReceiveView::~CReceiveView() = default;

void CReceiveView::appendText(const QString& chunk) {
    if (chunk.isEmpty()) {
        return;
    }
    const bool follow = isAtBottom();
    const qint64 top = topAbsRow();
    noteAppendForAccessibility();
    m_buffer.append(chunk);
    clampSelection();
    const bool now = frameDue();
    syncScrollBar(top, follow);
    if (now) {
        viewport()->update(changedRegion());
        // Several appends before the event loop runs again make one paint, and one event.
        if (m_unannounced >= 0 && !m_announceTimer.isActive())
            m_announceTimer.start(0);
    }
}

bool CReceiveView::frameDue() {
    if (m_repaintTimer.isActive())
        return false;
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.elapsed() : kFrameMs;
    if (since >= kFrameMs)
        return true;
    // The bar keeps its exact range and value; only its drawing waits for the frame.
    m_bar->hold();
    m_repaintTimer.start(static_cast<int>(kFrameMs - since));
    return false;
}

void CReceiveView::presentFrame() {
    emit presentingFrame();
    m_bar->release();  // repaints the bar if its handle moved
    // Painted now rather than posted: a posted request would wake the event loop once more
    // for every frame of a stream.
    viewport()->repaint(changedRegion());
    announceText();
}

QRegion CReceiveView::changedRegion() {
    const QRect all = viewport()->rect();
    const Shown before = m_shown;
    const qint64 top = topAbsRow();
    m_shown = {top, m_buffer.endRow(), true};
    const qint64 delta = top - before.top;
    const int rows = visibleRows();
    if (!before.valid || std::abs(delta) >= rows)
        return all;
    // What stays in view moves in the backing store instead of being drawn again: a reply at
    // the bottom of a full box costs its new rows, not every glyph of the box.
    QRegion region;
    const int moved = static_cast<int>(delta) * m_lineHeight;
    if (delta != 0) {
        viewport()->scroll(0, -moved);
        region += delta > 0 ? QRect(0, all.height() - moved - m_lineHeight, all.width(),
                                    moved + m_lineHeight)
                            : QRect(0, 0, all.width(), -moved);
    }
    // The row that was last may have grown; every row after it is new.
    const qint64 grown = std::clamp<qint64>(before.end - 1 - top, 0, rows + 1);
    region += QRect(0, static_cast<int>(grown) * m_lineHeight, all.width(), all.height());
    return region & all;
}

void CReceiveView::repaintAll() {
    m_shown.valid = false;
    viewport()->update();
}

void CReceiveView::clear() {
    m_unannounced = -1;
    m_buffer.clear();
    m_anchor = m_cursor = m_buffer.beginPos();
    syncScrollBar(m_buffer.firstRow(), true);
    repaintAll();
}

void CReceiveView::setMaxChars(qsizetype maxChars) {
    const bool follow = isAtBottom();
    const qint64 top = topAbsRow();
    m_buffer.setMaxChars(maxChars);
    clampSelection();
    syncScrollBar(top, follow);
    repaintAll();
}

qsizetype CReceiveView::topRow() const {
    return verticalScrollBar()->value();
}

bool CReceiveView::isAtBottom() const {
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void CReceiveView::paintEvent(QPaintEvent* event) {
    m_sincePaint.start();
    // Paints of part of the view drawn from text the view has not yet scrolled to (another
    // widget's repaint reaching it) leave the pixels mixed: the next frame draws it all.
    if (m_shown.top != topAbsRow() || m_shown.end != m_buffer.endRow()) {
        if (event->region() == QRegion(viewport()->rect()))
            m_shown = {topAbsRow(), m_buffer.endRow(), true};
        else
            m_shown.valid = false;
    }
    QPainter painter(viewport());
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    // In bands: Qt's raster engine hands a fill taller than about 96 lines to its thread pool,
    // whose wake-ups cost more than a fill of this size.
    const QRect area = event->rect();
    for (int y = area.top(); y <= area.bottom(); y += kFillBand)
        painter.fillRect(
            QRect(area.left(), y, area.width(), std::min(kFillBand, area.bottom() + 1 - y)),
            palette().brush(group, QPalette::Base));
    painter.setFont(font());
    const int first = std::max(0, event->rect().top() / m_lineHeight);
    const int last = event->rect().bottom() / m_lineHeight;
    const qint64 top = topAbsRow();
    for (int i = first; i <= last && top + i < m_buffer.endRow(); ++i) {
        paintRow(painter, top + i, i * m_lineHeight);
    }
}

void CReceiveView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void CReceiveView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        relayout();
    }
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) {
        repaintAll();
    }
}

void CReceiveView::scrollContentsBy(int, int) {
    if (frameDue())
        viewport()->update(changedRegion());
}

void CReceiveView::updateMetrics() {
    const QFontMetricsF metrics(font());
    m_advance = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('0')));
    m_lineHeight = std::max(1, static_cast<int>(std::ceil(metrics.height())));
    m_ascent = static_cast<int>(std::round(metrics.ascent()));
    m_glyphs.setFont(font(), m_advance);
}

void CReceiveView::relayout() {
    const int usable = viewport()->width() - 2 * kMargin;
    const int columns = std::max(1, static_cast<int>(std::floor(usable / m_advance)));
    const bool follow = isAtBottom();
    // Re-wrapping renumbers rows: keep the text at the top of the view at the top.
    const qint64 anchor = m_buffer.row(topAbsRow()).begin;
    m_buffer.setColumns(columns);
    syncScrollBar(m_buffer.rowOfPosition(anchor), follow);
    repaintAll();
}

void CReceiveView::syncScrollBar(qint64 topAbsRow, bool follow) {
    const int page = visibleRows();
    const int maximum = toInt(m_buffer.rowCount() - page);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, maximum);
    bar->setPageStep(page);
    bar->setSingleStep(1);
    bar->setValue(follow ? maximum : std::min(maximum, toInt(topAbsRow - m_buffer.firstRow())));
}

int CReceiveView::visibleRows() const {
    return std::max(1, viewport()->height() / m_lineHeight);
}

qint64 CReceiveView::topAbsRow() const {
    return m_buffer.firstRow() + verticalScrollBar()->value();
}

qreal CReceiveView::xOfColumn(int column) const {
    return kMargin + column * m_advance;
}

void CReceiveView::paintRow(QPainter& painter, qint64 absRow, int y) const {
    const ReceiveBuffer::Row row = m_buffer.row(absRow);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QPen normal(palette().color(group, QPalette::Text));
    const QPen selected(palette().color(group, QPalette::HighlightedText));
    const qint64 selBegin = std::min(m_anchor, m_cursor);
    const qint64 selEnd = std::max(m_anchor, m_cursor);
    const qint64 from = std::clamp(selBegin, row.begin, row.end);
    const qint64 to = std::clamp(selEnd, row.begin, row.end);
    const int baseline = y + m_ascent;

    painter.setPen(normal);
    int column = drawSpan(painter, row.begin, from, 0, baseline);
    if (from < to || (selBegin <= row.end && selEnd > row.end)) {
        int end = column;
        for (qint64 p = from; p < to; ++p) {
            end += m_buffer.widthAt(p);
        }
        // A selected line break shows as one selected column after the row's text.
        if (selEnd > row.end && row.end < m_buffer.endPos() && m_buffer.at(row.end) == u'\n') {
            ++end;
        }
        painter.fillRect(QRectF(xOfColumn(column), y, (end - column) * m_advance, m_lineHeight),
                         palette().brush(group, QPalette::Highlight));
        painter.setPen(selected);
        column = drawSpan(painter, from, to, column, baseline);
        painter.setPen(normal);
    }
    drawSpan(painter, to, row.end, column, baseline);
}

int CReceiveView::drawSpan(QPainter& painter, qint64 from, qint64 to, int column,
                           int baseline) const {
    QString run;
    int runColumn = column;
    auto flush = [&] {
        if (!run.isEmpty()) {
            const QPointF origin(xOfColumn(runColumn), baseline);
            if (!m_glyphs.draw(painter, origin, run.constData(), run.size()))
                painter.drawText(origin, run);
            run.clear();
        }
    };
    for (qint64 pos = from; pos < to; ++pos) {
        const QChar c = m_buffer.at(pos);
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            if (run.isEmpty()) {
                runColumn = column;
            }
            run.append(c);
            ++column;
            continue;
        }
        // Anything else is drawn alone at its own column, so a fallback font with other
        // advances cannot push the rest of the row off the grid that selection uses.
        flush();
        const int width = m_buffer.widthAt(pos);
        QString glyph(QChar(displayChar(c.unicode())));
        if (c.isHighSurrogate() && pos + 1 < to && m_buffer.at(pos + 1).isLowSurrogate()) {
            glyph.append(m_buffer.at(++pos));
        }
        painter.drawText(QPointF(xOfColumn(column), baseline), glyph);
        column += width;
    }
    flush();
    return column;
}

}  // namespace receiveview
