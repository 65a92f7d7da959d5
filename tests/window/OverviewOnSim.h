// The overview window opened from a main window connected to real simulated meters, and the
// steps its tests share.
#pragma once

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "overview/OverviewWindow.h"
#include "sidewindows/SideWindows.h"
#include "support/Process.h"

namespace window_tests {

using overview::OverviewWindow;

// Four MODBUS-RTU meters at 1..4 on one line, the third never answering.
inline const std::vector<std::string> kFourWithSilent = {"--protocol", "modbus",   "--address",
                                                         "1-4",        "--silent", "3"};

struct OverviewOnSim {
    explicit OverviewOnSim(const std::vector<std::string>& simArgs = kFourWithSilent)
        : sim(simArgs), panel(WindowOptions::OnDevice(QString::fromStdString(sim.Path()))) {}
    OverviewWindow* Open() {
        panel.dlg->Side().OverviewAction()->trigger();
        return panel.dlg->Side().OverviewWindow();
    }
    vantori::test::SimProcess sim;
    WindowFixture panel;
};

// Adds `addresses` in MODBUS-RTU on `port` (empty: the main port, the box's first item).
inline void AddMeters(OverviewWindow& w, const QString& port, const QString& addresses) {
    if (port.isEmpty())
        w.PortBox()->setCurrentIndex(0);
    else
        w.PortBox()->setEditText(port);
    w.ModeBox()->setCurrentIndex(w.ModeBox()->findText(QStringLiteral("MODBUS-RTU")));
    w.AddressEdit()->setText(addresses);
    w.AddButton()->click();
}

inline QString Cell(const OverviewWindow& w, int row, int col) {
    const QAbstractItemModel* m = w.Table()->model();
    return m->index(row, col).data().toString();
}

// What the row's cell is drawn on: no brush when plain.
inline QBrush Background(const OverviewWindow& w, int row, int col) {
    return w.Table()->model()->index(row, col).data(Qt::BackgroundRole).value<QBrush>();
}

inline int Rows(const OverviewWindow& w) {
    return w.Table()->model()->rowCount();
}

}  // namespace window_tests
