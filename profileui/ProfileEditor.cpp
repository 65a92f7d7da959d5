/*
 * Shows a MeterProfile in a form and two tables, and builds a profile back from what they hold.
 * SetProfile fills the widgets and Profile reads them; both pass table cells through the same
 * Column lists, so a value is read the way it was written. Enumerations travel as the index of a
 * choice. Nothing is judged here: a profile with faults is returned as it stands, for the caller
 * to check. SetEditable works on the rows present, so it has to follow SetProfile.
 */
#include "profileui/ProfileEditor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ProfileCells.h"

namespace profileui {

namespace {

// By the enumerators' order in protocol/MeterProfile.h: a choice's index is its value.
QStringList MeaningCaptions() {
    // Both tables use this list, and Profile casts the index straight to FieldMeaning. A caption
    // moved or inserted here without the same change to the enumerators would give fields another
    // meaning.
    return {ProfileEditor::tr("测量值"),     ProfileEditor::tr("小数点代码"),
            ProfileEditor::tr("量程代码"),   ProfileEditor::tr("采样率代码"),
            ProfileEditor::tr("波特率代码"), ProfileEditor::tr("型号"),
            ProfileEditor::tr("其他")};
}

// The columns must stand in the order of the constants, kReply to kFieldUnit, by which rows are
// filled and read; one moved here alone would put values under the wrong header. The reply and
// byte order choices follow their enumerators like the meanings. The ranges bound offset and width
// separately; whether the two fit together is not judged here.
std::vector<Column> VarnoColumns() {
    return {
        {ProfileEditor::tr("应答"),
         CellKind::Choice,
         {ProfileEditor::tr("获取信息 (F4)"), ProfileEditor::tr("扫描数据 (FE)")}},
        {ProfileEditor::tr("名称"), CellKind::Text, {}},
        {ProfileEditor::tr("偏移"), CellKind::Count, {}, 0, int(vantori::kVarnoReplyDataMax)},
        {ProfileEditor::tr("宽度"), CellKind::Count, {}, 1, 8},
        {ProfileEditor::tr("字节序"),
         CellKind::Choice,
         {ProfileEditor::tr("低字节在前"), ProfileEditor::tr("高字节在前")}},
        {ProfileEditor::tr("有符号"), CellKind::Check, {}},
        {ProfileEditor::tr("含义"), CellKind::Choice, MeaningCaptions()},
        {ProfileEditor::tr("单位"), CellKind::Text, {}},
    };
}

// The order must match the constants kRegister to kRegisterUnit, and the choices must match
// RegisterFormat and WordOrder. The formats are not translated: they are the same words a profile
// file uses.
std::vector<Column> RegisterColumns() {
    return {
        {ProfileEditor::tr("寄存器"), CellKind::Register, {}},
        {ProfileEditor::tr("名称"), CellKind::Text, {}},
        {ProfileEditor::tr("格式"),
         CellKind::Choice,
         {QStringLiteral("s16"), QStringLiteral("u16"), QStringLiteral("s32"),
          QStringLiteral("u32"), QStringLiteral("float32"), QStringLiteral("hex")}},
        {ProfileEditor::tr("字序"),
         CellKind::Choice,
         {ProfileEditor::tr("高字在前"), ProfileEditor::tr("低字在前")}},
        {ProfileEditor::tr("含义"), CellKind::Choice, MeaningCaptions()},
        {ProfileEditor::tr("单位"), CellKind::Text, {}},
    };
}

// A table with its label above it and its add and remove buttons beside the label.
QVBoxLayout* TableBox(QTableWidget* table, const QString& label, const QString& name,
                      QPushButton* add, QPushButton* remove) {
    // The label's mnemonic moves the focus to its buddy, the table. The accessible name is passed
    // separately because the label's text carries the mnemonic mark and a colon.
    auto* caption = new QLabel(label);
    caption->setBuddy(table);
    table->setAccessibleName(name);
    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addStretch();
    top->addWidget(add);
    top->addWidget(remove);
    auto* box = new QVBoxLayout;
    box->addLayout(top);
    box->addWidget(table);
    // currentRow is -1 when the table has no current cell, and nothing is removed then. Adding a
    // row differs between the two tables, so the constructor connects that button itself.
    QObject::connect(remove, &QPushButton::clicked, table, [table] {
        if (table->currentRow() >= 0)
            table->removeRow(table->currentRow());
    });
    return box;
}

}  // namespace

ProfileEditor::ProfileEditor(QWidget* parent) : QWidget(parent) {
    m_name = new QLineEdit;
    m_name->setAccessibleName(tr("配置名称"));
    m_pointRule = new QComboBox;
    // In the order of PointRule, as the index is cast to it. With p = 2 the second rule divides by
    // 10^1 = 10 and the third by 10^3 = 1000.
    m_pointRule->addItems(
        {tr("无（按计数显示）"), QStringLiteral("÷10^(p−1)"), QStringLiteral("÷10^(5−p)")});
    m_pointRule->setAccessibleName(tr("小数点规则"));
    m_unit = new QLineEdit;
    m_unit->setAccessibleName(tr("测量值单位"));
    m_unit->setMaxLength(int(vantori::kMaxUnitBytes));
    m_unit->setPlaceholderText(tr("如 V、mA、Ω"));
    auto* form = new QFormLayout;
    form->addRow(tr("名称(&N)："), m_name);
    form->addRow(tr("小数点规则(&P)："), m_pointRule);
    form->addRow(tr("单位(&U)："), m_unit);

    m_varno = new QTableWidget(0, 0);
    m_varno->setObjectName(QStringLiteral("varnoTable"));
    // Kept in a member because its Columns are needed again whenever a cell is written or read.
    m_varnoCells = new CellDelegate(VarnoColumns(), this);
    SetUpTable(m_varno, m_varnoCells);
    auto* addField = new QPushButton(tr("添加字段(&F)"));
    auto* removeField = new QPushButton(tr("删除字段"));
    // The empty braces give a field with VarnoField's own defaults. The new row is the last,
    // rowCount() - 1, and its name cell becomes current, ready to be filled in.
    connect(addField, &QPushButton::clicked, this, [this] {
        AddVarnoRow({});
        m_varno->setCurrentCell(m_varno->rowCount() - 1, kFieldName);
    });

    m_registers = new QTableWidget(0, 0);
    m_registers->setObjectName(QStringLiteral("registerTable"));
    m_registerCells = new CellDelegate(RegisterColumns(), this);
    SetUpTable(m_registers, m_registerCells);
    auto* addRegister = new QPushButton(tr("添加寄存器(&G)"));
    auto* removeRegister = new QPushButton(tr("删除寄存器"));
    connect(addRegister, &QPushButton::clicked, this, [this] {
        AddRegisterRow({});
        m_registers->setCurrentCell(m_registers->rowCount() - 1, kRegisterName);
    });
    // Kept together for SetEditable: these buttons change rows directly, so the tables' edit
    // triggers do not hold them back.
    m_rowButtons = {addField, removeField, addRegister, removeRegister};

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addLayout(
        TableBox(m_varno, tr("VARNO 字段(&V)："), tr("VARNO 字段"), addField, removeField));
    layout->addLayout(
        TableBox(m_registers, tr("寄存器(&R)："), tr("寄存器"), addRegister, removeRegister));
}

// The row count before the insertion is the new row's index: after rows 0 to 2 the count is 3, and
// so is the new row. Enumerations and sizes go in as int, the form that Profile casts back.
void ProfileEditor::AddVarnoRow(const vantori::VarnoField& f) {
    const int row = m_varno->rowCount();
    m_varno->insertRow(row);
    const auto& c = m_varnoCells->Columns();
    SetCell(m_varno, c, row, kReply, int(f.reply));
    SetCell(m_varno, c, row, kFieldName, QString::fromStdString(f.name));
    SetCell(m_varno, c, row, kOffset, int(f.offset));
    SetCell(m_varno, c, row, kWidth, int(f.width));
    SetCell(m_varno, c, row, kOrder, int(f.order));
    SetCell(m_varno, c, row, kSigned, f.isSigned);
    SetCell(m_varno, c, row, kFieldMeaning, int(f.meaning));
    SetCell(m_varno, c, row, kFieldUnit, QString::fromStdString(f.unit));
}

// The register number is stored as a number and merely shown in hexadecimal, so register 0x100 is
// kept as 256 and Profile has no text to parse.
void ProfileEditor::AddRegisterRow(const vantori::RegisterEntry& e) {
    const int row = m_registers->rowCount();
    m_registers->insertRow(row);
    const auto& c = m_registerCells->Columns();
    SetCell(m_registers, c, row, kRegister, int(e.reg));
    SetCell(m_registers, c, row, kRegisterName, QString::fromStdString(e.name));
    SetCell(m_registers, c, row, kFormat, int(e.format));
    SetCell(m_registers, c, row, kWords, int(e.words));
    SetCell(m_registers, c, row, kRegisterMeaning, int(e.meaning));
    SetCell(m_registers, c, row, kRegisterUnit, QString::fromStdString(e.unit));
}

void ProfileEditor::SetProfile(const vantori::MeterProfile& profile) {
    // No widget shows this flag, so it is held here for Profile to give back; otherwise an edited
    // profile would lose its value when saved.
    m_assumed = profile.varnoAssumed;
    m_name->setText(QString::fromStdString(profile.name));
    m_pointRule->setCurrentIndex(int(profile.pointRule));
    m_unit->setText(QString::fromStdString(profile.unit));
    // Drops the former profile's rows but keeps the columns. AddVarnoRow and AddRegisterRow
    // append, so without this the old rows would stay in front of the new ones.
    m_varno->setRowCount(0);
    for (const vantori::VarnoField& field : profile.varno)
        AddVarnoRow(field);
    m_registers->setRowCount(0);
    for (const vantori::RegisterEntry& entry : profile.registers)
        AddRegisterRow(entry);
}

// Builds a new profile at each call and changes nothing, so a caller can compare it with an
// earlier reading to find edits. Units are trimmed and names are not: a unit typed as " V " reads
// as "V" and is no change from it.
vantori::MeterProfile ProfileEditor::Profile() const {
    vantori::MeterProfile p;
    p.name = m_name->text().toStdString();
    p.varnoAssumed = m_assumed;
    p.pointRule = vantori::PointRule(m_pointRule->currentIndex());
    p.unit = m_unit->text().trimmed().toStdString();
    const auto& vc = m_varnoCells->Columns();
    for (int row = 0; row < m_varno->rowCount(); ++row) {
        auto cell = [&](int column) { return Cell(m_varno, vc, row, column); };
        // Initialised by position, so the cells are listed in the order of VarnoField's members,
        // whatever the order of the columns.
        p.varno.push_back({vantori::VarnoReplyKind(cell(kReply).toInt()),
                           cell(kFieldName).toString().toStdString(), size_t(cell(kOffset).toInt()),
                           size_t(cell(kWidth).toInt()), vantori::ByteOrder(cell(kOrder).toInt()),
                           cell(kSigned).toBool(),
                           vantori::FieldMeaning(cell(kFieldMeaning).toInt()),
                           cell(kFieldUnit).toString().trimmed().toStdString()});
    }
    const auto& rc = m_registerCells->Columns();
    for (int row = 0; row < m_registers->rowCount(); ++row) {
        auto cell = [&](int column) { return Cell(m_registers, rc, row, column); };
        // Also by position, in the order of RegisterEntry's members; rows keep the table's order.
        p.registers.push_back({uint16_t(cell(kRegister).toInt()),
                               cell(kRegisterName).toString().toStdString(),
                               vantori::RegisterFormat(cell(kFormat).toInt()),
                               vantori::WordOrder(cell(kWords).toInt()),
                               vantori::FieldMeaning(cell(kRegisterMeaning).toInt()),
                               cell(kRegisterUnit).toString().trimmed().toStdString()});
    }
    return p;
}

// A read-only line edit still lets its text be selected and copied; a combo box has no such state,
// so it is disabled.
void ProfileEditor::SetEditable(bool editable) {
    m_name->setReadOnly(!editable);
    m_pointRule->setEnabled(editable);
    m_unit->setReadOnly(!editable);
    const auto triggers =
        editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers;
    // Without triggers no cell editor opens, yet rows can still be selected and scrolled.
    m_varno->setEditTriggers(triggers);
    m_registers->setEditTriggers(triggers);
    for (QPushButton* button : m_rowButtons)
        button->setEnabled(editable);
    // Check boxes in cells ignore the edit triggers.
    for (int row = 0; row < m_varno->rowCount(); ++row) {
        // item() gives null for a cell that holds no item. Just the checkable bit changes, and the
        // item's other flags stay.
        if (QTableWidgetItem* item = m_varno->item(row, kSigned))
            item->setFlags(editable ? item->flags() | Qt::ItemIsUserCheckable
                                    : item->flags() & ~Qt::ItemIsUserCheckable);
    }
}

}  // namespace profileui
