// The side windows (通信记录, 设备发现 and 仪表总览) keep their place and size when a change of
// language words them again, and from one run of the window to the next.
#include <QCheckBox>
#include <QListWidget>
#include <QSettings>
#include <QTest>

#include "WindowFixture.h"
#include "app/WindowMenus.h"
#include "discovery/DiscoveryDialog.h"
#include "overview/OverviewWindow.h"
#include "sidewindows/SideWindows.h"
#include "transactions/TransactionWindow.h"

using vantori::Language;
using window_tests::Port;
using window_tests::WindowFixture;

namespace {

// Holds what each window reported right after it was placed; the tests compare later geometries
// with these values.
struct Places {
    QRect transactions;
    QRect discovery;
    QRect overview;
};

// Asks the fixture anew at each call instead of keeping a pointer, so a check made after a
// language switch looks at the window in use by then.
QWidget* Transactions(WindowFixture& w) {
    return w.dlg->Side().TransactionsWindow();
}
QWidget* Discovery(WindowFixture& w) {
    return w.dlg->Side().DiscoveryWindow();
}
QWidget* Overview(WindowFixture& w) {
    return w.dlg->Side().OverviewWindow();
}

// The windows opened and put somewhere else than where they first show, large enough for
// their layouts in either language (the English texts are the longer).
Places OpenAndPlace(WindowFixture& w) {
    // All three are opened before any is placed, because place() uses the window pointers without
    // a null check.
    w.dlg->Side().TransactionsAction()->trigger();
    w.dlg->Side().DiscoverAction()->trigger();
    w.dlg->Side().OverviewAction()->trigger();
    const auto place = [](QWidget* window, QPoint at) {
        // expandedTo() takes the larger value in each dimension, and the odd margin comes on top:
        // a hint of 800x600 becomes 1170x600, then 1187x611.
        const QSize size = window->minimumSizeHint().expandedTo(QSize(1170, 590)) + QSize(17, 11);
        window->setGeometry(QRect(at, size));
        // Hands back what the window reports, not what was asked for, so a size adjusted by the
        // window itself does not fail the later comparisons.
        return window->geometry();
    };
    // The order follows the members of Places. Each window gets its own corner, so two swapped
    // geometries cannot pass for each other.
    return {place(Transactions(w), QPoint(37, 53)), place(Discovery(w), QPoint(71, 29)),
            place(Overview(w), QPoint(103, 41))};
}

}  // namespace

// Each test builds its own WindowFixture, and Qt Test runs init() and cleanup() around each test
// function.
class SideWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    // Removes the key and everything under it, so no test starts from places stored by an earlier
    // one. It does not run between the two windows of theNextRunOpensThemWhereTheyWere, which
    // needs them kept.
    void init() { QSettings().remove(QStringLiteral("windows")); }
    // Runs even when a failed check has left the test early.
    void cleanup() { QSettings().remove(QStringLiteral("language")); }

    void aLanguageSwitchKeepsTheirPlaceAndSize() {
        WindowFixture w(Port::None);
        const Places placed = OpenAndPlace(w);
        // The corners are checked against the literals first, since everything after this compares
        // with the reported values only.
        QVERIFY(placed.transactions.topLeft() == QPoint(37, 53));
        QVERIFY(placed.discovery.topLeft() == QPoint(71, 29));
        QVERIFY(placed.overview.topLeft() == QPoint(103, 41));
        // Both switches are held against the same starting geometry, so a shift of a few pixels
        // per switch would show.
        for (const Language language : {Language::English, Language::Chinese}) {
            const QWidget* oldTransactions = Transactions(w);
            w.dlg->Menus().LanguageAction(language)->trigger();
            QVERIFY(Transactions(w) == oldTransactions);  // worded again where it stands
            QVERIFY(Transactions(w)->isVisible());
            QVERIFY(Discovery(w)->isVisible());
            // The new title proves that the switch took effect; without it an unchanged geometry
            // would say little.
            QCOMPARE(Transactions(w)->windowTitle(), language == Language::English
                                                         ? QStringLiteral("Transactions")
                                                         : QStringLiteral("通信记录"));
            QCOMPARE(Transactions(w)->geometry(), placed.transactions);
            QCOMPARE(Discovery(w)->geometry(), placed.discovery);
            QVERIFY(Overview(w)->isVisible());
            QCOMPARE(Overview(w)->windowTitle(), language == Language::English
                                                     ? QStringLiteral("Meter overview")
                                                     : QStringLiteral("仪表总览"));
            QCOMPARE(Overview(w)->geometry(), placed.overview);
        }
    }

    // The boxes as the user left them come through a switch, started or not.
    void aLanguageSwitchKeepsTheDiscoveryChoice() {
        WindowFixture w(Port::None);
        w.dlg->Side().DiscoverAction()->trigger();
        discovery::DiscoveryDialog* d = w.dlg->Side().DiscoveryWindow();
        // One entry is cleared in each of the three groups, so losing any one group's state shows
        // in the comparison below.
        d->ModeBox(vantori::InterfaceMode::MODE_RS485)->setChecked(false);
        d->ParityBox(vantori::Parity::Odd)->setChecked(false);
        d->SpeedList()->item(2)->setCheckState(Qt::Unchecked);
        d->FindAllBox()->setChecked(true);
        // Read after the edits, so it also covers the Modbus address range, which this test leaves
        // as the dialog set it.
        const vantori::DiscoveryChoice before = d->Choice();
        w.dlg->Menus().LanguageAction(Language::English)->trigger();
        discovery::DiscoveryDialog* again = w.dlg->Side().DiscoveryWindow();
        QVERIFY(again == d);
        QCOMPARE(again->StartButton()->text(), QStringLiteral("Start"));
        const vantori::DiscoveryChoice after = again->Choice();
        QVERIFY(after.modes == before.modes);
        QVERIFY(after.speeds == before.speeds);
        QVERIFY(after.parities == before.parities);
        // Compared with the literal because the box was ticked above.
        QCOMPARE(after.findAll, true);
        QCOMPARE(after.modbusAddresses.first, before.modbusAddresses.first);
        QCOMPARE(after.modbusAddresses.last, before.modbusAddresses.last);
        w.dlg->Menus().LanguageAction(Language::Chinese)->trigger();
    }

    void theNextRunOpensThemWhereTheyWere() {
        // Declared outside the block so that the geometries outlive the first window.
        Places placed;
        {
            // The block ends the first window's life before the second is built, which stands in
            // for closing and starting again.
            WindowFixture w(Port::None);
            placed = OpenAndPlace(w);
        }
        WindowFixture w(Port::None);
        // Opened but not placed this time: the geometry has to come from what the first window
        // left behind.
        w.dlg->Side().TransactionsAction()->trigger();
        w.dlg->Side().DiscoverAction()->trigger();
        w.dlg->Side().OverviewAction()->trigger();
        QCOMPARE(Transactions(w)->geometry(), placed.transactions);
        QCOMPARE(Discovery(w)->geometry(), placed.discovery);
        QCOMPARE(Overview(w)->geometry(), placed.overview);
    }
};

QTEST_MAIN(SideWindowsTest)
#include "SideWindowsTest.moc"
