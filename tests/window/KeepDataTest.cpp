// Keeping data through the real window on a pseudo-terminal: saving what was received, loading
// a file into the send box, timestamps at line starts, continuous capture, sent frames in the
// receive box, and the notice of hexadecimal send text that was not read. File dialogs and
// message boxes are answered by the test.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "WindowFixture.h"
#include "app/WindowMenus.h"
#include "keeping/DataKeeper.h"
#include "protocol/HexText.h"
#include "support/FileBytes.h"
#include "support/SmallFilesystem.h"

using namespace window_tests;
using vantori_app::IDC_CLEAR_DISPLAY;
using vantori_app::IDC_LOAD_FILE;
using vantori_app::IDC_SAVE_DATA;

namespace {

// A click toggles the box, so this may be called once per window: a second call would bring the
// hexadecimal display back.
void TextDisplay(WindowFixture& w) {
    Click(w.dlg->m_chkHexDisplay);  // starts checked
}
// Tests that compare the whole receive box call this first, so that the break after a quiet line
// adds no line ends of its own to the text.
void NoLineEnds(WindowFixture& w) {
    Click(w.dlg->m_chkNewline);  // starts checked
}
// Toggles like the two above. The tests call it before they fill or load the send box, since text
// already there keeps its form.
void TextSend(WindowFixture& w) {
    Click(w.dlg->m_chkHexSend);  // starts checked; unchecking converts nothing
}

using vantori::test::Random;
using vantori::test::ReadAll;

// WriteOnly truncates, so a second call with less data leaves nothing of the longer file before
// it. The file is flushed and closed when `f` goes out of scope, so the window under test finds
// the bytes in place. A failed check returns from this helper alone: the test is marked as failed,
// but its caller runs on.
void Write(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

// The expected text for a hexadecimal box: two digits and a space for each byte, the last one
// included, so 01 03 gives "01 03 " and n bytes give 3 * n characters.
QString HexOf(const QByteArray& bytes) {
    const std::string text = vantori::FormatByteList(Vector(bytes));
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Receives `bytes` in pieces the pty passes whole.
bool ReceiveInPieces(WindowFixture& w, const QByteArray& bytes, qsizetype piece = 4096) {
    // mid() cuts the last piece short where the size is no multiple of `piece`: 5000 bytes go as
    // 4096 and 904. The first piece that does not arrive ends the loop, and the caller's QVERIFY
    // reports it.
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        if (!w.Receive(bytes.mid(at, piece)))
            return false;
    }
    return true;
}

// A load reads its file on a worker thread: true once the bytes are in and handled.
bool Loaded(WindowFixture& w) {
    // Waiting here runs the event loop, which the window needs to take over the worker's result.
    // If no load is running, as after a refusal on the spot, this is true at once.
    return QTest::qWaitFor([&] { return !w.dlg->Keeping().Loading(); }, 5000);
}

// Compares pointers and not texts: the context menu has to hold the window's own action, so that
// its state and its effect are shared with the main menu. Gives null if the entry is not there,
// which callers check before they trigger it.
QAction* ContextEntry(QMenu& menu, QAction* wanted) {
    for (QAction* a : menu.actions()) {
        if (a == wanted)
            return a;
    }
    return nullptr;
}

// One stamped line taken apart: the time inside the brackets, and what follows the bracket and its
// space.
struct Stamped {
    QTime time;
    QString rest;
};
// The receive box's lines that start with a timestamp.
std::vector<Stamped> StampedLines(const QString& text) {
    // "[12:34:56.789] a1" gives the captures "12:34:56.789" and "a1". The expression is static so
    // that it is compiled once.
    static const QRegularExpression form(QStringLiteral(R"(^\[(\d\d:\d\d:\d\d\.\d{3})\] (.*)$)"));
    std::vector<Stamped> lines;
    for (const QString& line : text.split(u'\n')) {
        const auto m = form.match(line);
        // A line without a stamp is dropped silently, so callers must check the number of lines as
        // well as their contents.
        if (m.hasMatch())
            lines.push_back({QTime::fromString(m.captured(1), u"HH:mm:ss.zzz"), m.captured(2)});
    }
    return lines;
}

}  // namespace

// Each test builds its own window and queues the answers to file dialogs in `w.files` before it
// triggers the action that asks. Dialogs that were opened are then found in `w.files.requests`,
// and message boxes in `w.boxes`, so an empty `w.boxes` at the end proves that nothing was
// reported to the user.
class KeepDataTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }
    // Qt Test calls this before each test and each data row. The window remembers menu choices in
    // its settings, so without the clearing a test that turns timestamps on would change the
    // defaults the next ones rely on.
    void init() { QSettings().clear(); }

    // ---- saving ----

    void savesTheShownTextFromLabelMenuAndContextMenu() {
        QTemporaryDir dir;
        WindowFixture w;
        NoLineEnds(w);
        TextDisplay(w);
        // The last three bytes are the UTF-8 form of one character, and the CR LF pair must show
        // as a single line end.
        QVERIFY(w.Receive(QByteArray("temp 21.5\r\n\xE6\xB5\x8B")));
        const QString shown = w.dlg->m_editReceive.text();
        QCOMPARE(shown, QStringLiteral("temp 21.5\n测"));
        const QString viaLabel = dir.filePath(QStringLiteral("label.txt"));
        const QString viaMenu = dir.filePath(QStringLiteral("menu.txt"));
        const QString viaContext = dir.filePath(QStringLiteral("context.txt"));
        // The answers are used up in the order they are queued, so they must stand in the order of
        // the three ways of saving below: label, menu, context menu.
        w.files.Answer(viaLabel);
        w.files.Answer(viaMenu);
        w.files.Answer(viaContext);
        QTest::mouseClick(w.dlg->GetDlgItem(IDC_SAVE_DATA), Qt::LeftButton);
        QCOMPARE(w.dlg->Keeping().SaveDataAction()->shortcut(), QKeySequence(QKeySequence::Save));
        w.dlg->Keeping().SaveDataAction()->trigger();
        // The test owns the menu. It is declared after the window and therefore destroyed before
        // it, while the window's actions that it lists are still alive.
        std::unique_ptr<QMenu> menu(w.dlg->CreateReceiveContextMenu());
        QAction* save = ContextEntry(*menu, w.dlg->Keeping().SaveDataAction());
        QVERIFY(save);
        save->trigger();
        QCOMPARE(w.files.requests.size(), size_t{3});
        for (const QString& path : {viaLabel, viaMenu, viaContext})
            QCOMPARE(ReadAll(path), shown.toUtf8());
        QVERIFY(w.boxes.empty());
        // A child without a cursor of its own shows its parent's, so both are checked: the hand
        // must belong to the label and not to the whole window.
        QCOMPARE(w.dlg->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(w.dlg->GetDlgItem(IDC_SAVE_DATA)->cursor().shape(), Qt::PointingHandCursor);
    }

    void savesTheRawBytesSinceTheLastClear() {
        QTemporaryDir dir;
        WindowFixture w;
        // These bytes are there to be cleared: the comparison with the saved file fails if any of
        // them survives.
        QVERIFY(w.Receive(QByteArray("before clear")));
        QTest::mouseClick(w.dlg->GetDlgItem(IDC_CLEAR_DISPLAY), Qt::LeftButton);
        const QByteArray data = Random(10000, 3);
        QVERIFY(ReceiveInPieces(w, data, 1000));
        // Paused display: the bytes are kept all the same.
        Click(w.dlg->m_chkPause);
        // The length is given because the data starts with a zero byte, at which a plain string
        // constructor would stop and yield nothing.
        QVERIFY(w.Receive(QByteArray("\0\xFF", 2)));
        const QString path = dir.filePath(QStringLiteral("raw.bin"));
        // The second argument picks the file filter by its index. In the save dialog 1 stands for
        // the raw bytes, and leaving it out saves the shown text; in the capture dialog further
        // down 0 is raw and 1 is the log.
        w.files.Answer(path, 1);
        w.dlg->Keeping().SaveDataAction()->trigger();
        QCOMPARE(ReadAll(path), data + QByteArray("\0\xFF", 2));
        // The raw filter's label must not speak of discarded bytes here, because the whole 10002
        // received since the clear are still held.
        QVERIFY(!w.files.requests[0].filters.value(1).contains(QStringLiteral("丢弃")));
    }

    void saveErrorsNameThePathAndTheReason_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder as target") << "folder";
        // Tests may run as root, whom a read-only folder does not stop: a folder that cannot
        // be one, because a regular file holds its place, fails for every user.
        QTest::newRow("a folder that is a file") << "file as folder";
    }
    void saveErrorsNameThePathAndTheReason() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString target = dir.filePath(QStringLiteral("target"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(target));
        } else {
            // The regular file takes the place where the path below needs a folder.
            Write(target, "x");
            target += QStringLiteral("/inside.txt");
        }
        WindowFixture w;
        QVERIFY(w.Receive(QByteArray("data")));
        w.files.Answer(target);
        w.dlg->Keeping().SaveDataAction()->trigger();
        QCOMPARE(w.boxes.size(), size_t{1});
        const QString text = w.boxes[0].text;
        // The message shows the path in the platform's own notation, so the search text is
        // converted in the same way.
        QVERIFY2(text.contains(QDir::toNativeSeparators(target)), qPrintable(text));
        // The system's reason follows the path.
        const QString after = text.mid(text.indexOf(QDir::toNativeSeparators(target)) +
                                       QDir::toNativeSeparators(target).size());
        // More than three characters must be left, so that closing punctuation after the path does
        // not pass for a reason.
        QVERIFY2(after.size() > 3, qPrintable(text));
        QCOMPARE(w.boxes[0].icon, dialogkit::MbIcon::Warning);
    }

    void aFailedSaveLeavesTheOldFile() {
        vantori::test::SmallFilesystem fs;
        // Where the small filesystem cannot be mounted, the test is skipped and does not count as
        // failed.
        if (!fs.Mounted())
            QSKIP(("no full disk to test on: " + fs.Reason()).c_str());
        const QString path = QString::fromStdString(fs.Path()) + QStringLiteral("/kept.bin");
        const QByteArray old(8 * 1024, 'o');
        Write(path, old);
        WindowFixture w;
        // The old 8 KiB fit on the small filesystem, but these 100 KiB must not: the save has to
        // fail for want of room, after the target already exists.
        QVERIFY(ReceiveInPieces(w, Random(100 * 1024, 4)));
        w.files.Answer(path, 1);
        w.dlg->Keeping().SaveDataAction()->trigger();
        QCOMPARE(w.boxes.size(), size_t{1});
        QVERIFY(w.boxes[0].text.contains(path));
        QCOMPARE(ReadAll(path), old);
        // Hidden files are listed too, so a partly written temporary file left behind by the
        // failed save would show up here.
        QCOMPARE(QDir(QString::fromStdString(fs.Path())).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("kept.bin")});
    }

    // ---- loading ----

    void loadsAsHexOrAsText() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cmd.txt"));
        Write(path, QByteArray("AT+V?\r\n测"));
        // Loading needs no open port, so the window merely has one listed.
        WindowFixture w(Port::Listed);
        w.files.Answer(path);
        QTest::mouseClick(w.dlg->GetDlgItem(IDC_LOAD_FILE), Qt::LeftButton);
        QVERIFY(Loaded(w));
        // In hexadecimal mode the file's bytes are listed as they are, line end included: 41 54 2B
        // 56 3F 0D 0A E6 B5 8B.
        QCOMPARE(w.dlg->m_editSend.toPlainText(), HexOf(QByteArray("AT+V?\r\n测")));
        TextSend(w);
        w.files.Answer(path);
        QCOMPARE(w.dlg->Keeping().LoadFileAction()->shortcut(), QKeySequence(QKeySequence::Open));
        w.dlg->Keeping().LoadFileAction()->trigger();
        QVERIFY(Loaded(w));
        // The send box holds its lines with "\n", as for typed or pasted text.
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("AT+V?\n测"));
        QVERIFY(!w.dlg->m_chkHexSend.m_bChecked);
        QVERIFY(w.boxes.empty());
    }

    void refusesAFileOverTheLimit() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.bin"));
        const qint64 size = keeping::DataKeeper::kMaxLoadBytes + 1;
        Write(path, QByteArray(size, 'A'));
        WindowFixture w(Port::Listed);
        w.SetSendText(QStringLiteral("kept"));
        w.files.Answer(path);
        w.dlg->Keeping().LoadFileAction()->trigger();
        // Checked without waiting for a load: a file whose size is known to be over the limit is
        // refused within the trigger itself.
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("kept"));
        QCOMPARE(w.boxes.size(), size_t{1});
        QVERIFY2(w.boxes[0].text.contains(QString::number(size)), qPrintable(w.boxes[0].text));
        QVERIFY2(w.boxes[0].text.contains(QString::number(keeping::DataKeeper::kMaxLoadBytes)),
                 qPrintable(w.boxes[0].text));
        // Exactly the limit is taken.
        Write(path, QByteArray(size - 1, 'A'));
        w.files.Answer(path);
        w.dlg->Keeping().LoadFileAction()->trigger();
        QVERIFY(Loaded(w));
        // The send box is still in hexadecimal mode, where each 'A' becomes the three characters
        // "41 ".
        QCOMPARE(w.dlg->m_editSend.toPlainText().size(), 3 * (size - 1));
        // Still the one box from the refusal above: the second load added none.
        QCOMPARE(w.boxes.size(), size_t{1});
    }

    void aBinaryFileInTextModeAsksForHex() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("frame.bin"));
        // FE cannot occur in UTF-8, so these bytes do not decode as text. The length is given
        // because of the zero byte in the middle.
        const QByteArray binary("\x01\x03\x00\xFE\xC0", 5);
        Write(path, binary);
        WindowFixture w(Port::Listed);
        TextSend(w);
        w.SetSendText(QStringLiteral("kept"));
        // The recorder gives this answer to message boxes until it is changed. Cancel must leave
        // both the send text and the mode alone.
        w.recorder.answer = dialogkit::kIdCancel;
        w.files.Answer(path);
        w.dlg->Keeping().LoadFileAction()->trigger();
        QVERIFY(Loaded(w));
        QCOMPARE(w.boxes.size(), size_t{1});
        QCOMPARE(w.boxes[0].buttons, dialogkit::MbButtons::OkCancel);
        QVERIFY(w.boxes[0].text.contains(path));
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("kept"));
        QVERIFY(!w.dlg->m_chkHexSend.m_bChecked);
        w.recorder.answer = dialogkit::kIdOk;
        w.files.Answer(path);
        w.dlg->Keeping().LoadFileAction()->trigger();
        QVERIFY(Loaded(w));
        // The question comes again for the same file: the earlier Cancel is not remembered.
        QCOMPARE(w.boxes.size(), size_t{2});
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("01 03 00 FE C0 "));
        QVERIFY(w.dlg->m_chkHexSend.m_bChecked);
    }

    void aMissingFileLeavesTheSendBox() {
        QTemporaryDir dir;
        WindowFixture w(Port::Listed);
        w.SetSendText(QStringLiteral("kept"));
        const QString path = dir.filePath(QStringLiteral("gone.txt"));
        w.files.Answer(path);
        w.dlg->Keeping().LoadFileAction()->trigger();
        QVERIFY(Loaded(w));
        QCOMPARE(w.dlg->m_editSend.toPlainText(), QStringLiteral("kept"));
        QCOMPARE(w.boxes.size(), size_t{1});
        QVERIFY(w.boxes[0].text.contains(path));
    }

    // ---- timestamps ----

    void timestampsAreOffByDefaultAndRemembered() {
        {
            // The inner scope destroys the first window before the second is built, so what the
            // second one shows can come from the stored settings alone.
            WindowFixture w(Port::Listed);
            QVERIFY(!w.dlg->Menus().TimestampsAction()->isChecked());
            QVERIFY(!w.dlg->Menus().ShowSentAction()->isChecked());
            QVERIFY(w.dlg->Menus().LineEndingAction(vantori::LineEnding::None)->isChecked());
            std::unique_ptr<QMenu> menu(w.dlg->CreateReceiveContextMenu());
            QAction* stamps = ContextEntry(*menu, w.dlg->Menus().TimestampsAction());
            QVERIFY(stamps);
            stamps->trigger();
            w.dlg->Menus().LineEndingAction(vantori::LineEnding::CrLf)->trigger();
        }
        WindowFixture w(Port::Listed);
        QVERIFY(w.dlg->Menus().TimestampsAction()->isChecked());
        QVERIFY(w.dlg->Menus().LineEndingAction(vantori::LineEnding::CrLf)->isChecked());
        QCOMPARE(w.dlg->Menus().SendLineEnding(), vantori::LineEnding::CrLf);
    }

    void timestampsAtLineStartsWithControlledGaps_data() {
        QTest::addColumn<bool>("hex");
        QTest::newRow("text") << false;
        QTest::newRow("hex") << true;
    }
    void timestampsAtLineStartsWithControlledGaps() {
        QFETCH(bool, hex);
        WindowFixture w;
        if (!hex)
            TextDisplay(w);
        w.dlg->Menus().TimestampsAction()->trigger();
        // A line end inside the first burst; the 50 ms quiet line break after each burst.
        const QByteArray first("a1\r\nb2"), second("c3");
        const QTime before1 = QTime::currentTime();
        QVERIFY(w.Receive(first));
        const QTime after1 = QTime::currentTime();
        // Far longer than the 50 ms of quiet that end a line, so the second burst starts a line of
        // its own and the two stamps lie clearly apart.
        QTest::qWait(300);
        const QTime before2 = QTime::currentTime();
        QVERIFY(w.Receive(second));
        const QTime after2 = QTime::currentTime();
        QTest::qWait(150);
        const auto lines = StampedLines(w.dlg->m_editReceive.text());
        // In the text display the CR LF splits the first burst into two lines. In hexadecimal it
        // is two more bytes, 0D 0A, and the burst stays on one line.
        const QStringList expected =
            hex ? QStringList{HexOf(first), HexOf(second)} : QStringList{"a1", "b2", "c3"};
        QCOMPARE(static_cast<qsizetype>(lines.size()), expected.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].rest, expected[static_cast<qsizetype>(i)]);
            // The second burst makes exactly one line, the last one. The lines before it, one in
            // hexadecimal and two in text, belong to the first burst and are held against its time
            // window.
            const bool firstBurst = i + 1 < lines.size();
            const QTime from = firstBurst ? before1 : before2;
            const QTime to = firstBurst ? after1 : after2;
            // Milliseconds are cut, not rounded: the stamp may be up to 1 ms before `from`.
            QVERIFY2(from.msecsTo(lines[i].time) >= -1 && lines[i].time.msecsTo(to) >= 0,
                     qPrintable(lines[i].time.toString(u"HH:mm:ss.zzz")));
        }
        // The wait between the bursts was 300 ms; the lower bound leaves some slack for the clock.
        QVERIFY(lines.front().time.msecsTo(lines.back().time) >= 250);
        // Every line that holds data starts with its stamp; the quiet breaks add empty lines.
        for (const QString& line : w.dlg->m_editReceive.text().split(u'\n'))
            QVERIFY2(line.isEmpty() || line.startsWith(u'['), qPrintable(line));
    }

    // ---- capture ----

    void captureRawEndToEnd() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("capture.bin"));
        WindowFixture w;
        // Received before the capture starts, so it must not turn up in the file.
        QVERIFY(w.Receive(QByteArray("before")));
        w.files.Answer(path, 0);
        w.dlg->Keeping().StartCaptureAction()->trigger();
        QVERIFY(w.dlg->Keeping().Capturing());
        // Start and stop exclude each other, so a second capture cannot be started from the menu
        // over a running one.
        QVERIFY(!w.dlg->Keeping().StartCaptureAction()->isEnabled());
        QVERIFY(w.dlg->Keeping().StopCaptureAction()->isEnabled());
        const QByteArray data = Random(200 * 1024, 5);
        // Paused and scrolled displays do not stop the capture.
        Click(w.dlg->m_chkPause);
        QVERIFY(ReceiveInPieces(w, data));
        w.SetSendText(QStringLiteral("01 03"));
        Click(w.dlg->m_btnSend);
        QCOMPARE(w.Wire(2), QByteArray("\x01\x03", 2));
        // The title is brought up to date by the capture's frames and not by each read, hence the
        // waiting checks. It shows the file name and the byte count with the locale's digit
        // grouping, first for 204800 bytes and later for 209800.
        QTRY_VERIFY(w.dlg->windowTitle().contains(QStringLiteral("capture.bin")));
        QTRY_VERIFY_WITH_TIMEOUT(
            w.dlg->windowTitle().contains(QLocale().toString(qulonglong(data.size()))), 3000);
        // Written and shown, the capture's frames rest on a quiet line; bytes wake them.
        QTRY_VERIFY(!w.dlg->Keeping().CaptureFramesRunning());
        const QByteArray more = Random(5000, 8);
        QVERIFY(w.Receive(more));
        QTRY_VERIFY_WITH_TIMEOUT(w.dlg->windowTitle().contains(
                                     QLocale().toString(qulonglong(data.size() + more.size()))),
                                 3000);
        w.dlg->Keeping().StopCaptureAction()->trigger();
        QVERIFY(!w.dlg->Keeping().Capturing());
        QVERIFY(!w.dlg->windowTitle().contains(QStringLiteral("capture.bin")));
        // A raw capture holds received bytes alone: neither the earlier "before" nor the 01 03
        // that was sent in between is in it.
        QCOMPARE(ReadAll(path), data + more);
        QVERIFY(w.boxes.empty());
    }

    void captureLogHoldsBothDirections() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("capture.log"));
        WindowFixture w;
        w.files.Answer(path, 1);
        w.dlg->Keeping().StartCaptureAction()->trigger();
        QVERIFY(w.dlg->Keeping().Capturing());
        w.SetSendText(QStringLiteral("01 03 00 00"));
        Click(w.dlg->m_btnSend);
        // Taking the frame off the wire before the reply is sent fixes the order of the two
        // directions in the log.
        QCOMPARE(w.Wire(4).size(), 4);
        const QByteArray reply = Random(3000, 6);
        QVERIFY(ReceiveInPieces(w, reply, 1000));
        // Closing the port ends the capture, everything written.
        Click(w.dlg->m_btnOpen);
        QVERIFY(!w.dlg->Keeping().Capturing());
        const QStringList lines =
            QString::fromLatin1(ReadAll(path)).split(u'\n', Qt::SkipEmptyParts);
        // The first capture is the direction, the second the bytes with a space before each, as in
        // " 01 03". Dropping that first space with mid(1) gives "01 03"; for received lines a
        // space is put back at the end, so that the pieces join into the form HexOf gives.
        static const QRegularExpression form(QStringLiteral(
            R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} (RX|TX)((?: [0-9A-F]{2})+)$)"));
        QString received;
        QStringList sent;
        for (const QString& line : lines) {
            const auto m = form.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            if (m.captured(1) == QLatin1String("RX"))
                received += m.captured(2).mid(1) + u' ';
            else
                sent << m.captured(2).mid(1);
        }
        QCOMPARE(sent, QStringList{QStringLiteral("01 03 00 00")});
        QCOMPARE(received, HexOf(reply));
        QVERIFY(lines.first().contains(QStringLiteral(" TX ")));
    }

    // A reply that comes a byte per read, as at a slow line speed, is one line of the log, as
    // it is one line of the receive box; a quiet line starts the next.
    void captureLogHasOneLinePerBurst() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("burst.log"));
        WindowFixture w;
        w.files.Answer(path, 1);
        w.dlg->Keeping().StartCaptureAction()->trigger();
        QVERIFY(w.dlg->Keeping().Capturing());
        const QByteArray reply = Bytes(QStringLiteral("01 03 02 00 2A 38 5B"));
        for (const char byte : reply)
            QVERIFY(w.Receive(QByteArray(1, byte)));  // each read by the window on its own
        // Longer than the 50 ms of quiet that end a line, so the next bytes must open a new one.
        QTest::qWait(120);
        QVERIFY(w.Receive(Bytes(QStringLiteral("AA 55"))));
        // Stopped right after the last bytes, with no quiet time in between: the line still being
        // gathered has to reach the file too.
        w.dlg->Keeping().StopCaptureAction()->trigger();
        const QStringList lines =
            QString::fromLatin1(ReadAll(path)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // The direction mark stands directly before the seven bytes in the expected ending, so a
        // reply split over two lines would not match.
        QVERIFY2(lines[0].endsWith(QStringLiteral(" RX 01 03 02 00 2A 38 5B")),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith(QStringLiteral(" RX AA 55")), qPrintable(lines[1]));
    }

    void captureOnAFullDiskStopsAndTellsOnce() {
        vantori::test::SmallFilesystem fs;
        if (!fs.Mounted())
            QSKIP(("no full disk to test on: " + fs.Reason()).c_str());
        const QString path = QString::fromStdString(fs.Path()) + QStringLiteral("/capture.bin");
        WindowFixture w;
        w.files.Answer(path, 0);
        w.dlg->Keeping().StartCaptureAction()->trigger();
        QVERIFY(w.dlg->Keeping().Capturing());
        // More than the small filesystem can hold, so that writing fails while the capture is
        // running.
        const QByteArray data = Random(256 * 1024, 7);
        QVERIFY(ReceiveInPieces(w, data));
        QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->Keeping().Capturing(), 5000);
        // Keeps the event loop running a little longer, so that a second message about the same
        // failure would have time to appear and be counted.
        QTest::qWait(200);
        QCOMPARE(w.boxes.size(), size_t{1});
        QVERIFY(w.boxes[0].text.contains(path));
        QVERIFY(w.dlg->Keeping().StartCaptureAction()->isEnabled());
        const QByteArray kept = ReadAll(path);
        QVERIFY(kept.size() > 0 && kept.size() < data.size());
        // What was written before the disk was full stays, and it is an unbroken beginning of the
        // data with no gap.
        QCOMPARE(kept, data.left(kept.size()));
        // The window goes on receiving.
        QVERIFY(w.Receive(QByteArray("more")));
    }

    void captureNeedsAnOpenPort() {
        WindowFixture w(Port::Listed);
        w.files.Answer(QStringLiteral("/tmp/never.bin"));
        w.dlg->Keeping().StartCaptureAction()->trigger();
        QVERIFY(!w.dlg->Keeping().Capturing());
        QCOMPARE(w.boxes.size(), size_t{1});
        // The refusal comes before the dialog: the queued path is never asked for.
        QVERIFY(w.files.requests.empty());
    }

    // ---- sent frames shown, line ends, ignored hex ----

    void sentFramesShowAsAConversation() {
        WindowFixture w;
        NoLineEnds(w);
        TextDisplay(w);
        TextSend(w);
        w.dlg->Menus().ShowSentAction()->trigger();
        w.dlg->Menus().LineEndingAction(vantori::LineEnding::CrLf)->trigger();
        w.SetSendText(QStringLiteral("MEAS?"));
        Click(w.dlg->m_btnSend);
        // Five characters and the CR LF from the chosen line ending make seven bytes.
        QCOMPARE(w.Wire(7), QByteArray("MEAS?\r\n"));
        QVERIFY(w.Receive(QByteArray("21.5\r\n")));
        QCOMPARE(w.dlg->m_editReceive.text(), QStringLiteral("→ MEAS?\n← 21.5\n"));
        // With timestamps both directions carry them.
        w.dlg->Menus().TimestampsAction()->trigger();
        // The send box still holds its text; without a line ending the same click now sends five
        // bytes.
        w.dlg->Menus().LineEndingAction(vantori::LineEnding::None)->trigger();
        Click(w.dlg->m_btnSend);
        QCOMPARE(w.Wire(5), QByteArray("MEAS?"));
        const auto lines = StampedLines(w.dlg->m_editReceive.text());
        // Lines that were in the box before timestamps were turned on stay without one, so just
        // the new frame matches.
        QCOMPARE(lines.size(), size_t{1});
        QCOMPARE(lines[0].rest, QStringLiteral("→ MEAS?"));
    }

    void hexSendSaysWhatItIgnored() {
        WindowFixture w;
        w.SetSendText(QStringLiteral("12 GG 34"));
        Click(w.dlg->m_btnSend);
        // Reading stops at the first character that is no hexadecimal digit. In "12 GG 34" the
        // first three characters, "12 ", are read; from the fourth on the five characters "GG 34"
        // are left out, which are the two numbers in the notice below.
        QCOMPARE(w.Wire(1), QByteArray("\x12"));
        // The valid 34 after the bad characters must not go out either.
        QCOMPARE(w.Quiet(100ms), QByteArray());
        QVERIFY(w.boxes.empty());
        QCOMPARE(w.Pane(0), QStringLiteral("十六进制发送：从第 4 个字符起忽略了 5 个字符"));
        // Back to the protocol after a few seconds.
        QTRY_VERIFY_WITH_TIMEOUT(w.Pane(0).startsWith(QStringLiteral("Protocol")), 6000);
        // A clean text says nothing.
        w.SetSendText(QStringLiteral("12 34"));
        Click(w.dlg->m_btnSend);
        QCOMPARE(w.Wire(2), QByteArray("\x12\x34"));
        QVERIFY(w.Pane(0).startsWith(QStringLiteral("Protocol")));
    }
};

// Supplies main() with an application object and runs the slots above. The moc file is included
// after it because the class is declared in this source file and not in a header.
QTEST_MAIN(KeepDataTest)
#include "KeepDataTest.moc"
