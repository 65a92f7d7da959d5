// The receive box: a fast, bounded, read-only view of received text.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>

#include "receiveview/AsciiGlyphs.h"
#include "receiveview/ReceiveBuffer.h"

class QAccessibleEvent;
class QMenu;

namespace receiveview {
class QuietScrollBar;
}

// Shows appended text in a monospaced font, wrapped at the viewport width (wide characters
// take two columns, control characters show as their visible symbol). Keeps at most maxChars()
// units; the oldest text is dropped first. Appending costs O(chunk) and only schedules a
// repaint of the visible rows, at most 25 a second. At the bottom the view follows new
// text; scrolled up, it keeps the same text in view. Mouse and Ctrl+A select, Ctrl+C and the
// context menu copy. Disabled, it draws greyed text and takes no input. Assistive technology
// reads it through the accessible text interface. Knows nothing of serial lines.
namespace receiveview {

class CReceiveView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    // Default bound on the text kept: 4 Mi UTF-16 units ("\n" included).
    static constexpr qsizetype kDefaultMaxChars = ReceiveBuffer::kDefaultMaxChars;

    explicit CReceiveView(QWidget* parent = nullptr);
    ~CReceiveView() override;

    // Appends `chunk` at the end. "\r\n", "\n" and a lone "\r" (also one split from its "\n"
    // across two calls) each end a line.
    void appendText(const QString& chunk);
    // Removes all text and the selection (as setting the text to "").
    void clear();

    // All text kept, lines joined with "\n".
    QString text() const { return m_buffer.text(); }
    // text()[from, to), clamped to the text kept.
    QString textRange(qsizetype from, qsizetype to) const;
    // Units kept, line breaks counted as one each.
    qsizetype length() const { return static_cast<qsizetype>(m_buffer.length()); }
    // Logical lines kept (an empty view has one).
    qsizetype lineCount() const { return static_cast<qsizetype>(m_buffer.lineCount()); }

    // Bound on length() (at least 1); applies at once, dropping the oldest text. At most
    // maxChars() / 8 lines are kept as well, so short lines may be dropped a little earlier.
    void setMaxChars(qsizetype maxChars);
    qsizetype maxChars() const { return static_cast<qsizetype>(m_buffer.maxChars()); }

    // Wrap width in columns, from the viewport width and the font's character advance.
    int columns() const { return m_buffer.columns(); }
    // Wrapped rows over all lines kept.
    qsizetype rowCount() const { return static_cast<qsizetype>(m_buffer.rowCount()); }
    // Index of the first visible row (0 = the first row kept).
    qsizetype topRow() const;
    // Whether the last row is in view, so that appended text keeps being shown.
    bool isAtBottom() const;

    // Selection as offsets into text(); start == end when nothing is selected.
    qsizetype selectionStart() const;
    qsizetype selectionEnd() const;
    QString selectedText() const;
    // Selects text()[from, to), clamped to the text kept.
    void setSelection(qsizetype from, qsizetype to);
    void selectAll();
    // Puts the selected text on the clipboard; does nothing without a selection.
    void copy();

    // Whether appended text waits for the end of the current frame to be painted.
    bool framePending() const { return m_repaintTimer.isActive(); }

    // The context menu ("复制", "全选") wired to this view; the caller owns it.
    QMenu* createContextMenu();

    // Where every view sends its accessibility events instead of QAccessible, which drops
    // them while no assistive technology listens (always on a platform without a bridge,
    // such as offscreen). nullptr restores QAccessible. For tests.
    using AccessibilitySink = void (*)(QAccessibleEvent*);
    static void setAccessibilitySink(AccessibilitySink sink);

  signals:
    // A deferred frame is about to be painted: whatever else the window wants to show with
    // it (counters) can be written now and is painted in the same pass.
    void presentingFrame();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // Whether the view may repaint now. A stream appends far more often than anyone can see
    // and a repaint costs far more than an append, so the view repaints at most once per
    // 40 ms frame: otherwise the repaint is left to presentFrame at the frame's end. Text that
    // arrives after a quiet frame is painted at once.
    bool frameDue();
    void presentFrame();
    // The part of the viewport that changed since the text it was last asked to show: the
    // rows that stay in view are moved there, so only rows that came into view or grew are
    // left to paint. The whole viewport when the rows were renumbered or much moved.
    QRegion changedRegion();
    // The whole viewport is painted again with the next paint.
    void repaintAll();
    // Assistive technology hears of appended text once per painted frame, as the eye sees it:
    // the first append after a frame marks where new text starts, the frame announces it.
    void noteAppendForAccessibility();
    void announceText();
    void updateMetrics();
    void relayout();
    void syncScrollBar(qint64 topAbsRow, bool follow);
    int visibleRows() const;
    qint64 topAbsRow() const;
    qint64 positionAt(const QPoint& point) const;
    void clampSelection();
    void selectWordAt(qint64 pos);
    void paintRow(QPainter& painter, qint64 absRow, int y) const;
    int drawSpan(QPainter& painter, qint64 from, qint64 to, int column, int baseline) const;
    qreal xOfColumn(int column) const;

    ReceiveBuffer m_buffer;
    QuietScrollBar* m_bar = nullptr;  // the vertical bar, owned by the scroll area
    mutable AsciiGlyphs m_glyphs;     // painting reuses its buffers
    qreal m_advance = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
    qint64 m_anchor = 0;  // absolute positions; anchor == cursor: no selection
    qint64 m_cursor = 0;
    bool m_selecting = false;
    qint64 m_unannounced = -1;  // absolute position of text not yet announced; -1: none
    QElapsedTimer m_sincePaint;
    // The top row and the end row the viewport's pixels were last asked to show.
    struct Shown {
        qint64 top = 0;
        qint64 end = 0;
        bool valid = false;
    } m_shown;
    QTimer m_repaintTimer;
    QTimer m_announceTimer;  // announces text painted at once, after the appends of this turn
};

}  // namespace receiveview
