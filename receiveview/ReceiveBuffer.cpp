/*
 * Keeps streamed text as lines wrapped into rows, and maps between rows, columns and text
 * positions. append stores each line break as one newline, wraps just the last line, then trims
 * from the front; setColumns wraps everything anew. Positions and row numbers are absolute:
 * trimming moves the front forward without renumbering what stays. A line's rows are kept as one
 * stride while they are equally long, otherwise as a list of row starts; m_open holds how far the
 * last line's unfinished row has been measured.
 */
#include "receiveview/ReceiveBuffer.h"

#include <algorithm>

#include "receiveview/TextWidth.h"

namespace receiveview {

namespace {

// Below this every UTF-16 unit is one column wide, so rows of such text are arithmetic.
constexpr char16_t kFirstNotNarrow = 0x300;

}  // namespace

ReceiveBuffer::ReceiveBuffer() {
    m_lines.emplace_back();
}

void ReceiveBuffer::append(const QString& chunk) {
    const QChar* s = chunk.constData();
    const qsizetype n = chunk.size();
    if (n == 0) {
        return;
    }
    qsizetype i = 0;
    if (m_pendingCr && s[0] == u'\n') {
        i = 1;  // the "\r" that ended the previous append already broke the line
    }
    m_pendingCr = false;
    while (i < n) {
        qsizetype j = i;
        char16_t top = 0;
        for (; j < n; ++j) {
            const char16_t c = s[j].unicode();
            if (c == u'\n' || c == u'\r') {
                break;
            }
            top = std::max(top, c);
        }
        if (j > i) {
            appendToLastLine(s, i, j, top < kFirstNotNarrow);
        }
        if (j == n) {
            break;
        }
        startLine();
        if (s[j] == u'\r') {
            if (j + 1 == n) {
                m_pendingCr = true;
            } else if (s[j + 1] == u'\n') {
                ++j;
            }
        }
        i = j + 1;
    }
    trim();
}

// Positions and row numbers go on from where they were: the new empty line takes the old m_endRow
// as its row, so rows from before the clear are not confused with new ones.
void ReceiveBuffer::clear() {
    m_store.clear();
    const qint64 row = m_endRow;
    m_lines.clear();
    m_lines.emplace_back();
    m_lines.back().start = m_store.end();
    m_lines.back().rowBase = row;
    m_endRow = row + 1;
    m_open = {m_store.end(), m_store.end(), 0, 0};
    m_pendingCr = false;
}

void ReceiveBuffer::setMaxChars(qint64 maxChars) {
    m_maxChars = std::max<qint64>(1, maxChars);
    trim();
}

// Row numbers restart at 0 here, so a caller holding a row must turn it into a position first and
// back with rowOfPosition afterwards. With no columns nextBreak could not move on, hence the
// minimum of 1.
void ReceiveBuffer::setColumns(int columns) {
    columns = std::max(1, columns);
    if (columns == m_columns) {
        return;
    }
    m_columns = columns;
    qint64 row = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        line.rowBase = row;
        line.stride = 0;
        if (line.wide) {
            line.rowStarts->assign(1, line.start);
        } else {
            line.rowStarts.reset();
        }
        const qint64 end = lineEnd(i);
        OpenRow open{line.start, line.start, 0, 0};
        qint64 rows = 1;
        qint64 rowEnd = 0;
        while (nextBreak(line, open, end, rowEnd)) {
            addRow(line, rows++, open.start, rowEnd);
            open = {rowEnd, rowEnd, 0, 0};
        }
        row += rows;
        if (i + 1 == m_lines.size()) {
            m_open = open;
        }
    }
    m_endRow = row;
}

ReceiveBuffer::Row ReceiveBuffer::row(qint64 absRow) const {
    absRow = std::clamp(absRow, firstRow(), m_endRow - 1);
    const size_t i = lineOfRow(absRow);
    const Line& line = m_lines[i];
    const qint64 r = absRow - line.rowBase;
    const qint64 end = lineEnd(i);
    // Stride 0 without row starts means a single row. With start 1000 and stride 80, row 2 is 1160
    // to 1240, but the last row runs to the line's end.
    if (!line.rowStarts) {
        if (line.stride == 0) {
            return {line.start, end};
        }
        const qint64 begin = line.start + r * line.stride;
        return {begin, r + 1 < lineRows(i) ? begin + line.stride : end};
    }
    const auto& starts = *line.rowStarts;
    const auto k = static_cast<size_t>(r);
    return {starts[k], k + 1 < starts.size() ? starts[k + 1] : end};
}

qint64 ReceiveBuffer::rowOfPosition(qint64 pos) const {
    pos = std::clamp(pos, beginPos(), endPos());
    const size_t i = lineOfPosition(pos);
    const Line& line = m_lines[i];
    if (!line.rowStarts) {
        if (line.stride == 0) {
            return line.rowBase;
        }
        // The last row can exceed the stride by spaces past the edge, and the line's end can
        // divide to one row too many: with 160 units at stride 80, position 160 gives 2 and is
        // held to row 1.
        return line.rowBase + std::min((pos - line.start) / line.stride, lineRows(i) - 1);
    }
    const auto& starts = *line.rowStarts;
    const auto it = std::upper_bound(starts.begin(), starts.end(), pos);
    return line.rowBase + std::max<qint64>(0, (it - starts.begin()) - 1);
}

int ReceiveBuffer::columnOfPosition(qint64 pos) const {
    const Row r = row(rowOfPosition(pos));
    int column = 0;
    for (qint64 p = r.begin; p < pos && p < r.end; ++p) {
        column += widthAt(p);
    }
    return column;
}

// Gives the boundary nearest to the column: a character two columns wide at 4 has its middle at 5,
// so 4.9 falls before it and 5.1 after it. Past the text it gives the row's end.
qint64 ReceiveBuffer::positionAtColumn(qint64 absRow, double column) const {
    const Row r = row(absRow);
    double left = 0;
    for (qint64 p = r.begin; p < r.end; ++p) {
        const int w = widthAt(p);
        // Zero-width units (low surrogates, combining marks) belong to the character before.
        if (w > 0 && column < left + w / 2.0) {
            return p;
        }
        left += w;
    }
    return r.end;
}

// The high surrogate carries the whole pair's width and the low one none, so widths can be summed
// unit by unit.
int ReceiveBuffer::widthAt(qint64 pos) const {
    const QChar c = m_store.at(pos);
    if (c.isHighSurrogate()) {
        if (pos + 1 < endPos() && m_store.at(pos + 1).isLowSurrogate()) {
            return columnWidth(QChar::surrogateToUcs4(c, m_store.at(pos + 1)));
        }
        return 1;
    }
    return c.isLowSurrogate() ? 0 : columnWidth(c.unicode());
}

qint64 ReceiveBuffer::lineEnd(size_t i) const {
    // The next line starts after the stored newline, so one less leaves the newline out.
    return i + 1 < m_lines.size() ? m_lines[i + 1].start - 1 : m_store.end();
}

qint64 ReceiveBuffer::lineRows(size_t i) const {
    return (i + 1 < m_lines.size() ? m_lines[i + 1].rowBase : m_endRow) - m_lines[i].rowBase;
}

size_t ReceiveBuffer::lineOfRow(qint64 absRow) const {
    // Every line has at least one row, so rowBase rises strictly and the search finds one line.
    const auto it = std::upper_bound(m_lines.begin(), m_lines.end(), absRow,
                                     [](qint64 r, const Line& l) { return r < l.rowBase; });
    return static_cast<size_t>(std::max<qint64>(0, (it - m_lines.begin()) - 1));
}

size_t ReceiveBuffer::lineOfPosition(qint64 pos) const {
    const auto it = std::upper_bound(m_lines.begin(), m_lines.end(), pos,
                                     [](qint64 p, const Line& l) { return p < l.start; });
    return static_cast<size_t>(std::max<qint64>(0, (it - m_lines.begin()) - 1));
}

// Finds where the row beginning at open.start ends. False means it may still take more text; open
// then keeps what was measured, so the next append resumes there. A row exactly m_columns wide
// stays open, since the next unit decides how it breaks.
bool ReceiveBuffer::nextBreak(const Line& line, OpenRow& open, qint64 end, qint64& rowEnd) const {
    const qint64 begin = open.start;
    qint64 over = 0;  // the first unit that does not fit in the row
    if (!line.wide) {
        if (end - begin <= m_columns) {
            return false;
        }
        over = begin + m_columns;
    } else {
        qint64 p = open.walked;
        int column = open.columns;
        bool full = false;
        for (; p < end; ++p) {
            // A high surrogate's width comes with its pair, which may be in the next append.
            if (p + 1 == end && m_store.at(p).isHighSurrogate()) {
                break;
            }
            const int w = widthAt(p);
            // At column 0 even a character wider than the view is taken, so that a row is never
            // empty.
            if (column > 0 && column + w > m_columns) {
                full = true;
                break;
            }
            column += w;
        }
        open.walked = p;
        open.columns = column;
        if (!full) {
            return false;
        }
        over = p;
    }
    if (m_store.at(over) == u' ') {
        // Spaces at the edge stay with their row, past it; the next row starts with a word.
        qint64 q = std::max(over + 1, open.spacesTo);
        while (q < end && m_store.at(q) == u' ') {
            ++q;
        }
        open.spacesTo = q;
        // More spaces may follow, so the row waits for another kind of unit.
        if (q == end) {
            return false;
        }
        rowEnd = q;
        return true;
    }
    // The row ends after its last space; a word as wide as the row is cut at the edge.
    for (qint64 p = over; p > begin; --p) {
        // In 10 columns "hello brave world" overflows at 10 and breaks after the space at 6, then
        // again at 12.
        if (m_store.at(p - 1) == u' ') {
            rowEnd = p;
            return true;
        }
    }
    rowEnd = over;
    return true;
}

// rows counts the line's rows before this break, and rowEnd starts the next one. The first break
// sets the stride; equal rows after it need no storage. With stride 80 and a third row of 74, the
// list becomes start, +80, +160 and +234.
void ReceiveBuffer::addRow(Line& line, qint64 rows, qint64 begin, qint64 rowEnd) {
    if (!line.rowStarts) {
        if (rows == 1) {
            line.stride = rowEnd - begin;
            return;
        }
        if (rowEnd - begin == line.stride) {
            return;
        }
        // The first uneven row: from here on the line keeps its row starts.
        line.rowStarts = std::make_unique<std::vector<qint64>>();
        line.rowStarts->reserve(static_cast<size_t>(rows) + 1);
        for (qint64 r = 0; r < rows; ++r) {
            line.rowStarts->push_back(line.start + r * line.stride);
        }
        line.stride = 0;
    }
    line.rowStarts->push_back(rowEnd);
}

void ReceiveBuffer::wrapLastLine() {
    Line& line = m_lines.back();
    const qint64 end = m_store.end();
    qint64 rowEnd = 0;
    while (nextBreak(line, m_open, end, rowEnd)) {
        addRow(line, m_endRow - line.rowBase, m_open.start, rowEnd);
        ++m_endRow;
        m_open = {rowEnd, rowEnd, 0, 0};
    }
}

void ReceiveBuffer::appendToLastLine(const QChar* s, qsizetype from, qsizetype to, bool narrow) {
    m_store.append(s + from, to - from);
    Line& line = m_lines.back();
    // Must precede wrapping, as nextBreak counts units instead of columns until the line is wide.
    if (!narrow && !line.wide) {
        makeWide(line);
    }
    wrapLastLine();
}

// Rows already broken stay as they are: their text was one column per unit, so both measures
// agree. A wide line always has row starts, which setColumns relies on.
void ReceiveBuffer::makeWide(Line& line) {
    if (!line.rowStarts) {
        const qint64 rows = m_endRow - line.rowBase;
        line.rowStarts = std::make_unique<std::vector<qint64>>();
        line.rowStarts->reserve(static_cast<size_t>(rows) + 1);
        for (qint64 r = 0; r < rows; ++r) {
            line.rowStarts->push_back(line.start + r * line.stride);
        }
        line.stride = 0;
    }
    line.wide = true;
    // The open row is measured again, now in columns.
    m_open.walked = m_open.start;
    m_open.columns = 0;
}

// An empty line still has one row, so m_endRow goes up at once.
void ReceiveBuffer::startLine() {
    static const QChar kNewline(u'\n');
    m_store.append(&kNewline, 1);
    Line line;
    line.start = m_store.end();
    line.rowBase = m_endRow;
    m_lines.push_back(std::move(line));
    ++m_endRow;
    m_open = {m_store.end(), m_store.end(), 0, 0};
}

// Lines are limited too, since an empty one costs a Line but just one stored unit.
void ReceiveBuffer::trim() {
    const qint64 maxLines = std::max<qint64>(1, m_maxChars / kMinCharsPerLine);
    while (m_store.size() > m_maxChars || lineCount() > maxLines) {
        if (!trimFirstLine(m_store.size() - m_maxChars)) {
            break;
        }
    }
}

bool ReceiveBuffer::trimFirstLine(qint64 excess) {
    Line& first = m_lines.front();
    const bool last = m_lines.size() == 1;
    const qint64 end = lineEnd(0);
    const qint64 length = end - first.start;
    auto dropWhole = [&] {
        // The newline goes with its line. After pop_front the reference first is no longer valid,
        // so callers return at once.
        m_store.dropFront(m_lines[1].start - first.start);
        m_lines.pop_front();
        return true;
    };
    // A short rest of a line is not worth keeping as a fragment: drop the line whole.
    if (!last && (excess <= 0 || length + 1 - excess <= m_maxChars / 16)) {
        // With m_maxChars 16000, a line of 5000 and an excess of 4200 would leave 801 units
        // including the newline, which is under the 1000 worth keeping.
        return dropWhole();
    }
    // Otherwise cut whole rows, so the rows that stay keep their wrap and their numbers.
    const qint64 rows = lineRows(0);
    qint64 cut = 0;
    qint64 rowsDropped = 0;
    if (!first.rowStarts) {
        // Rounded up to whole rows: an excess of 100 at stride 80 drops 2 rows, 160 units.
        const qint64 wanted = first.stride > 0 ? (excess + first.stride - 1) / first.stride : rows;
        if (wanted >= rows) {
            if (!last) {
                return dropWhole();
            }
            // The last line must stay for append to extend, so it is left empty with one row,
            // which keeps the number of its last row.
            cut = length;
            rowsDropped = rows - 1;
            first.stride = 0;
            m_open = {end, end, 0, 0};
        } else {
            cut = wanted * first.stride;
            rowsDropped = wanted;
        }
    } else {
        auto& starts = *first.rowStarts;
        const auto it = std::lower_bound(starts.begin(), starts.end(), first.start + excess);
        if (it == starts.end()) {
            if (!last) {
                return dropWhole();
            }
            cut = length;
            rowsDropped = static_cast<qint64>(starts.size()) - 1;
            starts.assign(1, end);
            m_open = {end, end, 0, 0};
        } else {
            // The row start found becomes the line's new start, so the list still begins with it.
            cut = *it - first.start;
            rowsDropped = it - starts.begin();
            starts.erase(starts.begin(), it);
        }
    }
    // Where rows remain, m_open needs no change: its positions are absolute and not before the
    // cut.
    m_store.dropFront(cut);
    first.start += cut;
    first.rowBase += rowsDropped;
    return false;
}

}  // namespace receiveview
