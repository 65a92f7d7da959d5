// The side windows as assistive technology reads them through Qt's accessibility interfaces:
// each is a window named by its title, a label is read as the text it shows (so counters and
// states are heard with their figures), and every box, list and table a user can reach has a
// name; the main window's port box editor as well.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <optional>
#include <vector>

#include "WindowFixture.h"
#include "discovery/DiscoveryDialog.h"
#include "sidewindows/SideWindows.h"
#include "transactions/TransactionWindow.h"

using window_tests::Port;
using window_tests::WindowFixture;

namespace {

QAccessibleInterface* Iface(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}
QString Name(QWidget* w) {
    return Iface(w)->text(QAccessible::Name);
}

// "QLabel 'text'" and the like, for a failure message.
QString Which(QWidget* w) {
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        text = button->text();
    return QStringLiteral("%1 '%2' %3")
        .arg(QLatin1String(w->metaObject()->className()), text, w->objectName());
}

template <class T>
T* Inside(QWidget* w, QWidget* window) {
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (auto* t = qobject_cast<T*>(p))
            return t;
    }
    return nullptr;
}

// A control a user reaches with the keyboard and that needs a name to be told apart: its
// caption gives a button its name, a box, list or table needs one of its own.
bool NeedsName(QWidget* w, QWidget* window) {
    if (qobject_cast<QAbstractItemView*>(w->parentWidget()))
        return false;  // a view's own parts (headers, corner button): read through the view
    if (Inside<QAbstractSpinBox>(w, window))
        return false;  // the spin box's own editor: the spin box is what is read
    if (QComboBox* combo = Inside<QComboBox>(w, window))
        return w == combo->lineEdit();  // its popup list is the combo's, read through it
    return qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
           qobject_cast<QAbstractButton*>(w);
}

}  // namespace

class SideWindowsAccessibilityTest : public QObject {
    Q_OBJECT
    std::optional<WindowFixture> w;
    transactions::TransactionWindow* log = nullptr;
    discovery::DiscoveryDialog* discovery = nullptr;

    std::vector<QWidget*> Windows() const { return {log, discovery}; }

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    // Both side windows open, the log with a request that timed out: the counters show figures.
    void init() {
        QSettings().remove(QStringLiteral("discovery"));
        w.emplace(Port::Open);
        sidewindows::SideWindows& side = w->dlg->Side();
        side.OpenTransactions();
        side.OpenDiscovery();
        log = side.TransactionsWindow();
        discovery = side.DiscoveryWindow();
        w->Click(vantori_app::IDC_GET_INFO);
        QTRY_VERIFY_WITH_TIMEOUT(log->Table()->model()->rowCount() > 0, 5000);
        QTRY_VERIFY(log->CountersLabel()->text().contains(QLatin1Char('1')));
    }
    void cleanup() { w.reset(); }

    void eachIsAWindowNamedByItsTitle() {
        for (QWidget* window : Windows()) {
            QAccessibleInterface* iface = Iface(window);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::Window);
            QCOMPARE(iface->text(QAccessible::Name), window->windowTitle());
        }
    }

    // What a screen reader hears is what a label shows, figures and all.
    void aLabelIsReadAsItShows() {
        for (QWidget* window : Windows()) {
            for (QLabel* label : window->findChildren<QLabel*>())
                QCOMPARE(Name(label), QString(label->text()).remove(u'&'));
        }
    }

    void everyBoxListAndTableHasAName() {
        for (QWidget* window : Windows()) {
            for (QWidget* child : window->findChildren<QWidget*>()) {
                if (NeedsName(child, window))
                    QVERIFY2(!Name(child).trimmed().isEmpty(), qPrintable(Which(child)));
            }
        }
        QCOMPARE(Iface(log->Table())->role(), QAccessible::Table);
        QCOMPARE(Name(log->Table()), QStringLiteral("通信记录表"));
        QCOMPARE(Name(discovery->FindsTable()), QStringLiteral("应答的设备"));
    }

    // The port box takes typed device paths: its editor is named by the box's label (the box
    // itself is read by the device it holds).
    void thePortBoxEditorIsNamed() {
        QLineEdit* editor = w->dlg->m_cboPort.lineEdit();
        QVERIFY(editor);
        const auto* label = qobject_cast<QLabel*>(w->dlg->GetDlgItem(vantori_app::IDC_PORT_LABEL));
        QVERIFY(label && !label->text().isEmpty());
        QCOMPARE(Name(editor), QString(label->text()).remove(u'&'));
    }
};

QTEST_MAIN(SideWindowsAccessibilityTest)
#include "SideWindowsAccessibilityTest.moc"
