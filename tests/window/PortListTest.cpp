// The port list follows the adapters while no port is open: read again when the list opens and
// every TIMER_PORT_REFRESH tick; the chosen or typed port stays; each item's tooltip says what
// its device says of itself; nothing is read while a port is open. The system's list comes
// from the lister the tests install (a pseudo-terminal is never listed by the system).
#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <mutex>
#include <optional>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/ControlIds.h"
#include "protocol/TransactionTracker.h"
#include "serial/SerialLine.h"

using vantori::SerialLine;
using Info = vantori::SerialLine::PortInfo;

namespace {

// "The system": what the next reading lists, and how often it was read. The window reads it
// on a worker thread too.
std::mutex g_lock;
QList<Info> g_listed;
int g_reads = 0;

void ListSystemPorts(const QList<Info>& infos) {
    const std::lock_guard lock(g_lock);
    g_listed = infos;
}

void ListSystemPorts(const QStringList& names) {
    QList<Info> infos;
    for (const QString& name : names)
        infos.append(Info{name, {}, {}, {}});
    ListSystemPorts(infos);
}

int Reads() {
    const std::lock_guard lock(g_lock);
    return g_reads;
}

QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

}  // namespace

class PortListTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    void init() {
        ListSystemPorts(QStringList{});
        {
            const std::lock_guard lock(g_lock);
            g_reads = 0;
        }
        SerialLine::SetPortInfoLister([] {
            const std::lock_guard lock(g_lock);
            ++g_reads;
            return g_listed;
        });
    }
    void cleanup() {
        SerialLine::SetPortLister([] { return QStringList{}; });
    }

    void itemsSayWhatTheirDeviceSays() {
        ListSystemPorts(QList<Info>{Info{"ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI"},
                                    Info{"ttyS0", {}, {}, {}}});
        window_tests::WindowFixture w(window_tests::Port::None);
        QComboBox& box = w.dlg->m_cboPort;
        QCOMPARE(Items(box), (QStringList{"ttyS0", "ttyUSB0"}));
        const QString usbTip = "ttyUSB0\n描述：FT232R USB UART\n制造商：FTDI\n序列号：A50285BI";
        QCOMPARE(box.itemData(1, Qt::ToolTipRole).toString(), usbTip);
        QCOMPARE(box.itemData(0, Qt::ToolTipRole).toString(), QStringLiteral("ttyS0"));
        QCOMPARE(box.toolTip(), QStringLiteral("ttyS0"));
        window_tests::Choose(box, 1);
        QCOMPARE(box.toolTip(), usbTip);
        // The details follow the window's language.
        w.dlg->SetLanguage(vantori::Language::English);
        QCOMPARE(box.itemData(1, Qt::ToolTipRole).toString(),
                 QStringLiteral("ttyUSB0\nDescription: FT232R USB UART\nManufacturer: "
                                "FTDI\nSerial number: A50285BI"));
        w.dlg->SetLanguage(vantori::Language::Chinese);
    }

    void refreshKeepsTheChosenPort_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("choice");  // an item to choose, or "typed:NAME"
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("byPopup");  // the list opening, else the timer's tick
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        const QStringList s0{"ttyS0"}, s0usb0{"ttyS0", "ttyUSB0"};
        for (const bool popup : {false, true}) {
            const char* how = popup ? "list opens: " : "tick: ";
            QTest::addRow("%sadapter plugged in appears", how)
                << s0 << "ttyS0" << s0usb0 << popup << s0usb0 << "ttyS0";
            QTest::addRow("%sunchosen adapter unplugged goes", how)
                << s0usb0 << "ttyS0" << s0 << popup << s0 << "ttyS0";
            QTest::addRow("%schosen adapter unplugged stays", how)
                << s0usb0 << "ttyUSB0" << s0 << popup << s0usb0 << "ttyUSB0";
            QTest::addRow("%styped port stays", how)
                << s0 << "typed:/dev/pts/9" << QStringList{"ttyACM0", "ttyS0"} << popup
                << QStringList{"ttyACM0", "ttyS0"} << "/dev/pts/9";
            QTest::addRow("%sempty list takes the new adapter", how)
                << QStringList{} << "" << QStringList{"ttyUSB0"} << popup << QStringList{"ttyUSB0"}
                << "ttyUSB0";
        }
    }
    void refreshKeepsTheChosenPort() {
        QFETCH(QStringList, before);
        QFETCH(QString, choice);
        QFETCH(QStringList, after);
        QFETCH(bool, byPopup);
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        ListSystemPorts(before);
        window_tests::WindowFixture w(window_tests::Port::None);
        QComboBox& box = w.dlg->m_cboPort;
        QCOMPARE(Items(box), before);
        if (choice.startsWith(QLatin1String("typed:"))) {
            box.lineEdit()->selectAll();
            QTest::keyClicks(box.lineEdit(), choice.mid(6));
        } else if (!choice.isEmpty()) {
            window_tests::Choose(box, box.findText(choice));
        }
        ListSystemPorts(after);
        const int reads = Reads();
        if (byPopup) {
            // Read before the list opens: what it shows is the new list at once.
            box.showPopup();
            QCOMPARE(Reads(), reads + 1);
            QTRY_VERIFY(box.view()->isVisible());
            QCOMPARE(box.view()->model()->rowCount(), items.size());
            box.hidePopup();
        } else {
            // The tick's reading runs on a worker and is shown when it is back.
            w.dlg->OnTimer(vantori_app::TIMER_PORT_REFRESH);
            QTRY_VERIFY(Reads() > reads);
            QTRY_COMPARE(Items(box), items);
        }
        QCOMPARE(Items(box), items);
        QCOMPARE(box.currentText(), text);
        QCOMPARE(w.dlg->m_strPortName, text);
        // A refresh is not the user's choice: nothing was asked of anyone.
        QVERIFY(w.boxes.empty());
    }

    void timerTicksEveryTwoSecondsWhileNoPortIsOpen() {
        window_tests::WindowFixture w(window_tests::Port::None);
        QVERIFY(w.dlg->IsTimerRunning(vantori_app::TIMER_PORT_REFRESH));
        QCOMPARE(w.dlg->TimerInterval(vantori_app::TIMER_PORT_REFRESH), 2000);
        // The real timer, not a call: the adapter shows up on its own.
        ListSystemPorts(QStringList{"ttyUSB3"});
        QTRY_COMPARE_WITH_TIMEOUT(Items(w.dlg->m_cboPort), QStringList{"ttyUSB3"}, 5000);
    }

    void nothingIsReadWhileThePortIsOpen() {
        ListSystemPorts(QStringList{"ttyS0"});
        window_tests::WindowFixture w(window_tests::Port::Open);
        QComboBox& box = w.dlg->m_cboPort;
        // The box sorts its items: the device path comes first.
        const QStringList openItems{w.Path(), "ttyS0"};
        QCOMPARE(Items(box), openItems);
        QCOMPARE(box.currentText(), w.Path());
        QVERIFY(w.dlg->m_bPortOpen);
        QVERIFY(!w.dlg->IsTimerRunning(vantori_app::TIMER_PORT_REFRESH));

        ListSystemPorts(QStringList{"ttyS0", "ttyUSB0"});
        const int reads = Reads();
        w.dlg->OnTimer(vantori_app::TIMER_PORT_REFRESH);  // a tick already queued
        box.showPopup();
        QTRY_VERIFY(box.view()->isVisible());
        box.hidePopup();
        QTest::qWait(200);  // a reading, had one started, would be back by now
        QCOMPARE(Reads(), reads);
        QCOMPARE(Items(box), openItems);

        // Closed again: the timer runs, and the next reading brings the new adapter, the
        // pseudo-terminal (--port) still selected.
        w.Click(vantori_app::IDC_OPEN);
        QVERIFY(!w.dlg->m_bPortOpen);
        QVERIFY(w.dlg->IsTimerRunning(vantori_app::TIMER_PORT_REFRESH));
        w.dlg->OnTimer(vantori_app::TIMER_PORT_REFRESH);
        QTRY_COMPARE(Items(box), (QStringList{w.Path(), "ttyS0", "ttyUSB0"}));
        QVERIFY(Reads() > reads);
        QCOMPARE(box.currentText(), w.Path());
    }
};

QTEST_MAIN(PortListTest)
#include "PortListTest.moc"
