/*
 * Presents the overview model's meters as a flat Qt table, one row a meter, reading them live
 * rather than keeping a copy. Only the name, the two limits and the plot tick can be changed here,
 * and setData writes them straight to the model. Readings can arrive much faster than a view
 * should repaint, so RowChanged only marks a row and a single-shot timer lets Refresh announce the
 * marked rows together. Reset has to follow every change in the number of meters, because it also
 * sizes the marks.
 */
#include "overview/OverviewTable.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <algorithm>

#include "overview/OverviewModel.h"
#include "overview/OverviewWindow.h"
#include "protocol/Address.h"
#include "reading/ReadingText.h"

namespace overview {
namespace {

const QColor kOutsideColour(255, 205, 205);

// The table's words are the window's: one translation context for everything it shows.
QString Tr(const char* text) {
    // The text arrives in a variable, which the translation tools cannot collect; hence the
    // QT_TRANSLATE_NOOP around each literal passed in.
    return QCoreApplication::translate("overview::OverviewWindow", text);
}

std::optional<double> LimitOf(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// No limit shows as an empty cell, which LimitOf reads back as no limit.
QString LimitText(std::optional<double> v) {
    return v ? QString::number(*v) : QString();
}

QString HealthText(Health h) {
    switch (h) {
        case Health::Unknown:
            // A meter of unknown health gets an empty cell from the return below.
            break;
        case Health::Online:
            return Tr(QT_TRANSLATE_NOOP("overview::OverviewWindow", "在线"));
        case Health::Offline:
            return Tr(QT_TRANSLATE_NOOP("overview::OverviewWindow", "离线"));
        case Health::Error:
            return Tr(QT_TRANSLATE_NOOP("overview::OverviewWindow", "错误"));
    }
    return {};
}

}  // namespace

OverviewTable::OverviewTable(OverviewModel& model, QObject* parent)
    : QAbstractTableModel(parent), m_model(model) {
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &OverviewTable::Refresh);
}

int OverviewTable::rowCount(const QModelIndex& parent) const {
    // Zero under a valid parent, as Qt asks of a flat table: no cell has children.
    return parent.isValid() ? 0 : int(m_model.Meters().size());
}

int OverviewTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : OverviewWindow::ColumnCount;
}

QVariant OverviewTable::data(const QModelIndex& index, int role) const {
    const std::vector<Meter>& meters = m_model.Meters();
    // A view may still hold an index from before meters were removed; such a row gives an empty
    // value instead of reading past the end.
    if (!index.isValid() || index.row() >= int(meters.size()))
        return {};
    const Meter& m = meters[size_t(index.row())];
    const int col = index.column();
    // Asked for each cell, and the column plays no part: the whole row is coloured.
    if (role == Qt::BackgroundRole)
        return m.outside ? QVariant(QBrush(kOutsideColour)) : QVariant();
    // An invalid value outside the plot column keeps a check box from being drawn there.
    if (role == Qt::CheckStateRole)
        return col == OverviewWindow::ColPlot ? QVariant(m.plotted ? Qt::Checked : Qt::Unchecked)
                                              : QVariant();
    // Display and edit share the texts below, so an editor opens with what the cell showed.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (col) {
        case OverviewWindow::ColName:
            return m.name;
        case OverviewWindow::ColPort:
            return m_model.PortText(m.port);
        case OverviewWindow::ColAddress:
            return QString::fromStdString(vantori::FormatDeviceAddress(m.mode, m.address));
        case OverviewWindow::ColReading:
            return m.scaled ? reading::ValueWithUnit(
                                  reading::ScaledText(*m.scaled, m.rule, m.point), m.unit)
                            : QString();
        case OverviewWindow::ColStatus:
            return HealthText(m.health);
        case OverviewWindow::ColRoundTrip:
            // A count of 12345 shows as 12.3 under the heading's ms.
            return m.roundTrip ? QString::number(double(m.roundTrip->count()) / 1000.0, 'f', 1)
                               : QString();
        case OverviewWindow::ColErrors:
            return QString::number(m.errors);
        case OverviewWindow::ColLastSeen:
            return m.lastSeen.isValid() ? m.lastSeen.toString(QStringLiteral("HH:mm:ss"))
                                        : QString();
        case OverviewWindow::ColLow:
            return LimitText(m.low);
        case OverviewWindow::ColHigh:
            return LimitText(m.high);
        case OverviewWindow::ColExcursions:
            return QString::number(m.excursions);
        // The plot column ends here: it has a check box and no text.
        default:
            return QString();
    }
}

QVariant OverviewTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Indexed by column number, so the texts must stand in the order of the window's column
    // constants. A column added there without a text here would leave a null pointer at the end.
    static const char* const kHeads[OverviewWindow::ColumnCount] = {
        QT_TRANSLATE_NOOP("overview::OverviewWindow", "名称"),
        QT_TRANSLATE_NOOP("overview::OverviewWindow", "端口"),
        QT_TRANSLATE_NOOP("overview::OverviewWindow", "地址"),
        QT_TRANSLATE_NOOP("overview::OverviewWindow", "读数"),
        QT_TRANSLATE_NOOP("overview::OverviewWindow", "状态"),
        QT_TRANSLATE_NOOP("overview::OverviewWindow", "往返 ms"),
        QT_TRANSLATE_NOOP("overview::OverviewWindow", "错误数"),
        QT_TRANSLATE_NOOP("overview::OverviewWindow", "最后应答"),
        QT_TRANSLATE_NOOP("overview::OverviewWindow", "下限"),
        QT_TRANSLATE_NOOP("overview::OverviewWindow", "上限"),
        QT_TRANSLATE_NOOP("overview::OverviewWindow", "越限"),
        QT_TRANSLATE_NOOP("overview::OverviewWindow", "绘图")};
    return section >= 0 && section < OverviewWindow::ColumnCount ? Tr(kHeads[section]) : QVariant();
}

Qt::ItemFlags OverviewTable::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column();
    if (col == OverviewWindow::ColName || col == OverviewWindow::ColLow ||
        col == OverviewWindow::ColHigh)
        f |= Qt::ItemIsEditable;
    if (col == OverviewWindow::ColPlot)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool OverviewTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The same bound as in data, needed before MeterAt takes the row.
    if (!index.isValid() || index.row() >= int(m_model.Meters().size()))
        return false;
    const size_t row = size_t(index.row());
    Meter& m = m_model.MeterAt(row);
    const int col = index.column();
    if (role == Qt::CheckStateRole && col == OverviewWindow::ColPlot) {
        m.plotted = value.value<Qt::CheckState>() == Qt::Checked;
        // Both the tick and the name show in the plot, so either one asks it to draw again; a
        // limit does not.
        emit plotChanged();
    } else if (role != Qt::EditRole) {
        return false;
    } else if (col == OverviewWindow::ColName) {
        m.name = value.toString();
        emit plotChanged();
    } else if (col == OverviewWindow::ColLow) {
        // SetLimits takes both limits, so the one not edited is passed back unchanged.
        m_model.SetLimits(row, LimitOf(value.toString()), m.high);
    } else if (col == OverviewWindow::ColHigh) {
        m_model.SetLimits(row, m.low, LimitOf(value.toString()));
    } else {
        return false;
    }
    // The whole row, since its colour spans all columns. The parameter hides the method of the
    // same name, hence this->index.
    emit dataChanged(this->index(int(row), 0),
                     this->index(int(row), OverviewWindow::ColumnCount - 1));
    return true;
}

void OverviewTable::Reset() {
    beginResetModel();
    // Old marks are dropped: after a reset the views read every row anyway.
    m_dirty.assign(m_model.Meters().size(), false);
    m_anyDirty = false;
    endResetModel();
}

void OverviewTable::RowChanged(int row) {
    if (row < 0 || size_t(row) >= m_dirty.size())
        return;
    m_dirty[size_t(row)] = true;
    m_anyDirty = true;
    // A running timer is not started again, or steady readings would keep putting the refresh off.
    if (!m_refresh.isActive())
        m_refresh.start();
}

void OverviewTable::Refresh() {
    // Reset may have cleared the marks while the timer was still running.
    if (!m_anyDirty)
        return;
    m_anyDirty = false;
    // The model may have changed its number of meters since the last Reset; only rows known to
    // both are announced.
    const size_t rows = std::min(m_dirty.size(), m_model.Meters().size());
    for (size_t row = 0; row < rows; ++row) {
        if (!m_dirty[row])
            continue;
        m_dirty[row] = false;
        emit dataChanged(index(int(row), 0), index(int(row), OverviewWindow::ColumnCount - 1));
    }
    // Once for the whole batch, after its last row: the window fits its columns on this signal.
    emit refreshed();
}

}  // namespace overview
