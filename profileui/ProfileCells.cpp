/*
 * Moves numbers, texts and flags between table cells and the widgets that edit them, guided by a
 * list of Column descriptions. SetCell fills a cell, the delegate edits it through a combo box or
 * spin box, and Cell reads it back. For choices, counts and registers the number under
 * Qt::UserRole is the value and the display text is derived from it by Shown, so both have to be
 * written together. The column list given to SetCell and Cell must describe the table they are
 * given.
 */
#include "ProfileCells.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

namespace profileui {

namespace {

// The caption for a number: 255 in a Register column gives ff, then FF, then 00FF and at last
// 0x00FF, the prefix staying outside the upper-casing so that its x remains small. A choice
// outside the list gives an empty text.
QString Shown(const Column& column, int value) {
    switch (column.kind) {
        case CellKind::Choice:
            return column.choices.value(value);
        case CellKind::Register:
            return QStringLiteral("0x") +
                   QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        default:
            return QString::number(value);
    }
}

}  // namespace

CellDelegate::CellDelegate(std::vector<Column> columns, QObject* parent)
    : QStyledItemDelegate(parent), m_columns(std::move(columns)) {}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const Column& column = m_columns.at(size_t(index.column()));
    QWidget* editor = nullptr;
    switch (column.kind) {
        case CellKind::Choice: {
            auto* combo = new QComboBox(parent);
            combo->addItems(column.choices);
            editor = combo;
            break;
        }
        case CellKind::Count: {
            auto* spin = new QSpinBox(parent);
            spin->setRange(column.min, column.max);
            editor = spin;
            break;
        }
        case CellKind::Register: {
            auto* spin = new QSpinBox(parent);
            spin->setRange(0, 0xFFFF);
            spin->setDisplayIntegerBase(16);
            spin->setPrefix(QStringLiteral("0x"));
            editor = spin;
            break;
        }
        // Text columns land here and get Qt's own editor for the cell's data.
        default:
            editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    if (editor)
        editor->setAccessibleName(column.header);
    return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // Taken from the number, not the caption: a register shown as 0x0010 must reach the spin box
    // as 16.
    const int value = index.data(Qt::UserRole).toInt();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(value);
    else if (auto* spin = qobject_cast<QSpinBox*>(editor))
        spin->setValue(value);
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    const Column& column = m_columns.at(size_t(index.column()));
    int value = 0;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        value = combo->currentIndex();
    else if (auto* spin = qobject_cast<QSpinBox*>(editor))
        value = spin->value();
    else
        return QStyledItemDelegate::setModelData(editor, model, index);
    // Both roles are set, or Cell would return the old number under a new caption, or the new
    // number would stay unseen.
    model->setData(index, value, Qt::UserRole);
    model->setData(index, Shown(column, value), Qt::DisplayRole);
}

void SetUpTable(QTableWidget* table, CellDelegate* delegate) {
    QStringList headers;
    for (const Column& column : delegate->Columns())
        headers << column.header;
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    // The table does not take ownership of the delegate; its QObject parent does.
    table->setItemDelegate(delegate);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void SetCell(QTableWidget* table, const std::vector<Column>& columns, int row, int column,
             const QVariant& value) {
    auto* item = new QTableWidgetItem;
    const Column& c = columns.at(size_t(column));
    switch (c.kind) {
        case CellKind::Text:
            item->setText(value.toString());
            break;
        case CellKind::Check:
            // Without Qt::ItemIsEditable, so a click toggles the box and opens no text editor.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(value.toBool() ? Qt::Checked : Qt::Unchecked);
            break;
        default:
            item->setData(Qt::UserRole, value.toInt());
            item->setText(Shown(c, value.toInt()));
    }
    // The table owns the item from here and deletes the one it replaces.
    table->setItem(row, column, item);
}

QVariant Cell(const QTableWidget* table, const std::vector<Column>& columns, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    // An invalid QVariant, which converts to 0, false or an empty text.
    if (!item)
        return {};
    switch (columns.at(size_t(column)).kind) {
        case CellKind::Text:
            return item->text();
        case CellKind::Check:
            return item->checkState() == Qt::Checked;
        default:
            return item->data(Qt::UserRole).toInt();
    }
}

}  // namespace profileui
