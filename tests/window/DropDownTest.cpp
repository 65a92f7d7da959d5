// The window's drop-down lists: the port list opens as wide as its longest name and the port
// box's tooltip shows the whole name; the range list keeps to the rows its template gives and
// to the screen.
#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>
#include <memory>
#include <optional>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#include "serial/SerialLine.h"

using vantori_app::CVantoriDlg;

namespace {
const QString kLongPort =
    QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
}

class DropDownTest : public QObject {
    Q_OBJECT
    std::optional<window_tests::WindowFixture> window;

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    void init() {
        vantori::SerialLine::SetPortLister([] {
            return QStringList{QStringLiteral("/dev/ttyS0"), kLongPort};
        });
        window.emplace(window_tests::Port::None);
        QVERIFY(QTest::qWaitForWindowExposed(window->dlg.get()));
    }
    void cleanup() {
        window.reset();
        vantori::SerialLine::SetPortLister([] { return QStringList{}; });
    }

    void portListOpensAsWideAsItsLongestName() {
        QCOMPARE(window->dlg->m_cboPort.findText(kLongPort) >= 0, true);
        window->dlg->m_cboPort.showPopup();
        QAbstractItemView* view = window->dlg->m_cboPort.view();
        QTRY_VERIFY(view->isVisible());
        const int needed = QFontMetrics(view->font()).horizontalAdvance(kLongPort);
        QVERIFY2(view->viewport()->width() >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(view->viewport()->width()).arg(needed)));
        QVERIFY(view->width() > window->dlg->m_cboPort.width());
        window->dlg->m_cboPort.hidePopup();
    }

    void portBoxToolTipIsTheWholeName() {
        window->dlg->m_cboPort.setCurrentIndex(window->dlg->m_cboPort.findText(kLongPort));
        QCOMPARE(window->dlg->m_cboPort.toolTip(), kLongPort);
        window->dlg->m_cboPort.setEditText(QStringLiteral("/dev/pts/3"));
        QCOMPARE(window->dlg->m_cboPort.toolTip(), QStringLiteral("/dev/pts/3"));
    }

    void rangeListKeepsToItsRowsAndTheScreen_data() {
        QTest::addColumn<int>("windowTop");
        QTest::newRow("window at the top") << 0;
        QTest::newRow("range list near the screen's bottom") << 200;
    }
    void rangeListKeepsToItsRowsAndTheScreen() {
        QFETCH(int, windowTop);
        window->dlg->move(0, windowTop);
        QComboBox& range = window->dlg->m_cboRange;
        QCOMPARE(range.count(), 25);
        range.showPopup();
        QAbstractItemView* view = range.view();
        QTRY_VERIFY(view->isVisible());
        QWidget* popup = view->window();
        const int rows = view->viewport()->height() / view->sizeHintForRow(0);
        QVERIFY2(rows <= range.maxVisibleItems(), qPrintable(QString::number(rows)));
        QVERIFY(rows < range.count());
        const QRect screen = range.screen()->availableGeometry();
        QVERIFY2(screen.contains(popup->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(popup->x())
                                                                    .arg(popup->y())
                                                                    .arg(popup->width())
                                                                    .arg(popup->height())));
        range.hidePopup();
    }
};

QTEST_MAIN(DropDownTest)
#include "DropDownTest.moc"
