// Every instrument command through the window: the control panel's buttons in each interface
// mode, their confirmations, the display value's forms and the custom command, checked byte
// for byte on a pseudo-terminal and in the send box.
#include <QTest>

#include "WindowFixture.h"
#include "reading/ReadingStrip.h"

using vantori_app::ControlId;
using window_tests::Bytes;
using window_tests::SendBoxText;
using window_tests::WindowFixture;
using namespace std::chrono_literals;
using namespace vantori_app;  // the window's control ids

namespace {
// Put in the send box before the click. It is no hex text, so finding it there afterwards means
// that no frame was written over it.
const QString kKept = QStringLiteral("typed before");

// `count` bytes as a byte list: the bytes of `first`, then 99 up to the count.
QString ByteRun(const QString& first, int count) {
    // The bytes of `first` are counted by splitting at single spaces, so ByteRun("02 F4", 4)
    // starts counting at 2 and gives "02 F4 99 99". A count no larger than what `first` already
    // holds returns it unchanged.
    QString text = first;
    for (qsizetype i = first.split(u' ').size(); i < count; ++i)
        text += QStringLiteral(" 99");
    return text;
}

// 00 01 02 ... for `count` bytes.
QString CountingBytes(int count) {
    // Each byte differs from its neighbours, so a byte lost, doubled or swapped shows up in the
    // comparison. 254 bytes run from 00 to FD; the remainder keeps longer runs to two digits.
    QStringList bytes;
    for (int i = 0; i < count; ++i)
        bytes << QString::asprintf("%02X", i % 256);
    return bytes.join(u' ');
}
}  // namespace

// The data-driven tests share one pattern: a fresh WindowFixture for each row, boxes filled, one
// click, then the wire, the send box, the byte counter and the recorded message boxes compared. As
// no state passes from row to row, a row can be added or moved freely. The pseudo-terminal sends
// no reply, which the last test uses to get a timeout.
class InstrumentCommandTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }

    // mode -1: the start state, no radio clicked. radio: a parameter radio clicked first.
    // range: the range list's index (-1 leaves item 0). frame "": nothing may be sent.
    void commandOnTheWire_data() {
        // The values streamed into a row must follow the order and the types of these columns, as
        // Qt Test checks each value's type against its column when the row is built.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("radio");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("newAddress");
        QTest::addColumn<ControlId>("button");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("question");
        const QString none;
        const QString baudQ = QStringLiteral("波特率设置");
        const QString addrQ = QStringLiteral("地址设置");
        // Puts one command on one source line and keeps the streaming order in a single place. The
        // text passes through fromLatin1, so these arguments must stay plain ASCII; the Chinese
        // captions come in as QString.
        auto row = [&](const char* name, int mode, const char* address, int radio, int range,
                       const char* value, const char* newAddress, ControlId button,
                       const char* frame, const QString& question) {
            QTest::newRow(name) << mode << QString::fromLatin1(address) << radio << range
                                << QString::fromLatin1(value) << QString::fromLatin1(newAddress)
                                << button << QString::fromLatin1(frame) << question;
        };
        // TTL-RS232: no address in any body, whatever the disabled address box holds.
        row("m0 connect at start", -1, "", 0, -1, "", "", IDC_CONNECT_DEV, "AA 55 02 F1 00 F3",
            none);
        row("m0 connect", 0, "", 0, -1, "", "", IDC_CONNECT_DEV, "AA 55 02 F1 00 F3", none);
        // The length byte counts itself and what follows up to the sum, and the sum covers the
        // same bytes, high byte first: 02 + F2 = 00F4. AA 55 is left out of both.
        row("m0 disconnect", 0, "", 0, -1, "", "", IDC_DISCONNECT_DEV, "AA 55 02 F2 00 F4", none);
        // No data exchange reads the boxes first, so a bad value box raises no message.
        row("m0 connect no exchange", 0, "", 0, -1, "abc", "", IDC_CONNECT_DEV, "AA 55 02 F1 00 F3",
            none);
        row("m0 get-info empty address", 0, "", 0, -1, "", "", IDC_GET_INFO, "AA 55 02 F4 00 F6",
            none);
        // Same frame as with an empty address: in this mode the text of the address box neither
        // reaches the frame nor raises a message.
        row("m0 get-info junk address", 0, "xyz", 0, -1, "", "", IDC_GET_INFO, "AA 55 02 F4 00 F6",
            none);
        row("m0 scan-data", 0, "", 0, -1, "", "", IDC_SCAN_DATA, "AA 55 02 FE 01 00", none);
        // A new address is filled in, yet neither a frame nor a question may come of the click in
        // this mode.
        row("m0 change-address disabled", 0, "1", 0, -1, "", "2", IDC_CHANGE_ADDR, "", none);
        row("m0 set-range .AUTO", 0, "", 0, -1, "", "", IDC_SET_RANGE, "AA 55 03 A1 00 00 A4",
            none);
        // Item 24 of the range list travels as code ED, so the list index is not the code. The sum
        // 03 + A1 + ED = 191 needs its high byte.
        row("m0 set-range I.2000A", 0, "", 0, 24, "", "", IDC_SET_RANGE, "AA 55 03 A1 ED 01 91",
            none);
        row("m0 show-value 1000", 0, "", 0, -1, "", "", IDC_SHOW_VALUE, "AA 55 04 A0 E8 03 01 8F",
            none);
        // The lowest value that still takes the short form: -1999 is F831 as a 16-bit two's
        // complement number, sent low byte first as 31 F8.
        row("m0 show-value -1999", 0, "", 0, -1, "-1999", "", IDC_SHOW_VALUE,
            "AA 55 04 A0 31 F8 01 CD", none);
        // One past the short form's upper limit, so the value takes four bytes, low byte first,
        // and the length byte grows from 04 to 06: 10000 is 00002710, sent as 10 27 00 00.
        row("m0 show-value 10000", 0, "", 0, -1, "10000", "", IDC_SHOW_VALUE,
            "AA 55 06 A0 10 27 00 00 00 DD", none);
        row("m0 set-rate 03_04", 0, "", 0, -1, "", "", IDC_SET_RATE, "AA 55 03 F8 01 00 FC", none);
        // The radio clicked decides the code: 03_04 gives 01 and 12_20 gives 03. The row above
        // clicks none and gets 01, so 03_04 is the choice at the start.
        row("m0 set-rate 12_20", 0, "", IDC_RATE_12_20, -1, "", "", IDC_SET_RATE,
            "AA 55 03 F8 03 00 FE", none);
        row("m0 set-point first", 0, "", IDC_POINT_1, -1, "", "", IDC_SET_POINT,
            "AA 55 03 F7 01 00 FB", none);
        row("m0 set-baud 115200", 0, "", IDC_DEVICE_BAUD_115200, -1, "", "", IDC_SET_BAUD,
            "AA 55 03 F9 01 00 FD", baudQ);
        // No radio is clicked, so this also pins the baud rate selected at the start: code 05, the
        // one the VARNO row gets after clicking 9600.
        row("m0 set-baud 9600", 0, "", 0, -1, "", "", IDC_SET_BAUD, "AA 55 03 F9 05 01 01", baudQ);
        // VARNO RS485: decimal addresses, address and 80 after the command code.
        row("m1 disconnect idle", 1, "1", 0, -1, "", "", IDC_DISCONNECT_DEV, "", none);
        // The address and 80 add two to the length byte and enter the sum: 04 + F4 + 01 + 80 =
        // 0179.
        row("m1 get-info", 1, "1", 0, -1, "", "", IDC_GET_INFO, "AA 55 04 F4 01 80 01 79", none);
        // Read as decimal, 10 becomes 0A. The MODBUS row with the same text puts 10 on the wire,
        // so the two modes must not share one parser setting.
        row("m1 get-info at 10", 1, "10", 0, -1, "", "", IDC_GET_INFO, "AA 55 04 F4 0A 80 01 82",
            none);
        row("m1 get-info at 100", 1, "100", 0, -1, "", "", IDC_GET_INFO, "AA 55 04 F4 64 80 01 DC",
            none);
        // The leading digits count and the rest is dropped without a message: 12abc is taken as
        // 12, which is 0C.
        row("m1 get-info at 12abc", 1, "12abc", 0, -1, "", "", IDC_GET_INFO,
            "AA 55 04 F4 0C 80 01 84", none);
        row("m1 scan-data", 1, "1", 0, -1, "", "", IDC_SCAN_DATA, "AA 55 04 FE 01 80 01 83", none);
        // The request still goes to the old address, 01; the new one, 02, follows the 80 as the
        // command's data. This command asks for confirmation first.
        row("m1 change-address to 2", 1, "1", 0, -1, "", "2", IDC_CHANGE_ADDR,
            "AA 55 05 FA 01 80 02 01 82", addrQ);
        row("m1 set-range I.10A", 1, "1", 0, 5, "", "", IDC_SET_RANGE, "AA 55 05 A1 01 80 B6 01 DD",
            none);
        row("m1 show-value 1000", 1, "1", 0, -1, "", "", IDC_SHOW_VALUE,
            "AA 55 06 A0 01 80 E8 03 02 12", none);
        // Long form with an address: 50000 is C350, sent as 50 C3 00 00. The length byte is 08,
        // and the sum of 023C carries more than one step into its high byte.
        row("m1 show-value 50000", 1, "1", 0, -1, "50000", "", IDC_SHOW_VALUE,
            "AA 55 08 A0 01 80 50 C3 00 00 02 3C", none);
        row("m1 set-rate 03_04", 1, "1", IDC_RATE_03_04, -1, "", "", IDC_SET_RATE,
            "AA 55 05 F8 01 80 01 01 7F", none);
        row("m1 set-point third", 1, "1", IDC_POINT_3, -1, "", "", IDC_SET_POINT,
            "AA 55 05 F7 01 80 03 01 80", none);
        row("m1 set-baud 9600", 1, "1", IDC_DEVICE_BAUD_9600, -1, "", "", IDC_SET_BAUD,
            "AA 55 05 F9 01 80 05 01 84", baudQ);
        // MODBUS-RTU: one hexadecimal byte, the request and its CRC.
        row("m2 disconnect idle", 2, "01", 0, -1, "abc", "", IDC_DISCONNECT_DEV, "", none);
        // Address 01, function 03, first register 0001, count 0003, then the CRC with its low byte
        // first. Registers and values go high byte first, the reverse of the value bytes in the AA
        // 55 frames.
        row("m2 get-info", 2, "01", 0, -1, "", "", IDC_GET_INFO, "01 03 00 01 00 03 54 0B", none);
        row("m2 get-info at 10", 2, "10", 0, -1, "", "", IDC_GET_INFO, "10 03 00 01 00 03 57 4A",
            none);
        row("m2 get-info at a", 2, "a", 0, -1, "", "", IDC_GET_INFO, "0A 03 00 01 00 03 55 70",
            none);
        // F7 is 247, the highest address MODBUS gives to a single device. The next row checks that
        // lower-case digits make the same frame.
        row("m2 get-info at F7", 2, "F7", 0, -1, "", "", IDC_GET_INFO, "F7 03 00 01 00 03 40 9D",
            none);
        row("m2 get-info at f7", 2, "f7", 0, -1, "", "", IDC_GET_INFO, "F7 03 00 01 00 03 40 9D",
            none);
        row("m2 scan-data", 2, "01", 0, -1, "", "", IDC_SCAN_DATA, "01 03 00 00 00 01 84 0A", none);
        // Function 06 writes one register. The new address is the value written to register 0,
        // while the request itself still carries the old address.
        row("m2 change-address to 02", 2, "01", 0, -1, "", "02", IDC_CHANGE_ADDR,
            "01 06 00 00 00 02 08 0B", addrQ);
        // The same list item as in the VARNO row and the same code, B6, here widened to a 16-bit
        // register value.
        row("m2 set-range I.10A", 2, "01", 0, 5, "", "", IDC_SET_RANGE, "01 06 00 04 00 B6 49 BD",
            none);
        row("m2 set-range .AUTO at F7", 2, "F7", 0, -1, "", "", IDC_SET_RANGE,
            "F7 06 00 04 00 00 DC 9D", none);
        row("m2 show-value 1000", 2, "01", 0, -1, "", "", IDC_SHOW_VALUE, "01 06 00 10 03 E8 88 B1",
            none);
        // 50000 doesn't fit the short form, so function 10 writes two registers, four bytes, from
        // register 0010. The low word goes first: C3 50, then 00 00.
        row("m2 show-value 50000", 2, "01", 0, -1, "50000", "", IDC_SHOW_VALUE,
            "01 10 00 10 00 02 04 C3 50 00 00 CE F6", none);
        // The sign has to fill the upper word: -5000 is FFFFEC78, so EC 78 is followed by FF FF.
        // Zeros there would make it 60536.
        row("m2 show-value -5000", 2, "01", 0, -1, "-5000", "", IDC_SHOW_VALUE,
            "01 10 00 10 00 02 04 EC 78 FF FF 47 9A", none);
        row("m2 set-rate 00_50", 2, "01", IDC_RATE_00_50, -1, "", "", IDC_SET_RATE,
            "01 06 00 03 00 05 B9 C9", none);
        row("m2 set-point second", 2, "01", IDC_POINT_2, -1, "", "", IDC_SET_POINT,
            "01 06 00 05 00 02 18 0A", none);
        row("m2 set-baud 38400", 2, "01", IDC_DEVICE_BAUD_38400, -1, "", "", IDC_SET_BAUD,
            "01 06 00 01 00 03 98 0B", baudQ);
    }
    // Rebuilds the row's state in the window, clicks once and checks every trace of the command:
    // wire, send box, counter, status pane and question. Rows with a question still expect their
    // frame, so they rely on the fixture's recorder confirming unless a test sets another answer.
    void commandOnTheWire() {
        QFETCH(int, mode);
        QFETCH(QString, address);
        QFETCH(int, radio);
        QFETCH(int, range);
        QFETCH(QString, value);
        QFETCH(QString, newAddress);
        QFETCH(ControlId, button);
        QFETCH(QString, frame);
        QFETCH(QString, question);
        WindowFixture panel;
        auto& dlg = *panel.dlg;
        if (mode >= 0)
            panel.ChooseMode(mode);
        // Filled in after the mode is chosen, so nothing the change of mode does to these boxes
        // can replace the row's text.
        dlg.m_editAddress.setText(address);
        dlg.m_editNewAddress.setText(newAddress);
        if (radio != 0)
            panel.Click(radio);
        if (range >= 0)
            dlg.m_cboRange.setCurrentIndex(range);
        // An empty value here means that the box keeps what it starts with, and the show-value
        // rows without a value expect 1000 from it. An empty box is tested in displayValue
        // instead.
        if (!value.isEmpty())
            dlg.m_editValue.setText(value);
        dlg.m_editSend.setPlainText(kKept);

        panel.Click(button);

        const QByteArray expected = Bytes(frame);
        // A row without a frame asks for zero bytes here, so it is the check for quiet after it
        // that has to catch a frame sent by mistake.
        QCOMPARE(panel.Wire(int(expected.size())), expected);
        QCOMPARE(panel.Quiet(), QByteArray());  // one frame, sent once
        QCOMPARE(panel.SendBox(), frame.isEmpty() ? kKept : SendBoxText(frame));
        // The counter covers the whole frame, header and checksum included. A fresh fixture starts
        // at zero, so one frame's size is the total.
        QCOMPARE(dlg.m_nTxBytes, uint32_t(expected.size()));
        QCOMPARE(panel.Pane(2),
                 QStringLiteral("TX BYTES: %1").arg(expected.size(), 8, 10, QLatin1Char(' ')));
        if (question.isEmpty()) {
            QCOMPARE(panel.boxes.size(), size_t(0));
        } else {
            // The count is checked first because the next line takes the first box; it also rules
            // out a second question or an error message.
            QCOMPARE(panel.boxes.size(), size_t(1));
            const auto& box = panel.boxes[0];
            QCOMPARE(box.caption, question);
            // The rows use just two captions, so whatever is not the address question is taken for
            // the baud rate one. A third kind of question needs its own text here.
            QCOMPARE(box.text, question == QStringLiteral("地址设置")
                                   ? QStringLiteral("确认修改通信地址？")
                                   : QStringLiteral("确认修改默认波特率？"));
            QCOMPARE(box.buttons, dialogkit::MbButtons::OkCancel);
            QCOMPARE(box.icon, dialogkit::MbIcon::Question);
        }
    }

    // Covers the two commands that ask first. Changing the address has no row for mode 0, where
    // the click asks nothing.
    void cancelSendsNothing_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<ControlId>("button");
        QTest::addColumn<QString>("caption");
        QTest::newRow("m0 baud") << 0 << "" << IDC_SET_BAUD << "波特率设置";
        QTest::newRow("m1 baud") << 1 << "1" << IDC_SET_BAUD << "波特率设置";
        QTest::newRow("m2 baud") << 2 << "01" << IDC_SET_BAUD << "波特率设置";
        QTest::newRow("m1 address") << 1 << "1" << IDC_CHANGE_ADDR << "地址设置";
        QTest::newRow("m2 address") << 2 << "01" << IDC_CHANGE_ADDR << "地址设置";
    }
    void cancelSendsNothing() {
        QFETCH(int, mode);
        QFETCH(QString, address);
        QFETCH(ControlId, button);
        QFETCH(QString, caption);
        WindowFixture panel;
        // Set before the click, as the recorder answers the question while the click is still
        // being handled.
        panel.recorder.answer = dialogkit::kIdCancel;
        panel.ChooseMode(mode);
        panel.dlg->m_editAddress.setText(address);
        // 02 reads as the same address in decimal and in hexadecimal, so one text serves both
        // modes and only the cancelled question can hold the frame back.
        panel.dlg->m_editNewAddress.setText(QStringLiteral("02"));
        panel.dlg->m_editSend.setPlainText(kKept);
        panel.Click(button);
        QCOMPARE(panel.boxes.size(), size_t(1));
        QCOMPARE(panel.boxes[0].caption, caption);
        QCOMPARE(panel.boxes[0].buttons, dialogkit::MbButtons::OkCancel);
        QCOMPARE(panel.Quiet(), QByteArray());
        // The old text must survive: a cancelled command may not even show its frame in the send
        // box.
        QCOMPARE(panel.SendBox(), kKept);
        QCOMPARE(panel.dlg->m_nTxBytes, 0u);
    }

    // The frame is still built and shown in each mode when no port is open, so a user can read it
    // without a device.
    void portClosedShowsTheFrameOnly_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<ControlId>("button");
        QTest::addColumn<QString>("frame");
        QTest::newRow("m0 get-info") << 0 << "" << IDC_GET_INFO << "AA 55 02 F4 00 F6";
        QTest::newRow("m0 connect") << 0 << "" << IDC_CONNECT_DEV << "AA 55 02 F1 00 F3";
        QTest::newRow("m1 scan-data") << 1 << "1" << IDC_SCAN_DATA << "AA 55 04 FE 01 80 01 83";
        QTest::newRow("m2 show-value") << 2 << "01" << IDC_SHOW_VALUE << "01 06 00 10 03 E8 88 B1";
    }
    void portClosedShowsTheFrameOnly() {
        QFETCH(int, mode);
        QFETCH(QString, address);
        QFETCH(ControlId, button);
        QFETCH(QString, frame);
        // The port is listed but not opened, which is the one difference from the fixtures that
        // expect bytes on the wire.
        WindowFixture panel(window_tests::Port::Listed);
        panel.ChooseMode(mode);
        panel.dlg->m_editAddress.setText(address);
        panel.Click(button);
        QCOMPARE(panel.SendBox(), SendBoxText(frame));
        // Showing a frame is not sending it, so the counter and its status pane have to stay at
        // zero.
        QCOMPARE(panel.dlg->m_nTxBytes, 0u);
        QCOMPARE(panel.dlg->m_nRxBytes, 0u);
        QCOMPARE(panel.Pane(2), QStringLiteral("TX BYTES:        0"));
        QCOMPARE(panel.Pane(3), QStringLiteral("RX BYTES:        0"));
        QCOMPARE(panel.Quiet(), QByteArray());
        QVERIFY(panel.boxes.empty());
    }

    // The forms on either side of -1999..9999, and values the value box refuses.
    void displayValue_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("message");
        const QString range = QStringLiteral("请输入一个 -19999 至 99999 之间的整数。");
        const QString integer = QStringLiteral("请输入一个整数。");
        // 9999 is 270F and still goes in two bytes, 0F 27; together with -2000 below and the -1999
        // and 10000 rows it pins both edges of the short form.
        QTest::newRow("m0 9999 short") << 0 << "9999"
                                       << "AA 55 04 A0 0F 27 00 DA"
                                       << "";
        // -2000 is FFFFF830, sent as 30 F8 FF FF. The two FF bytes enter the sum as well, which
        // brings it to 03CC.
        QTest::newRow("m0 -2000 long") << 0 << "-2000"
                                       << "AA 55 06 A0 30 F8 FF FF 03 CC"
                                       << "";
        QTest::newRow("m2 9999 short") << 2 << "9999"
                                       << "01 06 00 10 27 0F D3 FB"
                                       << "";
        QTest::newRow("m2 -1999 short") << 2 << "-1999"
                                        << "01 06 00 10 F8 31 0A 1B"
                                        << "";
        QTest::newRow("m2 10000 long") << 2 << "10000"
                                       << "01 10 00 10 00 02 04 27 10 00 00 F9 D2"
                                       << "";
        QTest::newRow("m2 -2000 long") << 2 << "-2000"
                                       << "01 10 00 10 00 02 04 F8 30 FF FF C2 7C"
                                       << "";
        // The first number above the accepted range; -20000 further down is the first one below
        // it. Both are whole numbers, so the message names the range and not the format.
        QTest::newRow("m0 100000") << 0 << "100000"
                                   << "" << range;
        QTest::newRow("m2 100000") << 2 << "100000"
                                   << "" << range;
        QTest::newRow("m1 -20000") << 1 << "-20000"
                                   << "" << range;
        QTest::newRow("m0 not a number") << 0 << "abc"
                                         << "" << integer;
        // An emptied box is refused like text that is no number. It is not taken as 0.
        QTest::newRow("m2 empty") << 2 << ""
                                  << "" << integer;
    }
    void displayValue() {
        QFETCH(int, mode);
        QFETCH(QString, value);
        QFETCH(QString, frame);
        QFETCH(QString, message);
        WindowFixture panel;
        panel.ChooseMode(mode);
        panel.dlg->m_editAddress.setText(mode == 1 ? QStringLiteral("1") : QStringLiteral("01"));
        // Set even when empty, unlike in commandOnTheWire, so the empty row really clears the
        // starting value.
        panel.dlg->m_editValue.setText(value);
        panel.dlg->m_editSend.setPlainText(kKept);
        panel.Click(IDC_SHOW_VALUE);
        const QByteArray expected = Bytes(frame);
        QCOMPARE(panel.Wire(int(expected.size())), expected);
        QCOMPARE(panel.Quiet(), QByteArray());
        if (message.isEmpty()) {
            QVERIFY(panel.boxes.empty());
            QCOMPARE(panel.SendBox(), SendBoxText(frame));
        } else {
            QCOMPARE(panel.boxes.size(), size_t(1));
            QCOMPARE(panel.boxes[0].text, message);
            // A refused value must leave the send box alone, so a frame may not be shown there
            // before the value has been checked.
            QCOMPARE(panel.SendBox(), kKept);
            QCOMPARE(panel.dlg->m_nTxBytes, 0u);
        }
    }

    // refused: the box says why and nothing is sent.
    // note: the remark the reading strip shows after the click on what went unsent; "" none.
    void customCommand_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("note");
        const QString none;
        QTest::newRow("m0 02 F4") << 0 << "02 F4"
                                  << "AA 55 02 F4 00 F6"
                                  << "" << none;
        // The smallest command that holds its own length byte: L is 1, so no command code follows
        // and the sum is 0001.
        QTest::newRow("m0 01") << 0 << "01"
                               << "AA 55 01 00 01"
                               << "" << none;
        // With L at 0 not even the length byte goes out: the header is followed directly by a sum
        // of 0000, and no remark is made about the byte typed.
        QTest::newRow("m0 00") << 0 << "00"
                               << "AA 55 00 00"
                               << "" << none;
        QTest::newRow("m0 past L not sent")
            << 0 << "02 F4 99"
            << "AA 55 02 F4 00 F6"
            << "" << QStringLiteral("自定义命令：长度字节为 2，多余的 1 个字节未发送");
        QTest::newRow("m0 43000 bytes")
            << 0 << ByteRun(QStringLiteral("02 F4"), 43000) << "AA 55 02 F4 00 F6"
            << "" << QStringLiteral("自定义命令：长度字节为 2，多余的 42998 个字节未发送");
        QTest::newRow("m1 past L not sent")
            << 1 << "04 F4 01 80 55 66"
            << "AA 55 04 F4 01 80 01 79"
            << "" << QStringLiteral("自定义命令：长度字节为 4，多余的 2 个字节未发送");
        QTest::newRow("m0 two lines")
            << 0 << "02 F4\n02 FE"
            << "AA 55 02 F4 00 F6"
            << "" << QStringLiteral("自定义命令：第 6 个字符是换行，从这里起的 6 个字符未读");
        QTest::newRow("m0 stops at a word")
            << 0 << "02 F4 GG 34"
            << "AA 55 02 F4 00 F6"
            << ""
            << QStringLiteral(
                   "自定义命令：第 7 个字符起的“GG”不是十六进制，从这里起的 5 个字符未读");
        QTest::newRow("m0 characters, not bytes")
            << 0 << "02 F4 测试"
            << "AA 55 02 F4 00 F6"
            << ""
            << QStringLiteral(
                   "自定义命令：第 7 个字符起的“测试”不是十六进制，从这里起的 2 个字符未读");
        QTest::newRow("m1 past L and a word")
            << 1 << "04 F4 01 80 55 GG"
            << "AA 55 04 F4 01 80 01 79"
            << ""
            << QStringLiteral(
                   "自定义命令：长度字节为 4，多余的 1 个字节未发送；第 16 "
                   "个字符起的“GG”不是十六进制，"
                   "从这里起的 2 个字符未读");
        QTest::newRow("m2 stops at a word")
            << 2 << "01 03 00 00 00 01 GG"
            << "01 03 00 00 00 01 84 0A"
            << ""
            << QStringLiteral(
                   "自定义命令：第 19 个字符起的“GG”不是十六进制，从这里起的 2 个字符未读");
        QTest::newRow("m2 a long word is cut")
            << 2 << QStringLiteral("01 03 00 00 00 01 ") + QString(20, QLatin1Char('z'))
            << "01 03 00 00 00 01 84 0A"
            << ""
            << QStringLiteral(
                   "自定义命令：第 19 个字符起的“zzzzzzzzzzzz…”不是十六进制，从这里起的 20 "
                   "个字符未读");
        QTest::newRow("m1 no address check") << 1 << "04 F4 01 80"
                                             << "AA 55 04 F4 01 80 01 79"
                                             << "" << none;
        QTest::newRow("m2 request") << 2 << "01 03 00 00 00 01"
                                    << "01 03 00 00 00 01 84 0A"
                                    << "" << none;
        // In this mode the first byte is an address and not a length, so 05 F4 goes out as it
        // stands with its CRC. The same text in mode 0 is refused further down.
        QTest::newRow("m2 no length rule") << 2 << "05 F4"
                                           << "05 F4 03 67"
                                           << "" << none;
        // 254 bytes and their CRC, computed bit by bit apart from the code under test.
        QTest::newRow("m2 254 bytes")
            << 2 << CountingBytes(254) << CountingBytes(254) + QStringLiteral(" 6C 57") << ""
            << none;
        QTest::newRow("m2 255 bytes")
            << 2 << CountingBytes(255) << ""
            << QStringLiteral(
                   "自定义命令有 255 个字节，MODBUS-RTU 请求不含 CRC 最多 254 个字节，"
                   "命令未发送。")
            << none;
        QTest::newRow("m2 43000 bytes")
            << 2 << ByteRun(QStringLiteral("01"), 43000) << ""
            << QStringLiteral(
                   "自定义命令有 43000 个字节，MODBUS-RTU 请求不含 CRC 最多 254 个字节，"
                   "命令未发送。")
            << none;
        // Empty and unreadable input is told in the strip's remark, not in a message box; a box is
        // kept for bytes that were read but can't make a valid command.
        QTest::newRow("m0 empty") << 0 << ""
                                  << ""
                                  << "" << QStringLiteral("自定义命令为空，未发送");
        QTest::newRow("m0 not hex")
            << 0 << "xyz 02 F4"
            << ""
            << "" << QStringLiteral("自定义命令：第 1 个字符起的“xyz”不是十六进制，未发送");
        QTest::newRow("m1 a line break first")
            << 1 << "\n04 F4 01 80"
            << ""
            << "" << QStringLiteral("自定义命令：第 1 个字符是换行，未发送");
        QTest::newRow("m2 spaces only") << 2 << "   "
                                        << ""
                                        << "" << QStringLiteral("自定义命令为空，未发送");
        QTest::newRow("m0 L beyond bytes")
            << 0 << "05 F4"
            << ""
            << "自定义命令的长度字节为 5，但只给出了 2 个字节，命令未发送。" << none;
        QTest::newRow("m1 L beyond bytes")
            << 1 << "09 F4 01 80"
            << ""
            << "自定义命令的长度字节为 9，但只给出了 4 个字节，命令未发送。" << none;
    }
    // No address is filled in, as the custom text has to carry its own. An empty `refusal` expects
    // no box, and an empty `note` expects a strip that hasn't changed.
    void customCommand() {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, frame);
        QFETCH(QString, refusal);
        QFETCH(QString, note);
        WindowFixture panel;
        panel.ChooseMode(mode);
        panel.SetCustomCommand(text);
        panel.dlg->m_editSend.setPlainText(kKept);
        // Taken just before the click, so the last checks can tell what the click changed without
        // knowing what the window shows at the start.
        const QString paneBefore = panel.Pane(0);
        const QString stripBefore = panel.dlg->Reading().text();
        panel.Click(IDC_SEND_CUSTOM_CMD);
        const QByteArray expected = Bytes(frame);
        QCOMPARE(panel.Wire(int(expected.size())), expected);
        QCOMPARE(panel.Quiet(), QByteArray());
        QCOMPARE(panel.SendBox(), frame.isEmpty() ? kKept : SendBoxText(frame));
        QCOMPARE(panel.dlg->m_nTxBytes, uint32_t(expected.size()));
        if (refusal.isEmpty()) {
            QVERIFY(panel.boxes.empty());
        } else {
            QCOMPARE(panel.boxes.size(), size_t(1));
            QCOMPARE(panel.boxes[0].text, refusal);
            QCOMPARE(panel.boxes[0].caption, dialogkit::ApplicationName());
        }
        QCOMPARE(panel.dlg->Reading().Note(), note);
        // With a remark, the strip shows that text alone at this point, as no verdict has come yet
        // to stand beside it.
        QCOMPARE(panel.dlg->Reading().text(), note.isEmpty() ? stripBefore : note);
        // The remark belongs to the strip only; the first status pane must not change for it.
        QCOMPARE(panel.Pane(0), paneBefore);
    }

    // The remark outlasts the reply's verdict (none comes: a timeout, told a second later) and
    // the status bar's notice of it; the user's next action, whichever control, ends it.
    void customCommandRemarkStaysUntilTheNextAction() {
        WindowFixture panel;
        panel.ChooseMode(2);
        panel.SetCustomCommand(QStringLiteral("01 03 00 00 00 01 GG"));
        panel.Click(IDC_SEND_CUSTOM_CMD);
        // Reading the whole request and answering nothing leaves the window waiting for a reply,
        // which leads to the timeout below.
        QCOMPARE(panel.Wire(8), Bytes("01 03 00 00 00 01 84 0A"));
        const QString remark =
            QStringLiteral("自定义命令：第 19 个字符起的“GG”不是十六进制，从这里起的 2 个字符未读");
        reading::ReadingStrip& strip = panel.dlg->Reading();
        QCOMPARE(strip.text(), remark);
        // The limit is only an upper bound: the check is repeated until the pane tells of the
        // missing reply, so the test goes on as soon as it does.
        QTRY_VERIFY_WITH_TIMEOUT(panel.Pane(0).startsWith(QStringLiteral("无应答")), 5000);
        QVERIFY2(strip.text().startsWith(remark + QStringLiteral(" · ")), qPrintable(strip.text()));
        // Skips the remark and the three characters of the separator, space, dot and space. What
        // is left is compared again after the remark has gone.
        const QString verdict = strip.text().mid(remark.size() + 3);
        QVERIFY2(verdict.contains(QStringLiteral("无应答")), qPrintable(strip.text()));
        // The pane goes back to its usual text when the notice ends. The remark must not go with
        // it, so it is checked only after this change.
        QTRY_VERIFY_WITH_TIMEOUT(panel.Pane(0).startsWith(QStringLiteral("Protocol")), 6000);
        QCOMPARE(strip.Note(), remark);
        QVERIFY(strip.text().startsWith(remark));
        // The remark and the verdict together can be long, so the tooltip has to repeat the
        // strip's full text.
        QCOMPARE(strip.toolTip(), strip.text());

        panel.Click(IDC_CLEAR_COUNT);
        QCOMPARE(strip.Note(), QString());
        QCOMPARE(strip.text(), verdict);

        // Nothing sent: the remark replaces the reading, and a change of mode ends it.
        panel.SetCustomCommand(QString());
        panel.Click(IDC_SEND_CUSTOM_CMD);
        // The verdict is still in the strip when this click comes, and the remark takes its place
        // instead of being put in front of it.
        QCOMPARE(strip.text(), QStringLiteral("自定义命令为空，未发送"));
        QCOMPARE(panel.Quiet(), QByteArray());
        panel.ChooseMode(0);
        QCOMPARE(strip.Note(), QString());
        // A change of mode clears the verdict as well, where the click on the counters had left it
        // standing.
        QCOMPARE(strip.text(), QString());
        QVERIFY(panel.boxes.empty());
    }
};

// Creates the application object and runs the slots; Qt Test calls initTestCase before the others,
// so the setup is done before the first window is built.
QTEST_MAIN(InstrumentCommandTest)
#include "InstrumentCommandTest.moc"
