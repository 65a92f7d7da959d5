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
            appendToLastLine(s, i, j, n, top < kFirstNotNarrow);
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

void ReceiveBuffer::clear() {
    m_store.clear();
    const qint64 row = m_endRow;
    m_lines.clear();
    m_lines.emplace_back();
    m_lines.back().start = m_store.end();
    m_lines.back().rowBase = row;
    m_endRow = row + 1;
    m_lastColumn = 0;
    m_pendingCr = false;
}

void ReceiveBuffer::setMaxChars(qint64 maxChars) {
    m_maxChars = std::max<qint64>(1, maxChars);
    trim();
}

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
        const qint64 end = lineEnd(i);
        if (line.rowStarts) {
            line.rowStarts->assign(1, line.start);
            int column = 0;
            wrapWide(line, line.start, end, column);
            m_lastColumn = column;
            row += static_cast<qint64>(line.rowStarts->size());
        } else {
            row += narrowRows(end - line.start);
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
    if (!line.rowStarts) {
        const qint64 begin = line.start + r * m_columns;
        return {begin, std::min(begin + m_columns, end)};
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
        const qint64 rows = narrowRows(lineEnd(i) - line.start);
        return line.rowBase + std::min((pos - line.start) / m_columns, rows - 1);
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
    return i + 1 < m_lines.size() ? m_lines[i + 1].start - 1 : m_store.end();
}

size_t ReceiveBuffer::lineOfRow(qint64 absRow) const {
    const auto it = std::upper_bound(m_lines.begin(), m_lines.end(), absRow,
                                     [](qint64 r, const Line& l) { return r < l.rowBase; });
    return static_cast<size_t>(std::max<qint64>(0, (it - m_lines.begin()) - 1));
}

size_t ReceiveBuffer::lineOfPosition(qint64 pos) const {
    const auto it = std::upper_bound(m_lines.begin(), m_lines.end(), pos,
                                     [](qint64 p, const Line& l) { return p < l.start; });
    return static_cast<size_t>(std::max<qint64>(0, (it - m_lines.begin()) - 1));
}

qint64 ReceiveBuffer::narrowRows(qint64 length) const {
    return length == 0 ? 1 : (length + m_columns - 1) / m_columns;
}

void ReceiveBuffer::appendToLastLine(const QChar* s, qsizetype from, qsizetype to, qsizetype n,
                                     bool narrow) {
    Line& line = m_lines.back();
    const qint64 first = m_store.end();
    m_store.append(s + from, to - from);
    if (!line.rowStarts) {
        if (narrow) {
            m_endRow = line.rowBase + narrowRows(m_store.end() - line.start);
            return;
        }
        makeWide(line, first);
    }
    auto& starts = *line.rowStarts;
    int column = m_lastColumn;
    // Widths come from the chunk rather than the store: same result, without block lookups.
    for (qsizetype k = from; k < to; ++k) {
        const int w = columnWidthAt(s, k, n);
        if (column + w > m_columns && column > 0) {
            starts.push_back(first + (k - from));
            column = 0;
        }
        column += w;
    }
    m_lastColumn = column;
    m_endRow = line.rowBase + static_cast<qint64>(starts.size());
}

void ReceiveBuffer::makeWide(Line& line, qint64 end) {
    const qint64 length = end - line.start;
    const qint64 rows = narrowRows(length);
    line.rowStarts = std::make_unique<std::vector<qint64>>();
    line.rowStarts->reserve(static_cast<size_t>(rows) + 1);
    for (qint64 r = 0; r < rows; ++r) {
        line.rowStarts->push_back(line.start + r * m_columns);
    }
    m_lastColumn = static_cast<int>(length - (rows - 1) * m_columns);
}

void ReceiveBuffer::wrapWide(Line& line, qint64 from, qint64 to, int& column) const {
    auto& starts = *line.rowStarts;
    for (qint64 pos = from; pos < to; ++pos) {
        const int w = widthAt(pos);
        if (column + w > m_columns && column > 0) {
            starts.push_back(pos);
            column = 0;
        }
        column += w;
    }
}

void ReceiveBuffer::startLine() {
    static const QChar kNewline(u'\n');
    m_store.append(&kNewline, 1);
    Line line;
    line.start = m_store.end();
    line.rowBase = m_endRow;
    m_lines.push_back(std::move(line));
    ++m_endRow;
    m_lastColumn = 0;
}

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
        m_store.dropFront(m_lines[1].start - first.start);
        m_lines.pop_front();
        return true;
    };
    // A short rest of a line is not worth keeping as a fragment: drop the line whole.
    if (!last && (excess <= 0 || length + 1 - excess <= m_maxChars / 16)) {
        return dropWhole();
    }
    // Otherwise cut whole rows, so the rows that stay keep their wrap and their numbers.
    qint64 cut = 0;
    qint64 rowsDropped = 0;
    if (!first.rowStarts) {
        const qint64 rows = (excess + m_columns - 1) / m_columns;
        cut = rows * m_columns;
        rowsDropped = rows;
        if (cut >= length) {
            if (!last) {
                return dropWhole();
            }
            cut = length;
            rowsDropped = narrowRows(length) - 1;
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
            m_lastColumn = 0;
        } else {
            cut = *it - first.start;
            rowsDropped = it - starts.begin();
            starts.erase(starts.begin(), it);
        }
    }
    m_store.dropFront(cut);
    first.start += cut;
    first.rowBase += rowsDropped;
    return false;
}

}  // namespace receiveview
