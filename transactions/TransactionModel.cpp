/*
 * Shows a bounded log of judged transactions as a Qt table and writes the same rows as CSV. Add
 * appends a transaction and drops the oldest when the log is full, keeping m_pointBefore in step
 * so that entry n belongs to log row n. Cell texts are not stored: they are worked out on request
 * from the log, the current language and that row's decimal point. CSV export goes through the
 * same code, except for the columns where a file needs another form than the screen.
 */
#include "transactions/TransactionModel.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>

#include "buses/CsvCell.h"
#include "protocol/Address.h"
#include "protocol/HexText.h"
#include "protocol/Names.h"
#include "protocol/TransactionFacts.h"

namespace transactions {
namespace {

QString Hex(const std::vector<uint8_t>& bytes) {
    return QString::fromStdString(vantori::FormatByteList(bytes)).trimmed();
}

// Every column but the round trip is text a spreadsheet could take for a formula.
QString CsvCell(const QString& text, bool number = false) {
    const std::string utf8 = text.toStdString();
    return QString::fromStdString(number ? vantori::CsvCell(utf8) : vantori::CsvTextCell(utf8));
}

QColor VerdictColour(vantori::Verdict verdict) {
    switch (verdict) {
        case vantori::Verdict::Valid:
            return QColor(0x1B, 0x7F, 0x2A);  // green
        case vantori::Verdict::Exception:
            return QColor(0xB3, 0x6B, 0x00);  // amber: the meter answered, and refused
        case vantori::Verdict::NoReply:
            return QColor(0x6E, 0x6E, 0x6E);  // grey: nothing came
        case vantori::Verdict::Unsolicited:
            return QColor(0x3A, 0x5F, 0xB0);  // blue: not asked for
        default:
            return QColor(0xC0, 0x1C, 0x1C);  // red: a damaged or wrong reply
    }
}

// Tracker times are in microseconds: 12345 gives "12.345", so three decimals lose nothing.
QString Milliseconds(vantori::TrackerTime time) {
    return QString::number(double(time.count()) / 1000.0, 'f', 3);
}

QString ModeName(vantori::InterfaceMode mode) {
    const vantori::ModeNames* names = vantori::NamesOf(mode);
    return names ? QLatin1String(names->caption) : QString();
}

}  // namespace

TransactionModel::TransactionModel(QDateTime wallAtZero,
                                   std::function<QString(const vantori::Transaction&)> requestName,
                                   QObject* parent, size_t capacity)
    : QAbstractTableModel(parent),
      m_wallAtZero(std::move(wallAtZero)),
      m_requestName(std::move(requestName)),
      m_log(capacity) {}

void TransactionModel::Add(vantori::Transaction t) {
    // Taken before Decode, which may replace the decimal point with one found in this very reply.
    // The row must later be decoded from the state that preceded it.
    const std::optional<uint16_t> pointBefore = m_decoder.PointCode();
    m_decoder.Decode(t);  // only for the decimal point it may read
    if (m_log.Full()) {
        // The oldest row goes first, so the view never sees a row it was not told of.
        beginRemoveRows({}, 0, 0);
        m_log.DropOldest();
        // Both containers lose their front entry inside the same remove bracket; otherwise each
        // remaining row would be decoded with its neighbour's decimal point.
        m_pointBefore.pop_front();
        endRemoveRows();
    }
    // Read after the drop, since a full log has just become one shorter: at capacity 1000 the new
    // row is 999.
    const int row = int(m_log.Size());
    beginInsertRows({}, row, row);
    m_log.Add(std::move(t));
    // -1 stands for no decimal point known yet. The wider signed type keeps it apart from all
    // 65536 values a point code can take. The entry is added before endInsertRows, because views
    // and listeners may ask for the row's text as soon as that signal goes out.
    m_pointBefore.push_back(pointBefore ? int32_t(*pointBefore) : -1);
    endInsertRows();
    emit countersChanged();
}

void TransactionModel::SetLanguage(vantori::Language language) {
    m_language = language;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // The command's name is worded too: every column but the numbers, which cost nothing to
    // repaint with them.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void TransactionModel::Clear() {
    beginResetModel();
    // m_decoder is left as it is, so rows added after a clear are still decoded with the last
    // decimal point read.
    m_log.Clear();
    m_pointBefore.clear();
    endResetModel();
    emit countersChanged();
}

// The table is flat: a valid parent is a cell, and cells have no children.
int TransactionModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_log.Size());
}

int TransactionModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString TransactionModel::CellText(size_t row, int column) const {
    return CellText(m_log.At(row), row, column);
}

// Takes the transaction as well as its row so that a caller handling many columns, such as Csv,
// fetches it from the log once. The row is still needed to find the decimal point in FieldsText.
QString TransactionModel::CellText(const vantori::Transaction& t, size_t row, int column) const {
    switch (column) {
        case Time:
            return WallTime(t).toString(QStringLiteral("HH:mm:ss.zzz"));
        case Mode:
            return ModeName(t.mode);
        case Address: {
            const auto address = vantori::RequestAddress(t);
            return address ? QString::fromStdString(vantori::FormatDeviceAddress(t.mode, *address))
                           : QString();
        }
        case Command:
            return m_requestName ? m_requestName(t) : QString();
        case Request:
            return Hex(t.request);
        case Reply:
            return Hex(t.reply);
        case RoundTrip:
            // A stream's later frame answers no request of its own: its pace is what tells.
            if (t.sincePrevious)
                return tr("间隔 %1").arg(Milliseconds(*t.sincePrevious));
            return t.toLastByte ? Milliseconds(*t.toLastByte) : QString();
        case Verdict:
            return QString::fromStdString(vantori::VerdictText(t, m_language));
        case Fields:
            return FieldsText(t, row, true);
        default:
            return {};
    }
}

QString TransactionModel::FieldsText(const vantori::Transaction& t, size_t row,
                                     bool forPeople) const {
    // A fresh decoder starts from the point code saved for this row, so rows can be painted in any
    // order, and repeatedly, with the same result and without touching m_decoder. The row is
    // therefore a log index, not a position in a filtered view.
    const int32_t point = m_pointBefore[row];
    vantori::ReplyDecoder decoder(point < 0 ? std::nullopt
                                            : std::optional<uint16_t>(uint16_t(point)));
    QStringList fields;
    for (const vantori::ReplyField& f : decoder.Decode(t)) {
        // People read a value's caption in the window's language; machines read its key.
        const QString value = forPeople && f.caption
                                  ? QCoreApplication::translate(vantori::kCaptionContext, f.caption)
                                  : QString::fromStdString(f.text);
        fields << QString::fromStdString(f.name) + QLatin1Char('=') + value;
    }
    return fields.join(QLatin1Char(';'));
}

QVariant TransactionModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_log.Size())
        return {};
    if (role == Qt::DisplayRole)
        return CellText(size_t(index.row()), index.column());
    // VerdictAt answers from the log without fetching the whole transaction, which matters for a
    // call made on each repaint of a cell.
    if (role == Qt::ForegroundRole && index.column() == Verdict)
        return QBrush(VerdictColour(m_log.VerdictAt(size_t(index.row()))));
    return {};
}

QVariant TransactionModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case Time:
            return tr("时间");
        case Mode:
            return tr("模式");
        case Address:
            return tr("地址");
        case Command:
            return tr("命令");
        case Request:
            return tr("请求");
        case Reply:
            return tr("应答");
        case RoundTrip:
            return tr("往返 ms");
        case Verdict:
            return tr("结果");
        case Fields:
            return tr("解码");
        default:
            return {};
    }
}

// A stream frame is dated by its arrival, as its sentAt is not when it came: sentAt 2000000 with a
// first byte after 500000 gives 2500 ms past the zero time. The division drops the part below a
// millisecond.
QDateTime TransactionModel::WallTime(const vantori::Transaction& t) const {
    const vantori::TrackerTime at =
        t.fromStream && t.toFirstByte ? t.sentAt + *t.toFirstByte : t.sentAt;
    return m_wallAtZero.addMSecs(at.count() / 1000);
}

QString TransactionModel::CsvCellText(const vantori::Transaction& t, size_t row, int column) const {
    switch (column) {
        case Time: {
            // A file outlives the day and the place it was written on: date and offset with it.
            const QDateTime wall = WallTime(t);
            // Qt's ISO format leaves the offset out for a plain local time. Converted to an
            // explicit offset, the text ends in something like +08:00.
            return wall.toOffsetFromUtc(wall.offsetFromUtc()).toString(Qt::ISODateWithMs);
        }
        case RoundTrip:  // a number in every row, a stream's later frame too
            return t.toLastByte ? Milliseconds(*t.toLastByte) : QString();
        case Fields:
            return FieldsText(t, row, false);
        default:
            return CellText(t, row, column);
    }
}

// Applies the same group test as Csv, so the number in the export caption agrees with the rows the
// file gets.
size_t TransactionModel::RowsOf(std::optional<vantori::VerdictGroup> group) const {
    if (!group)
        return m_log.Size();
    size_t rows = 0;
    for (size_t row = 0; row < m_log.Size(); ++row)
        rows += vantori::GroupOf(m_log.VerdictAt(row)) == *group ? 1 : 0;
    return rows;
}

// Writes a header and then the rows of the group, or all rows without one. The headings follow the
// window's language, apart from the last. Each line ends in a newline, so an empty log gives the
// header line alone.
QString TransactionModel::Csv(std::optional<vantori::VerdictGroup> group) const {
    QStringList lines;
    QStringList header;
    for (int c = 0; c < ColumnCount; ++c)
        header << CsvCell(headerData(c, Qt::Horizontal).toString());
    // The same key in every language, after the table's columns so they keep their places.
    header << QStringLiteral("interval_ms");
    lines << header.join(QLatin1Char(','));
    for (size_t row = 0; row < m_log.Size(); ++row) {
        if (group && vantori::GroupOf(m_log.VerdictAt(row)) != *group)
            continue;
        const vantori::Transaction t = m_log.At(row);
        QStringList cells;
        for (int c = 0; c < ColumnCount; ++c)
            cells << CsvCell(CsvCellText(t, row, c), c == RoundTrip);
        // The interval has its own column because the round-trip column must stay a bare number
        // here, while the table shows the interval in its place. Rows without an interval get an
        // empty cell, so every line has the same number of cells.
        cells << (t.sincePrevious ? Milliseconds(*t.sincePrevious) : QString());
        lines << cells.join(QLatin1Char(','));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace transactions
