// The editor of one meter profile: its name, its point rule, its measurement's unit, a table of its
// VARNO fields and a table of its registers, rows added and removed with buttons. It holds what the
// user typed; whether that is a good profile is for ProfileFault to say.
#pragma once

#include <QList>
#include <QWidget>

#include "protocol/MeterProfile.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace profileui {

class CellDelegate;

class ProfileEditor : public QWidget {
    Q_OBJECT
  public:
    explicit ProfileEditor(QWidget* parent);

    // Shows `profile` for editing.
    void SetProfile(const vantori::MeterProfile& profile);
    // The profile as the controls state it (varnoAssumed as the profile shown last had it).
    vantori::MeterProfile Profile() const;
    // Whether the user may change anything (the built-in profile is only shown).
    void SetEditable(bool editable);

    QLineEdit* NameBox() const { return m_name; }
    QComboBox* PointRuleBox() const { return m_pointRule; }
    QLineEdit* UnitBox() const { return m_unit; }
    QTableWidget* VarnoTable() const { return m_varno; }
    QTableWidget* RegisterTable() const { return m_registers; }

    // The table columns, in order.
    enum VarnoColumn {
        kReply,
        kFieldName,
        kOffset,
        kWidth,
        kOrder,
        kSigned,
        kFieldMeaning,
        kFieldUnit
    };
    enum RegisterColumn {
        kRegister,
        kRegisterName,
        kFormat,
        kWords,
        kRegisterMeaning,
        kRegisterUnit
    };

  private:
    void AddVarnoRow(const vantori::VarnoField& field);
    void AddRegisterRow(const vantori::RegisterEntry& entry);

    bool m_assumed = false;
    QLineEdit* m_name;
    QComboBox* m_pointRule;
    QLineEdit* m_unit;
    QTableWidget* m_varno;
    QTableWidget* m_registers;
    CellDelegate* m_varnoCells;
    CellDelegate* m_registerCells;
    QList<QPushButton*> m_rowButtons;
};

}  // namespace profileui
