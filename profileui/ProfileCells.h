// The cells of the profile editor's tables: a column is text, a choice from a list (a combo
// box edits it), a count or a register number (a spin box, the register in hexadecimal), or a
// check box. Choices, counts and registers keep their number in Qt::UserRole.
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>
#include <vector>

class QTableWidget;
class QTableWidgetItem;

namespace profileui {

enum class CellKind { Text, Choice, Count, Register, Check };

struct Column {
    QString header;
    CellKind kind = CellKind::Text;
    QStringList choices;   // Choice: the captions, by the number they stand for
    int min = 0, max = 0;  // Count: the spin box's range
};

// Edits each column of a table as its Column says; the editor is named as its column.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    CellDelegate(std::vector<Column> columns, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    const std::vector<Column>& Columns() const { return m_columns; }

  private:
    std::vector<Column> m_columns;
};

// A table with `columns` as its headers and `delegate` as its editor.
void SetUpTable(QTableWidget* table, CellDelegate* delegate);
// Cell (`row`, `column`) set to `value`: the text for Text cells, the number for Choice,
// Count and Register cells, 0 or 1 for Check cells; shown as its column shows it.
void SetCell(QTableWidget* table, const std::vector<Column>& columns, int row, int column,
             const QVariant& value);
// The cell's value as SetCell takes it.
QVariant Cell(const QTableWidget* table, const std::vector<Column>& columns, int row, int column);

}  // namespace profileui
