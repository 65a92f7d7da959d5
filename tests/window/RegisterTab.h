// What the register tab's window tests share: the tab opened, its fields filled, the log's
// last row and the grid's cells read.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "sidewindows/SideWindows.h"
#include "support/Process.h"
#include "transactions/RegisterGrid.h"
#include "transactions/RegisterPanel.h"
#include "transactions/TransactionModel.h"
#include "transactions/TransactionWindow.h"

namespace window_tests {

using transactions::RegisterGrid;
using transactions::RegisterPanel;
using transactions::TransactionModel;
using vantori_app::CVantoriDlg;

// Helpers that drive the register tab through its own widgets and read results back from the
// transaction log model. SimTab starts a simulator, opens a window on its path and leaves the
// register tab current; Fill then sets up a request, which the test sends with the panel's Send. A
// sent request shows up as a new log row, so wait for the row count to grow before reading the
// last one.
inline RegisterPanel& OpenRegisters(CVantoriDlg& dlg) {
    dlg.Side().TransactionsAction()->trigger();
    transactions::TransactionWindow* w = dlg.Side().TransactionsWindow();
    w->Tabs()->setCurrentWidget(w->Registers());
    return *w->Registers();
}

inline void Fill(RegisterPanel& r, int function, const QString& start, const QString& count,
                 const QString& values, bool hex) {
    // findData gives -1 for a function the box does not offer, which leaves nothing selected.
    r.FunctionBox()->setCurrentIndex(r.FunctionBox()->findData(function));
    r.StartEdit()->setText(start);
    r.CountEdit()->setText(count);
    r.ValuesEdit()->setText(values);
    (hex ? r.HexRadio() : r.DecimalRadio())->setChecked(true);
}

inline QString LastFields(CVantoriDlg& dlg) {
    const TransactionModel& m = *dlg.Side().TransactionLogModel();
    // Needs at least one row: with an empty log, -1 cast to size_t becomes a huge index.
    return m.CellText(size_t(m.rowCount() - 1), TransactionModel::Fields);
}

inline QString LastVerdict(CVantoriDlg& dlg) {
    const TransactionModel& m = *dlg.Side().TransactionLogModel();
    return m.CellText(size_t(m.rowCount() - 1), TransactionModel::Verdict);
}

inline int Checked(CVantoriDlg& dlg, int firstId) {
    const auto group = dlg.RadioGroup(firstId);
    for (size_t i = 0; i < group.size(); ++i) {
        if (group[i]->isChecked())
            return int(i);
    }
    // No button in the group is checked.
    return -1;
}

inline QString Cell(const RegisterPanel& r, int row, int column) {
    return r.Grid()->item(row, column)->text();
}

// Writes through the panel's fields what the simulator's registers 1, 3, 4, 5 then hold.
inline void SetSimulatorSettings(CVantoriDlg& dlg, RegisterPanel& r) {
    // The count is relative, so rows already logged do not matter. A failed check returns from
    // this helper only; the calling test runs on.
    const int before = dlg.Side().TransactionLogModel()->rowCount();
    Fill(r, 16, QStringLiteral("1"), {}, QStringLiteral("4"), false);
    QVERIFY(r.Send());
    QTRY_COMPARE(dlg.Side().TransactionLogModel()->rowCount(), before + 1);
    // Register 2 is skipped, hence a second write: 3, 182 and 3 go to registers 3, 4 and 5.
    Fill(r, 16, QStringLiteral("3"), {}, QStringLiteral("3 182 3"), false);
    QVERIFY(r.Send());
    QTRY_COMPARE(dlg.Side().TransactionLogModel()->rowCount(), before + 2);
}

// The window on vantori-sim as a MODBUS-RTU meter at 07 (with `simArgs` besides), the mode and
// the address chosen, the register tab open.
struct SimTab {
    explicit SimTab(const std::vector<std::string>& simArgs = {})
        : sim(WithMeter(simArgs)),
          window(WindowOptions::OnDevice(QString::fromStdString(sim.Path()))),
          registers(Open(window)) {}

    // Declaration order matters: window needs the path of sim, and registers refers into window.
    // Destruction runs in reverse, so the window goes before the simulator.
    vantori::test::SimProcess sim;
    WindowFixture window;
    RegisterPanel& registers;

  private:
    static std::vector<std::string> WithMeter(std::vector<std::string> args) {
        args.insert(args.begin(), {"--protocol", "modbus", "--address", "7"});
        return args;
    }
    static RegisterPanel& Open(WindowFixture& w) {
        w.ChooseMode(2);
        // Must match the address 7 given to the simulator in WithMeter.
        w.dlg->m_editAddress.setText(QStringLiteral("07"));
        return OpenRegisters(*w.dlg);
    }
};

}  // namespace window_tests
