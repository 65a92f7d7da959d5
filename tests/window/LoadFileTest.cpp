// Loading a file into the send box through the real window: what is not a regular file (a
// named pipe, a device, a folder) is refused at once, never waited on, a file whose size
// shows only while it is read is refused without a made-up size, and a regular file is read
// away from the window's thread, the window running on meanwhile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include "WindowFixture.h"
#include "keeping/DataKeeper.h"
#include "support/LateFifoWriter.h"

using namespace window_tests;
using keeping::DataKeeper;
using vantori::test::LateFifoWriter;

namespace {

void Trigger(WindowFixture& w, const QString& path) {
    w.files.Answer(path);
    w.dlg->Keeping().LoadFileAction()->trigger();
}

}  // namespace

class LoadFileTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }

    void whatIsNotARegularFileIsRefusedAtOnce_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe written late") << "fifo";
        QTest::newRow("endless character device") << "/dev/zero";
        QTest::newRow("folder") << "folder";
    }
    void whatIsNotARegularFileIsRefusedAtOnce() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = kind;
        if (kind == QLatin1String("fifo")) {
            path = dir.filePath(QStringLiteral("pipe"));
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            path = dir.path();
        }
        WindowFixture w(Port::Listed);
        w.SetSendText(QStringLiteral("kept"));
        const LateFifoWriter writer(QFile::encodeName(path).toStdString(), 1500ms);
        Trigger(w, path);
        QTRY_COMPARE(w.boxes.size(), size_t{1});
        // Refused before anybody wrote to the pipe: the read never waited for a writer.
        QVERIFY(!writer.Wrote());
        const QString text = w.boxes[0].text;
        QVERIFY2(text.contains(path) && text.contains(QStringLiteral("普通文件")),
                 qPrintable(text));
        // A device has no size: none is told.
        QVERIFY2(!text.contains(QString::number(DataKeeper::kMaxLoadBytes + 1)), qPrintable(text));
        QCOMPARE(w.boxes[0].icon, dialogkit::MbIcon::Warning);
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("kept"));
        QVERIFY(!w.dlg->Keeping().Loading());
        QVERIFY(w.dlg->Keeping().LoadFileAction()->isEnabled());
        // The window goes on: its events run and a regular file loads.
        const QString regular = dir.filePath(QStringLiteral("after.txt"));
        QFile file(regular);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x12\x34", 2);
        file.close();
        Trigger(w, regular);
        QTRY_COMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("12 34 "));
        QCOMPARE(w.boxes.size(), size_t{1});
    }

    // A file that tells no size (a kernel's text file) is found too long only by reading it.
    void aFileFoundTooLongWhileReadIsRefusedWithoutASize() {
        const QString path = QStringLiteral("/proc/kallsyms");
        QFile probe(path);
        if (!QFileInfo(path).isFile() || QFileInfo(path).size() != 0 ||
            !probe.open(QIODevice::ReadOnly) ||
            probe.read(DataKeeper::kMaxLoadBytes + 1).size() <= DataKeeper::kMaxLoadBytes)
            QSKIP("no readable file of unknown size over the limit here");
        WindowFixture w(Port::Listed);
        w.SetSendText(QStringLiteral("kept"));
        Trigger(w, path);
        QTRY_COMPARE(w.boxes.size(), size_t{1});
        const QString text = w.boxes[0].text;
        QVERIFY2(text.contains(path) && text.contains(QString::number(DataKeeper::kMaxLoadBytes)),
                 qPrintable(text));
        QVERIFY2(!text.contains(QString::number(DataKeeper::kMaxLoadBytes + 1)), qPrintable(text));
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("kept"));
        QTRY_VERIFY(w.dlg->Keeping().LoadFileAction()->isEnabled());
    }

    void aRegularFileIsReadWhileTheWindowRuns() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("frame.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(DataKeeper::kMaxLoadBytes, 'A'));
        file.close();
        WindowFixture w(Port::Listed);
        w.SetSendText(QStringLiteral("kept"));
        Trigger(w, path);
        // The bytes come back through the window's events: nothing has changed yet, and a
        // second load waits for the first without asking for a file.
        QVERIFY(w.dlg->Keeping().Loading());
        QVERIFY(!w.dlg->Keeping().LoadFileAction()->isEnabled());
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("kept"));
        const size_t asked = w.files.requests.size();
        w.dlg->Keeping().LoadFile();
        QCOMPARE(w.files.requests.size(), asked);
        QTRY_VERIFY(!w.dlg->Keeping().Loading());
        QCOMPARE(w.dlg->m_editSend.toPlainText().size(), 3 * DataKeeper::kMaxLoadBytes);
        QVERIFY(w.dlg->Keeping().LoadFileAction()->isEnabled());
        QVERIFY(w.boxes.empty());

        // The window may close while a file is read: the bytes go nowhere.
        Trigger(w, path);
        QVERIFY(w.dlg->Keeping().Loading());
        w.dlg.reset();
        QTest::qWait(100);
    }
};

QTEST_MAIN(LoadFileTest)
#include "LoadFileTest.moc"
