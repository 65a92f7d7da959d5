/*
 * Shows a range of registers for one or more meters as a table, one row per register and meter,
 * and turns edited values into write requests. SetRange builds the rows, SetWords and MarkFailed
 * record what a read brought, and ShowValues redraws the cells from those records and the chosen
 * formats. The vectors of words, failures and default-format flags are indexed by row and must
 * match the row count. m_filling is set while the code itself fills cells, so that ValueEdited
 * reacts to the user alone.
 */
#include "transactions/RegisterGrid.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>

#include "protocol/Address.h"
#include "protocol/ModbusRtu.h"
#include "protocol/RegisterRequest.h"

namespace transactions {

namespace {

bool TwoWords(vantori::RegisterFormat f) {
    return f == vantori::RegisterFormat::S32 || f == vantori::RegisterFormat::U32 ||
           f == vantori::RegisterFormat::Float32;
}

QString Hex4(uint32_t word) {
    return QStringLiteral("%1").arg(word, 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// A position in this list is what the format boxes hold as their index, and ChoiceLabels and
// DefaultFormat count on the same order: an entry moved here must move there too. For one-word
// formats the word order has no effect on the choice.
const std::vector<RegisterGrid::Choice>& RegisterGrid::Choices() {
    using F = vantori::RegisterFormat;
    using W = vantori::WordOrder;
    static const std::vector<Choice> choices = {
        {F::S16, W::HighFirst}, {F::U16, W::HighFirst},     {F::Hex, W::HighFirst},
        {F::S32, W::HighFirst}, {F::S32, W::LowFirst},      {F::U32, W::HighFirst},
        {F::U32, W::LowFirst},  {F::Float32, W::HighFirst}, {F::Float32, W::LowFirst},
    };
    return choices;
}

RegisterGrid::RegisterGrid(QWidget* parent) : QTableWidget(0, ColumnCount, parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    m_copy = new QAction(this);
    m_copy->setShortcut(QKeySequence::Copy);
    // The shortcut works while the grid itself has the focus, so an open cell editor keeps the
    // copy key for its own text.
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    addAction(m_copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_copy, &QAction::triggered, this, &RegisterGrid::CopySelection);
    // This signal also comes when the code sets a cell's text, not just after typing; m_filling
    // tells the two apart.
    connect(this, &QTableWidget::itemChanged, this, &RegisterGrid::ValueEdited);
    Retranslate();
}

QStringList RegisterGrid::ChoiceLabels() {
    // In the order of Choices().
    return {tr("有符号 s16"),   tr("无符号 u16"),       tr("十六进制"),
            tr("s32 高字在前"), tr("s32 低字在前"),     tr("u32 高字在前"),
            tr("u32 低字在前"), tr("float32 高字在前"), tr("float32 低字在前")};
}

void RegisterGrid::Retranslate() {
    setAccessibleName(tr("寄存器表格"));
    setHorizontalHeaderLabels(
        {tr("地址"), tr("寄存器"), tr("名称"), tr("原始值"), tr("格式"), tr("值")});
    m_copy->setText(tr("复制"));
    const QStringList labels = ChoiceLabels();
    // Only the labels of the boxes change, not their index, so the chosen formats survive a change
    // of language.
    for (int row = 0; row < rowCount(); ++row) {
        QComboBox* box = FormatBox(row);
        box->setAccessibleName(tr("格式"));
        for (int i = 0; i < box->count() && i < labels.size(); ++i)
            box->setItemText(i, labels[i]);
    }
    ShowValues();
}

void RegisterGrid::SetRange(uint8_t function, uint16_t start, uint16_t count,
                            const std::vector<uint8_t>& addresses,
                            const vantori::MeterProfile& profile) {
    // The same range again keeps the words read and the formats chosen. Any difference discards
    // both and builds the table anew.
    if (function == m_function && start == m_start && count == m_count &&
        addresses == m_addresses && m_profile == profile)
        return;
    m_function = function;
    m_start = start;
    m_count = count;
    m_addresses = addresses;
    m_profile = profile;
    // Rows run meter by meter: with 10 registers and 2 meters there are 20, and row 13 is the
    // second meter's fourth register. A count of 0 gives no rows, so the divisions by count below
    // are never reached.
    const int rows = int(count) * int(addresses.size());
    m_words.assign(size_t(rows), std::nullopt);
    m_defaultFormat.assign(size_t(rows), false);
    m_failed.assign(size_t(rows), {});
    m_filling = true;
    // Going through 0 rows removes the old cells and format boxes, so none from the previous range
    // remains in a row that is reused.
    setRowCount(0);
    setRowCount(rows);
    const QStringList labels = ChoiceLabels();
    const auto fixed = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        return item;
    };
    for (int row = 0; row < rows; ++row) {
        const uint8_t address = addresses[size_t(row / count)];
        // Computed in 32 bits: one past register 0xFFFF is 0x10000 and does not wrap round to
        // register 0, whose name it would then take.
        const uint32_t reg = uint32_t(start) + uint32_t(row % count);
        // The profile's map names holding registers; input registers are another table.
        const vantori::RegisterEntry* entry = nullptr;
        // The search runs to the end, so of two entries for one register the later one counts.
        for (const vantori::RegisterEntry& e : profile.registers) {
            if (e.reg == reg && function == vantori::kModbusReadHolding)
                entry = &e;
        }
        setItem(row, Address,
                fixed(QString::fromStdString(
                    vantori::FormatDeviceAddress(vantori::InterfaceMode::MODE_MODBUS, address))));
        setItem(row, Register, fixed(RegisterText(reg)));
        // The unit beside the name: the value cell holds only the number a write takes.
        QString name = entry ? QString::fromStdString(entry->name) : QString();
        if (entry) {
            // A measurement without a unit of its own takes the profile's. Other fields without
            // one show no unit.
            const std::string& unit =
                entry->unit.empty() && entry->meaning == vantori::FieldMeaning::Measurement
                    ? profile.unit
                    : entry->unit;
            if (!unit.empty())
                name += QStringLiteral(" (%1)").arg(QString::fromStdString(unit));
        }
        setItem(row, Name, fixed(name));
        setItem(row, Raw, fixed(QString()));
        setItem(row, Value, new QTableWidgetItem);
        auto* box = new QComboBox;
        box->setAccessibleName(tr("格式"));
        box->addItems(labels);
        int chosen = DefaultFormat();
        // A row the profile does not describe follows the number base in SetHexBase until a format
        // is picked for it.
        m_defaultFormat[size_t(row)] = entry == nullptr;
        for (size_t i = 0; entry && i < Choices().size(); ++i) {
            const Choice& c = Choices()[i];
            // Word order is compared for two-word formats only. A u16 entry stated as low word
            // first still finds the single u16 choice; otherwise it would fall back to the
            // default.
            if (c.format == entry->format && (!TwoWords(c.format) || c.order == entry->words))
                chosen = int(i);
        }
        // Set before the signals are connected: ShowValues goes through every row, and those
        // further down have no cells yet.
        box->setCurrentIndex(chosen);
        // The activated signal comes from the user's choice, not from setCurrentIndex, so a format
        // set by SetHexBase leaves the row marked as default. The index signal below comes in both
        // cases and redraws the values.
        connect(box, &QComboBox::activated, this,
                [this, row] { m_defaultFormat[size_t(row)] = false; });
        connect(box, &QComboBox::currentIndexChanged, this, &RegisterGrid::ShowValues);
        setCellWidget(row, Format, box);
    }
    m_filling = false;
    ShowValues();
}

// The reverse of the row layout in SetRange, or -1 outside the table. With meters 1 and 5, start
// 100 and count 10, register 103 of meter 5 is row 1 * 10 + 3 = 13. The upper bound is computed in
// 32 bits, so a range ending at 0xFFFF works.
int RegisterGrid::RowOf(uint8_t address, uint32_t reg) const {
    const auto at = std::find(m_addresses.begin(), m_addresses.end(), address);
    if (at == m_addresses.end() || reg < m_start || reg >= uint32_t(m_start) + m_count)
        return -1;
    return int(size_t(at - m_addresses.begin()) * m_count + (reg - m_start));
}

void RegisterGrid::SetWords(uint8_t address, uint8_t function, uint16_t start,
                            const std::vector<uint16_t>& words) {
    if (function != m_function)
        return;
    // A reply may cover the range only in part: registers outside it are passed over and the
    // others taken. Fresh words also lift the failure mark of their row.
    for (size_t i = 0; i < words.size(); ++i) {
        const int row = RowOf(address, uint32_t(start) + uint32_t(i));
        if (row < 0)
            continue;
        m_words[size_t(row)] = words[i];
        m_failed[size_t(row)] = {};
    }
    ShowValues();
}

void RegisterGrid::MarkFailed(uint8_t address, uint8_t function, uint16_t start, uint16_t count,
                              std::function<QString()> why) {
    if (function != m_function)
        return;
    // The words read earlier stay in place. The reason is kept as a function for each row, so the
    // tip can be shown again in another language.
    for (uint32_t i = 0; i < count; ++i) {
        const int row = RowOf(address, uint32_t(start) + i);
        if (row >= 0)
            m_failed[size_t(row)] = why;
    }
    ShowValues();
}

int RegisterGrid::DefaultFormat() const {
    return m_hexBase ? 2 : 1;  // hex or u16, as Choices() lists them
}

QString RegisterGrid::RegisterText(uint32_t reg) const {
    return m_hexBase ? Hex4(reg) : QString::number(reg);
}

// Rows whose format was picked or comes from the profile keep it; the register column changes in
// every row, register 40 reading "40" or "0028".
void RegisterGrid::SetHexBase(bool hex) {
    m_hexBase = hex;
    for (int row = 0; row < rowCount(); ++row) {
        if (m_defaultFormat[size_t(row)])
            FormatBox(row)->setCurrentIndex(DefaultFormat());
    }
    ShowRegisters();
}

void RegisterGrid::ShowRegisters() {
    m_filling = true;
    for (int row = 0; row < rowCount(); ++row)
        item(row, Register)->setText(RegisterText(uint32_t(m_start) + uint32_t(row % m_count)));
    m_filling = false;
}

QComboBox* RegisterGrid::FormatBox(int row) const {
    return qobject_cast<QComboBox*>(cellWidget(row, Format));
}

// The row counts as chosen from here on, so SetHexBase no longer changes its format.
void RegisterGrid::SetFormat(int row, int format) {
    if (QComboBox* box = FormatBox(row)) {
        m_defaultFormat[size_t(row)] = false;
        box->setCurrentIndex(format);
    }
}

void RegisterGrid::ShowValues() {
    m_filling = true;
    for (int row = 0; row < rowCount(); ++row) {
        const std::optional<uint16_t> word = m_words[size_t(row)];
        item(row, Raw)->setText(word ? Hex4(*word) : QString());
        const Choice& c = Choices()[size_t(FormatBox(row)->currentIndex())];
        std::vector<uint16_t> words;
        const int need = TwoWords(c.format) ? 2 : 1;
        // A 32-bit value takes the next register of the same meter.
        const int left = int(m_count) - row % int(m_count);
        // The limit keeps a value within its meter. With a count of 10, row 19 has one register
        // left, so a 32-bit format there gets one word and not one from beyond the meter's rows.
        // Words not yet read are left out too, and the text stays empty if no value results.
        for (int i = 0; i < need && i < left; ++i) {
            if (const auto w = m_words[size_t(row + i)])
                words.push_back(*w);
        }
        QString text;
        // Nine significant digits are enough to tell any two float32 values apart. Whole numbers
        // go through 64 bits, since a u32 can reach 4294967295, more than a 32-bit int holds.
        if (const auto value = vantori::RegisterValue(words, c.format, c.order)) {
            if (c.format == vantori::RegisterFormat::Hex)
                text = QStringLiteral("0x") + Hex4(uint32_t(*value));
            else if (c.format == vantori::RegisterFormat::Float32)
                text = QString::number(*value, 'g', 9);
            else
                text = QString::number(qint64(*value));
        }
        item(row, Value)->setText(text);
        // A failed read leaves the words of the one before: shown, but not as current.
        // A row never read has nothing to mark: the tab's message says what failed.
        const bool old = m_failed[size_t(row)] && word;
        const QString tip =
            old ? tr("上次读取失败（%1）：显示的是此前读到的值").arg(m_failed[size_t(row)]())
                : QString();
        // Set in both cases, so that a row read again loses the tip and the pale colour of its
        // failure.
        for (const int column : {Raw, Value}) {
            item(row, column)->setToolTip(tip);
            item(row, column)->setForeground(old ? palette().placeholderText() : palette().text());
        }
    }
    m_filling = false;
}

void RegisterGrid::ValueEdited(QTableWidgetItem* edited) {
    if (m_filling || edited->column() != Value)
        return;
    const int row = edited->row();
    const Choice& c = Choices()[size_t(FormatBox(row)->currentIndex())];
    // Taken before ShowValues below, which overwrites the cell with the value last read.
    const QString text = edited->text().trimmed();
    const uint8_t address = m_addresses[size_t(row / m_count)];
    const uint32_t reg = uint32_t(m_start) + uint32_t(row % m_count);
    std::optional<double> value;
    // In a hex row the text is read as hex, so "10" means 16. The other formats take a decimal
    // number with a point, whatever the system's language: "12,5" is refused.
    if (c.format == vantori::RegisterFormat::Hex) {
        if (const auto n =
                vantori::ParseRegisterNumber(text.toStdString(), vantori::RegisterRadix::Hex))
            value = *n;
    } else {
        bool ok = false;
        const double n = text.toDouble(&ok);
        if (ok)
            value = n;
    }
    std::optional<std::vector<uint16_t>> words;
    if (value)
        words = vantori::RegisterWords(*value, c.format, c.order);
    const int format = FormatBox(row)->currentIndex();
    ShowValues();  // the cell shows what was read until a read shows the write
    // The last register is 0xFFFF. A two-word value at 0xFFFE just fits, as the sum is 0x10000; at
    // 0xFFFF it would be 0x10001 and is refused. Text that is no number, or a value that gives no
    // words in the format, ends here too.
    if (!words || reg + words->size() > 0x10000) {
        emit writeRefused(text, format, uint16_t(reg));
        return;
    }
    // m_words is not touched: the new value appears once SetWords brings it from a read.
    emit writeRequested(address, uint16_t(reg), *words);
}

QString RegisterGrid::SelectedText() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // With nothing selected the whole table is taken; an empty table gives just the header line.
    if (rows.isEmpty()) {
        for (int row = 0; row < rowCount(); ++row)
            rows.append(row);
    }
    // The selection need not come in table order, so the rows are sorted to be copied from top to
    // bottom.
    std::sort(rows.begin(), rows.end());
    QStringList headers;
    for (int column = 0; column < ColumnCount; ++column)
        headers.append(horizontalHeaderItem(column)->text());
    QString text = headers.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const int row : rows) {
        QStringList cells;
        // The format column has a box in place of an item, so its text comes from there; item()
        // would return null.
        for (int column = 0; column < ColumnCount; ++column)
            cells.append(column == Format ? FormatBox(row)->currentText()
                                          : item(row, column)->text());
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

void RegisterGrid::CopySelection() const {
    QApplication::clipboard()->setText(SelectedText());
}

}  // namespace transactions
