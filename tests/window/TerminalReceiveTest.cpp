// The receive path end to end: the test writes to the far end of a pseudo-terminal and reads
// the receive box, the RX counter and the reply recognizer.
#include <QSignalSpy>
#include <QTest>
#include <thread>

#include "WindowFixture.h"
#include "protocol/HexText.h"

using namespace window_tests;
using vantori_app::IDC_CLEAR_DISPLAY;

namespace {

// The hex display box (IDC_HEX_DISPLAY) starts checked (hexadecimal display); a click unchecks it.
void TextDisplay(WindowFixture& w) {
    Click(w.dlg->m_chkHexDisplay);
}

// The newline box (IDC_NEWLINE) starts checked (a line end after each burst); a click unchecks it.
void NoLineEnds(WindowFixture& w) {
    Click(w.dlg->m_chkNewline);
}

// The bytes go through vantori::FormatByteList, so comparing with this text checks that each byte
// arrived and in order. The spelling of the digits is pinned by the literal hex rows of
// shows_data.
QString HexOf(const QByteArray& bytes) {
    const std::string text = vantori::FormatByteList(Vector(bytes));
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase first. A slot ending
// in _data supplies the rows for the slot it is named after. Each test builds its own
// WindowFixture, so checkbox states and counters start afresh.
class TerminalReceiveTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }

    void shows_data() {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // The length is given because the constructor would otherwise measure the literal up to
        // its zero byte and keep only "AB".
        const QByteArray abzd("AB\0D", 4);
        QTest::newRow("text, zero byte as a dot") << false << abzd << "AB.D";
        QTest::newRow("hex") << true << abzd << "41 42 00 44 ";
        QTest::newRow("text keeps control bytes")
            << false << QByteArray("A\x01\x7F") << "A\x01\x7F";
        QTest::newRow("text UTF-8") << false << QByteArray("\xE6\xB5\x8B") << "测";
        QTest::newRow("hex high bytes") << true << QByteArray("\xFF\x80") << "FF 80 ";
    }
    void shows() {
        QFETCH(bool, hex);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        WindowFixture w;
        // With line ends on, a late line end could join the text and the exact comparison below
        // would depend on timing.
        NoLineEnds(w);
        if (!hex)
            TextDisplay(w);
        QVERIFY(w.Receive(bytes));
        QCOMPARE(w.dlg->m_editReceive.text(), shown);
        QCOMPARE(w.dlg->m_nRxBytes, uint32_t(bytes.size()));
        // The pane may lag behind the counter, so it is retried. The number is right-aligned in
        // eight columns: 4 bytes give seven spaces and a 4.
        QTRY_COMPARE(w.Pane(3), QString::asprintf("RX BYTES: %8u", unsigned(bytes.size())));
        QVERIFY(w.boxes.empty());
    }

    void aCharacterSplitOverTwoReadsIsShownWhole() {
        WindowFixture w;
        NoLineEnds(w);
        TextDisplay(w);
        // E6 B5 are the first two of the three UTF-8 bytes of 测. The counter reaches 3 while the
        // box shows only "A", so the unfinished character must be held back.
        QVERIFY(w.Receive("A\xE6\xB5"));
        QCOMPARE(w.dlg->m_editReceive.text(), QStringLiteral("A"));
        // The literal is in two pieces because "\x8BB" would be read as one longer hex escape.
        QVERIFY(
            w.Receive("\x8B"
                      "B"));
        QCOMPARE(w.dlg->m_editReceive.text(), QStringLiteral("A测B"));
    }

    void theDisplayModeAppliesFromTheNextChunk() {
        WindowFixture w;
        NoLineEnds(w);
        QVERIFY(w.Receive("AB"));
        TextDisplay(w);
        QVERIFY(w.Receive("AB"));
        Click(w.dlg->m_chkHexDisplay);
        QVERIFY(w.Receive("C"));
        // Three chunks, each in the mode of its arrival: "41 42 " in hex, "AB" as text, "43 " in
        // hex again. Switching never rewrites what is already shown.
        QCOMPARE(w.dlg->m_editReceive.text(), QStringLiteral("41 42 AB43 "));
    }

    void oneNotificationReadsEverythingThatArrived() {
        WindowFixture w;
        NoLineEnds(w);
        // i * 7 alone repeats every 256 bytes; adding i / 256 makes neighbouring blocks differ, so
        // a lost or doubled block would show in the comparison.
        QByteArray data(3000, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7 + i / 256);
        QSignalSpy notified(&w.dlg->m_serial, &vantori::SerialLine::Notify);
        // All 3000 bytes are waiting before the window looks: one read of 2047 cannot hold
        // them, the rest must come from the same notification.
        w.pty->Write(Vector(data));
        // A plain sleep, since QTest::qWait would run the event loop and let the window read the
        // bytes in several portions.
        std::this_thread::sleep_for(100ms);
        QTRY_COMPARE(w.dlg->m_nRxBytes, 3000u);
        QCOMPARE(notified.count(), 1);
        QCOMPARE(w.dlg->m_editReceive.text(), HexOf(data));
    }

    void burstsEndTheirLines_data() {
        QTest::addColumn<int>("clicks");  // on the newline box (IDC_NEWLINE)
        QTest::addColumn<QString>("shown");
        QTest::newRow("line ends on") << 0 << "AB\nCD\n";
        QTest::newRow("line ends off") << 1 << "ABCD";
        QTest::newRow("line ends on again") << 2 << "AB\nCD\n";
    }
    void burstsEndTheirLines() {
        QFETCH(int, clicks);
        QFETCH(QString, shown);
        WindowFixture w;
        TextDisplay(w);
        // Each click toggles the box, so two clicks must behave like none.
        for (int i = 0; i < clicks; ++i)
            Click(w.dlg->m_chkNewline);
        QVERIFY(w.Receive("AB"));
        // The pause ends the first burst. Without it "CD" could join "AB" before the line end is
        // due.
        QTest::qWait(120);
        QVERIFY(w.Receive("CD"));
        QTest::qWait(120);
        // A loaded machine may hold the last line end's timer past the wait.
        QTRY_COMPARE(w.dlg->m_editReceive.text(), shown);
    }

    void pauseShowsNothingButCountsAndRecognises() {
        WindowFixture w;
        TextDisplay(w);
        QVERIFY(w.Receive("AB"));
        // The line end must have landed before the pause starts, or the unchanged text checked
        // below would prove nothing.
        QTRY_COMPARE(w.dlg->m_editReceive.text(), QStringLiteral("AB\n"));

        Click(w.dlg->m_chkPause);
        QVERIFY(!w.dlg->m_editReceive.isEnabled());
        // The start of a VARNO reply: header AA 55, then length 04, code F3, address 01.
        QVERIFY(w.Receive("\xAA\x55\x04\xF3\x01"));
        QTest::qWait(120);  // no line end either
        QCOMPARE(w.dlg->m_editReceive.text(), QStringLiteral("AB\n"));
        // Two bytes from before the pause and five during it.
        QCOMPARE(w.dlg->m_nRxBytes, 7u);
        QTRY_COMPARE(w.Pane(3), QStringLiteral("RX BYTES:        7"));
        QVERIFY(w.dlg->m_recognizer.InFrame());
        // The header AA 55 is not counted: the buffer holds 04 F3 01, which puts the code F3 at
        // index 1.
        QCOMPARE(w.dlg->m_recognizer.RxLen(), uint8_t{3});
        QCOMPARE(w.dlg->m_recognizer.Buffer()[1], uint8_t{0xF3});

        Click(w.dlg->m_chkPause);
        QVERIFY(w.dlg->m_editReceive.isEnabled());
        QVERIFY(w.Receive("CD"));
        // What arrived during the pause is not shown afterwards. Line ends are still on, so this
        // comparison has to follow at once, before the one due after "CD".
        QCOMPARE(w.dlg->m_editReceive.text(), QStringLiteral("AB\nCD"));
    }

    void clearEmptiesTheBoxAndKeepsTheCount() {
        WindowFixture w;
        NoLineEnds(w);
        TextDisplay(w);
        QVERIFY(w.Receive("AB"));
        Click(*w.dlg->GetDlgItem(IDC_CLEAR_DISPLAY));
        QCOMPARE(w.dlg->m_editReceive.text(), QString());
        QCOMPARE(w.dlg->m_nRxBytes, 2u);
        QVERIFY(w.Receive("C"));
        QCOMPARE(w.dlg->m_editReceive.text(), QStringLiteral("C"));
        QCOMPARE(w.dlg->m_nRxBytes, 3u);
    }

    void aFloodKeepsTheBoxBoundedAndItsNewestText() {
        WindowFixture w;
        NoLineEnds(w);
        TextDisplay(w);
        w.dlg->m_editReceive.setMaxChars(1000);
        QByteArray flood;
        // Each item is nine digits and a comma, so the flood is 20000 characters, twenty times the
        // limit set above.
        for (int i = 0; i < 2000; ++i)
            flood += QByteArray::number(i).rightJustified(9, '0') + ',';
        QVERIFY(w.Receive(flood));
        const QString shown = w.dlg->m_editReceive.text();
        QVERIFY(shown.size() <= 1000);
        // An empty box would satisfy both the upper limit and endsWith, so a lower bound is
        // needed.
        QVERIFY(shown.size() > 500);
        QVERIFY(QString::fromLatin1(flood).endsWith(shown));
        QCOMPARE(w.dlg->m_nRxBytes, uint32_t(flood.size()));
    }
};

QTEST_MAIN(TerminalReceiveTest)
#include "TerminalReceiveTest.moc"
