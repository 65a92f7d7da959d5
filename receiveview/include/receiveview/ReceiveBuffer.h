// The receive box's text: bounded, split into logical lines, wrapped into rows arithmetically.
#pragma once

#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "receiveview/CharStore.h"

namespace receiveview {

// Text is stored as received except line breaks: "\r\n", "\n" and a lone "\r" (also one whose
// "\n" comes in the next append) each end a line and are stored as one "\n". Positions are
// absolute unit offsets and rows absolute row numbers, so they stay valid while the front is
// trimmed (until the next setColumns() renumbers rows). Appending costs O(chunk) amortised.
//
// Lines wrap at words, as a word-wrapping edit control wraps them: a row that would run past
// the width ends after its last space (U+0020), and spaces that reach the edge stay at the end
// of their row past it, so the next row starts with the next word; a word wider than a row is
// cut at the width. Hexadecimal text ("AA 55 05 ") so never breaks inside a byte.
class ReceiveBuffer {
  public:
    // Default bound on stored UTF-16 units ("\n" included): 4 Mi, 8 MiB of text.
    static constexpr qint64 kDefaultMaxChars = qint64(4) << 20;
    // At most maxChars() / kMinCharsPerLine lines are kept, so a flood of empty lines costs no
    // more bookkeeping memory than a full buffer of text does.
    static constexpr qint64 kMinCharsPerLine = 8;

    // One wrapped row: units [begin, end) (absolute positions), its line's "\n" not included.
    struct Row {
        qint64 begin = 0;
        qint64 end = 0;
    };

    ReceiveBuffer();

    // Appends `chunk`, then drops the oldest text until length() <= maxChars(): whole lines
    // where the cut would leave only a short rest of a line, otherwise whole rows from the
    // start of the first line.
    void append(const QString& chunk);
    // Empties the buffer (one empty line remains).
    void clear();

    // Sets the bound (at least 1) and trims to it at once.
    void setMaxChars(qint64 maxChars);
    qint64 maxChars() const { return m_maxChars; }

    // Sets the wrap width in columns (at least 1) and re-wraps everything: O(total text) for
    // lines that hold wide or zero-width characters or whose rows end at uneven places, a few
    // units per row otherwise. Renumbers rows from 0.
    void setColumns(int columns);
    int columns() const { return m_columns; }

    // The stored text, lines joined with "\n".
    QString text() const { return m_store.mid(m_store.begin(), m_store.end()); }
    // Units stored, "\n" included.
    qint64 length() const { return m_store.size(); }
    // Logical lines; an empty buffer has one, text ending in a line break ends in an empty one.
    qint64 lineCount() const { return static_cast<qint64>(m_lines.size()); }

    // Absolute positions of the first unit and one past the last.
    qint64 beginPos() const { return m_store.begin(); }
    qint64 endPos() const { return m_store.end(); }
    QChar at(qint64 pos) const { return m_store.at(pos); }
    // Units [from, to), clamped to what is stored.
    QString mid(qint64 from, qint64 to) const { return m_store.mid(from, to); }

    // Absolute number of the first row and one past the last; rowCount() = their difference.
    qint64 firstRow() const { return m_lines.front().rowBase; }
    qint64 endRow() const { return m_endRow; }
    qint64 rowCount() const { return m_endRow - firstRow(); }

    // The row `absRow`, clamped to [firstRow(), endRow()). O(log lines).
    Row row(qint64 absRow) const;
    // The row holding position `pos` (a line's end position belongs to its last row).
    qint64 rowOfPosition(qint64 pos) const;
    // Columns from the start of pos's row up to pos.
    int columnOfPosition(qint64 pos) const;
    // The position in row `absRow` nearest to column `column` (fractional: rounds to the
    // nearer character edge).
    qint64 positionAtColumn(qint64 absRow, double column) const;
    // Columns taken by the unit at `pos`.
    int widthAt(qint64 pos) const;

  private:
    struct Line {
        qint64 start = 0;
        qint64 rowBase = 0;
        // While rowStarts is null: every row but the last is `stride` units long (0 while the
        // line is one row), so rows are arithmetic, as they are for unbroken hexadecimal text.
        qint64 stride = 0;
        // Row starts of a line whose rows are not evenly long, or that holds a character not
        // one column wide (then `wide` is set and its rows are found column by column).
        std::unique_ptr<std::vector<qint64>> rowStarts;
        bool wide = false;
    };
    // The last row of a line, still open to what is appended, and what is known of it so far.
    struct OpenRow {
        qint64 start = 0;
        qint64 walked = 0;    // wide lines: columns are counted up to here ...
        int columns = 0;      // ... and this many lie before it
        qint64 spacesTo = 0;  // spaces past the edge are known to run up to here
    };

    qint64 lineEnd(size_t i) const;
    qint64 lineRows(size_t i) const;
    size_t lineOfRow(qint64 absRow) const;
    size_t lineOfPosition(qint64 pos) const;
    // Where the row `open` of `line` ends, given the line's text up to `end`: false while it
    // fits or the spaces at its edge run to `end`.
    bool nextBreak(const Line& line, OpenRow& open, qint64 end, qint64& rowEnd) const;
    // Adds to `line`, which has `rows` rows, a row starting at `rowEnd` after the one at `begin`.
    static void addRow(Line& line, qint64 rows, qint64 begin, qint64 rowEnd);
    void wrapLastLine();
    void makeWide(Line& line);
    void appendToLastLine(const QChar* s, qsizetype from, qsizetype to, bool narrow);
    void startLine();
    void trim();
    bool trimFirstLine(qint64 excess);

    CharStore m_store;
    std::deque<Line> m_lines;
    qint64 m_endRow = 1;
    qint64 m_maxChars = kDefaultMaxChars;
    int m_columns = 80;
    OpenRow m_open;  // the last row of the last line
    bool m_pendingCr = false;
};

}  // namespace receiveview
