// The port watch against the kernel's own notices: a synthetic notice written to a real
// terminal device's uevent file (root only; skipped with the reason elsewhere).
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "serial/PortWatch.h"

class PortWatchTest : public QObject {
    Q_OBJECT

  private slots:
    void aTerminalAddedIsToldAndAChangeIsNot() {
        vantori::PortWatch watch;
        if (!watch.Watching())
            QSKIP("this process hears no device notices (no netlink uevent socket)");
        QFile uevent(QStringLiteral("/sys/class/tty/ttyS0/uevent"));
        if (!uevent.open(QIODevice::WriteOnly))
            QSKIP("/sys/class/tty/ttyS0/uevent cannot be written here (not root, or no ttyS0)");
        QSignalSpy changed(&watch, &vantori::PortWatch::changed);
        // A change of a terminal is no port that came or went.
        QVERIFY(uevent.write("change") > 0);
        uevent.close();
        QVERIFY(!changed.wait(500));
        QVERIFY(uevent.open(QIODevice::WriteOnly));
        QVERIFY(uevent.write("add") > 0);
        uevent.close();
        QVERIFY(changed.wait(3000));
    }
};

QTEST_GUILESS_MAIN(PortWatchTest)
#include "PortWatchTest.moc"
