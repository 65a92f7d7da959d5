// The transaction window's register panel (03, 04, 06, 16 to any MODBUS-RTU device) and its
// read-back command, against the test on a pseudo-terminal and against vantori-sim.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "RegisterTab.h"
#include "WindowFixture.h"
#include "protocol/Settings.h"
#include "support/Process.h"

using namespace window_tests;
using namespace vantori_app;

// Drives the register panel through its input widgets and checks three results: the bytes sent,
// the panel's message, and the newest row of the transaction log. Most tests play the device
// themselves: they take the request off the wire, then feed in a reply. Two others let a simulator
// answer, so what one step writes shows up in later reads. Each test function builds its own
// window, so log row counts start from zero. The log fills while events are processed, which is
// why the tests wait for a row or cell before reading verdicts and fields.
class RegisterPanelTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this slot once, before the first test, so the application setup is done before
    // a window is built.
    void initTestCase() { SetUpApplicationForTests(); }

    // The bytes each function puts on the wire, from decimal and hexadecimal input, and the
    // reply judged and decoded in the table.
    void sendsTheRequestAndTheTableDecodesTheReply_data() {
        // QFETCH looks columns up by name and type, while the rows below fill them by position, so
        // a new column must go at the same place in every row.
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("request");  // without CRC
        QTest::addColumn<QString>("reply");    // without CRC
        QTest::addColumn<QString>("fields");
        // Start 6B is read as hex, and the count becomes 00 03. The reply carries 06 data bytes,
        // high byte first: AE 41 is 174 * 256 + 65 = 44609. Field names count on from the start
        // register, 006B to 006D.
        QTest::newRow("03 hex") << 3 << "6B"
                                << "3"
                                << "" << true << "11 03 00 6B 00 03"
                                << "11 03 06 AE 41 56 52 43 40"
                                << "reg_006B=44609;reg_006C=22098;reg_006D=17216";
        // Registers 3 to 5 are known settings, so their codes are decoded into words instead of
        // reg_ numbers: 2 becomes the rate, 00 B6 (182) the range I.10A, and 4 the point position.
        QTest::newRow("03 settings") << 3 << "3"
                                     << "3"
                                     << "" << false << "11 03 00 03 00 03"
                                     << "11 03 06 00 02 00 B6 00 04"
                                     << "rate=06_10 次;range=I.10A;point=第 4 位";
        // Function 04 reads a separate set of registers, so register 0 is reported as input_0000.
        // 01 41 is 256 + 65 = 321.
        QTest::newRow("04") << 4 << "0"
                            << "2"
                            << "" << false << "11 04 00 00 00 02"
                            << "11 04 04 01 41 00 01"
                            << "input_0000=321;input_0001=1";
        // A valid reply to function 06 repeats the request, so both columns hold the same bytes.
        // Value 3 in register 1 decodes as 38400 baud.
        QTest::newRow("06 decimal") << 6 << "1"
                                    << ""
                                    << "3" << false << "11 06 00 01 00 03"
                                    << "11 06 00 01 00 03"
                                    << "baud=38400";
        // The count is left blank because function 16 takes it from the values: two values give 00
        // 02 and a byte count of 04. A 0x prefix is accepted in hex mode, and a comma may separate
        // values. The low word comes first, so C350, 0 means 0000C350 = 50000. The reply holds
        // just start and count, so display_value has to come from the request.
        QTest::newRow("16 hex") << 16 << "0x10"
                                << ""
                                << "C350, 0" << true << "11 10 00 10 00 02 04 C3 50 00 00"
                                << "11 10 00 10 00 02"
                                << "display_value=50000";
    }
    void sendsTheRequestAndTheTableDecodesTheReply() {
        QFETCH(int, function);
        QFETCH(QString, start);
        QFETCH(QString, count);
        QFETCH(QString, values);
        QFETCH(bool, hex);
        QFETCH(QString, request);
        QFETCH(QString, reply);
        QFETCH(QString, fields);
        WindowFixture panel;
        panel.ChooseMode(2);
        // The address box is read as hexadecimal: 11 goes out as the byte 11 that opens every
        // expected frame.
        panel.dlg->m_editAddress.setText(QStringLiteral("11"));
        RegisterPanel& r = OpenRegisters(*panel.dlg);
        Fill(r, function, start, count, values, hex);
        r.SendButton()->click();
        // The data rows leave the CRC out; it is appended here, for the request and later for the
        // reply.
        const QByteArray frame = FrameWithCrc(request.toLatin1().constData());
        QCOMPARE(panel.Wire(int(frame.size())), frame);
        // The custom command's path: the send box shows the frame as it does for that one.
        QCOMPARE(panel.SendBox(), SendBoxText(QString::fromLatin1(frame.toHex(' ').toUpper())));
        QVERIFY(r.MessageLabel()->text().startsWith(QStringLiteral("已发送 ") + request));
        QVERIFY(panel.Receive(FrameWithCrc(reply.toLatin1().constData())));
        // The reply is handled while events run, so the row has to be waited for. Reading the
        // verdict before it exists would find no row to judge.
        QTRY_COMPARE(panel.dlg->Side().TransactionLogModel()->rowCount(), 1);
        QCOMPARE(LastVerdict(*panel.dlg), QStringLiteral("有效"));
        QCOMPARE(LastFields(*panel.dlg), fields);
    }

    // Input the panel cannot send is said in the panel, and nothing goes out.
    void badInputIsSaidAndNothingIsSent_data() {
        // Each row breaks one rule and leaves the other inputs usable, so the expected message can
        // come from that rule alone.
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("message");
        // 65536 is one more than a 16-bit register number can hold. The message names the range in
        // the base in use, decimal here and hexadecimal in the next row.
        QTest::newRow("start") << 3 << "65536"
                               << "1"
                               << "" << false << "起始寄存器须为 0–65535 的数";
        QTest::newRow("start hex") << 3 << "1G"
                                   << "1"
                                   << "" << true << "起始寄存器须为 0000–FFFF 的十六进制数";
        QTest::newRow("count 0") << 4 << "0"
                                 << "0"
                                 << "" << false << "数量须为 1–125，且不超过寄存器 65535";
        // A MODBUS-RTU frame holds at most 256 bytes. 125 registers make a reply of 3 + 250 + 2 =
        // 255 bytes; 126 would make 257.
        QTest::newRow("count 126") << 3 << "0"
                                   << "126"
                                   << "" << false << "数量须为 1–125，且不超过寄存器 65535";
        // The message counts values from 1, so the x after the 1 is the second value.
        QTest::newRow("value") << 16 << "0"
                               << ""
                               << "1 x 3" << false << "第 2 个写入值不是 0–65535 的数";
        QTest::newRow("value big") << 6 << "0"
                                   << ""
                                   << "65536" << false << "第 1 个写入值不是 0–65535 的数";
        QTest::newRow("no value") << 6 << "0"
                                  << ""
                                  << "" << false << "请输入写入值";
        QTest::newRow("two for 06") << 6 << "0"
                                    << ""
                                    << "1 2" << false << "功能 06 只写一个值";
        // A function 16 request spends 7 bytes before the values and 2 on the CRC. 123 values give
        // 7 + 246 + 2 = 255 bytes; 124 would give 257, over the 256-byte limit.
        QTest::newRow("124 for 16") << 16 << "0"
                                    << "" << QString(QStringLiteral("1 ")).repeated(124) << false
                                    << "功能 16 最多写 123 个值，且不超过寄存器 65535";
    }
    void badInputIsSaidAndNothingIsSent() {
        QFETCH(int, function);
        QFETCH(QString, start);
        QFETCH(QString, count);
        QFETCH(QString, values);
        QFETCH(bool, hex);
        QFETCH(QString, message);
        WindowFixture panel;
        panel.ChooseMode(2);
        panel.dlg->m_editAddress.setText(QStringLiteral("11"));
        RegisterPanel& r = OpenRegisters(*panel.dlg);
        Fill(r, function, start, count, values, hex);
        // Send is called directly, not through the button, because its return value is part of
        // what is tested: false means refused.
        QVERIFY(!r.Send());
        QCOMPARE(r.MessageLabel()->text(), message);
        // Listens for 100 ms and expects no bytes at all, so a frame sent in spite of the message
        // would be caught.
        QCOMPARE(panel.Quiet(100ms), QByteArray());
        QVERIFY(panel.boxes.empty());
    }

    // Only MODBUS-RTU frames are register requests; a wrong address is the button's message.
    void otherModesAndBadAddressesSendNothing() {
        WindowFixture panel;
        panel.ChooseMode(1);
        // The address is valid here, so the mode is the one reason left for refusing.
        panel.dlg->m_editAddress.setText(QStringLiteral("11"));
        RegisterPanel& r = OpenRegisters(*panel.dlg);
        Fill(r, 3, QStringLiteral("0"), QStringLiteral("1"), {}, false);
        QVERIFY(!r.Send());
        QVERIFY(r.MessageLabel()->text().contains(QStringLiteral("MODBUS-RTU")));
        panel.ChooseMode(2);
        // F8 is 248, one above the highest MODBUS device address, 247. The register input stays as
        // filled above, so just the address is wrong.
        panel.dlg->m_editAddress.setText(QStringLiteral("F8"));
        QVERIFY(!r.Send());
        QCOMPARE(r.MessageLabel()->text(), QStringLiteral("地址无效，未发送"));
        // Counted over both refusals: the wrong mode and the bad address together leave one box.
        QCOMPARE(panel.boxes.size(), size_t{1});
        QCOMPARE(panel.Quiet(100ms), QByteArray());
    }

    // Against the simulator: settings written and read back, input registers, and the
    // exceptions for what it does not have.
    void talksToTheSimulatorsRegisters() {
        SimTab tab({"--value", "-42"});
        CVantoriDlg& dlg = *tab.window.dlg;
        QVERIFY(dlg.m_bPortOpen);
        RegisterPanel& r = tab.registers;
        // The steps share one simulator and depend on their order. The first writes 3, 182, 3 to
        // registers 3 to 5, and the second reads those settings back along with baud and model.
        // Input register 0 shows -42 as 65536 - 42 = 65494. The last four ask for registers just
        // past the end, then write a value that is refused, then write to register 2, which can be
        // read but not written.
        const struct {
            int function;
            const char* start;
            const char* count;
            const char* values;
            const char* verdict;
            const char* fields;
        } steps[] = {
            {16, "3", "", "3 182 3", "有效", "rate=12_20 次;range=I.10A;point=第 3 位"},
            {3, "1", "5", "", "有效",
             "baud=9600;model=0x5601;rate=12_20 次;range=I.10A;point=第 3 位"},
            {4, "0", "4", "", "有效", "input_0000=65494;input_0001=1;input_0002=3;input_0003=182"},
            {4, "4", "1", "", "异常 02 非法数据地址", "exception=illegal data address"},
            {3, "6", "2", "", "异常 02 非法数据地址", "exception=illegal data address"},
            {6, "3", "", "9", "异常 03 非法数据值", "exception=illegal data value"},
            {6, "2", "", "1", "异常 02 非法数据地址", "exception=illegal data address"},
        };
        // The log is not cleared between steps, so each one must add exactly one row, an exception
        // reply included.
        int rows = 0;
        for (const auto& s : steps) {
            Fill(r, s.function, QString::fromLatin1(s.start), QString::fromLatin1(s.count),
                 QString::fromLatin1(s.values), false);
            QVERIFY(r.Send());
            ++rows;
            // Waiting here also keeps the steps apart: the next request goes out after this one's
            // answer is logged.
            QTRY_COMPARE(dlg.Side().TransactionLogModel()->rowCount(), rows);
            // Just the start of the verdict is compared, so it may carry more text; the full
            // verdict is printed on failure.
            QVERIFY2(LastVerdict(dlg).startsWith(QString::fromUtf8(s.verdict)),
                     qPrintable(LastVerdict(dlg)));
            QCOMPARE(LastFields(dlg), QString::fromUtf8(s.fields));
        }
        QVERIFY(tab.window.boxes.empty());
    }

    // 应用到主窗口: what a read reported goes to the radios and the range list, only on the
    // command; the selected row wins over the newest.
    void applyReadBackSetsTheRadiosAndTheRange() {
        SimTab tab;
        CVantoriDlg& dlg = *tab.window.dlg;
        RegisterPanel& r = tab.registers;
        transactions::TransactionWindow& w = *dlg.Side().TransactionsWindow();
        // With an empty log the command changes nothing and returns the reason as text.
        QCOMPARE(
            w.ApplyReadBack(),
            QStringLiteral("记录中没有读回可应用的设置（需要有效的获取信息或寄存器读取应答）"));

        // The meter's settings changed behind the window: baud 19200 (code 4), rate code 5,
        // range I.10A, point code 2.
        Fill(r, 16, QStringLiteral("1"), {}, QStringLiteral("4"), false);
        QVERIFY(r.Send());
        QTRY_COMPARE(dlg.Side().TransactionLogModel()->rowCount(), 1);
        // The settings take two writes because register 2, the model, lies between baud and rate,
        // and the simulator refused a write to it in the test above.
        Fill(r, 16, QStringLiteral("3"), {}, QStringLiteral("5 182 2"), false);
        QVERIFY(r.Send());
        QTRY_COMPARE(dlg.Side().TransactionLogModel()->rowCount(), 2);
        // One read of registers 1 to 5 puts baud, rate, range and point into a single row, so
        // applying that row can set all four.
        Fill(r, 3, QStringLiteral("1"), QStringLiteral("5"), {}, false);
        QVERIFY(r.Send());
        QTRY_COMPARE(dlg.Side().TransactionLogModel()->rowCount(), 3);
        QCOMPARE(LastVerdict(dlg), QStringLiteral("有效"));
        // The reply alone changes nothing.
        QCOMPARE(Checked(dlg, IDC_RATE_03_04), 0);
        QCOMPARE(Checked(dlg, IDC_DEVICE_BAUD_9600), 0);
        QCOMPARE(dlg.m_cboRange.currentIndex(), 0);

        w.ApplyButton()->click();
        // Radio indexes start at 0 while rate and point codes start at 1: rate code 5 is button 4,
        // and point code 2 is button 1. Baud codes are mapped differently: code 4, 19200, is
        // button 1, after 9600.
        QCOMPARE(Checked(dlg, IDC_RATE_03_04), 4);
        QCOMPARE(dlg.m_nRateIndex, 4);
        QCOMPARE(Checked(dlg, IDC_POINT_1), 1);
        QCOMPARE(dlg.m_nPointIndex, 1);
        QCOMPARE(Checked(dlg, IDC_DEVICE_BAUD_9600), 1);  // 19200
        QCOMPARE(dlg.m_nBaudIndex, 1);
        QCOMPARE(dlg.m_cboRange.currentIndex(), *vantori::RangeIndexByName("I.10A"));
        QVERIFY2(w.NoteLabel()->text().startsWith(QStringLiteral("已应用到主窗口：")),
                 qPrintable(w.NoteLabel()->text()));
        // What the window now sends is what the meter has: the radios' own data exchange.
        QVERIFY(dlg.UpdateData(true));
        QCOMPARE(dlg.m_nRateIndex, 4);
        QCOMPARE(dlg.m_nBaudIndex, 1);

        // Get information in MODBUS-RTU reads baud, model and rate; the selected row applies.
        dlg.m_btnGetInfo.click();
        QTRY_COMPARE(dlg.Side().TransactionLogModel()->rowCount(), 4);
        w.Tabs()->setCurrentWidget(w.Table());
        w.Table()->selectRow(0);  // the first write: it read nothing back
        // Rows 2 and 3 do hold settings, yet the command does not fall back to them: a selected
        // row is the one considered, and the message speaks of that row instead of the whole log.
        QCOMPARE(
            w.ApplyReadBack(),
            QStringLiteral("所选行没有读回可应用的设置（需要有效的获取信息或寄存器读取应答）"));
        QCOMPARE(dlg.m_nRateIndex, 4);
        // Get information's reply names only the baud rate and the sample rate.
        w.Table()->selectRow(3);
        // The expected text is built from the labels of the buttons themselves, rate button 4 and
        // baud button 1. Range and point are missing from it because this reply did not report
        // them.
        QCOMPARE(w.ApplyReadBack(), QStringLiteral("已应用到主窗口：采样率 %1，波特率 %2")
                                        .arg(dlg.RadioGroup(IDC_RATE_03_04)[4]->text(),
                                             dlg.RadioGroup(IDC_DEVICE_BAUD_9600)[1]->text()));
    }

    // A meter that read before and then stays silent: the tab says so, and its rows keep the
    // words read before, greyed, with the failure as their tip.
    void aSilentMeterIsToldAndItsRowsMarkedOld() {
        WindowFixture panel;
        // A short timeout makes the silent read fail quickly. It applies to the good reads too, so
        // their replies must be fed in within 100 ms.
        panel.dlg->Session().SetReplyTimeout(std::chrono::milliseconds(100));
        panel.ChooseMode(2);
        panel.dlg->m_editAddress.setText(QStringLiteral("11"));
        RegisterPanel& r = OpenRegisters(*panel.dlg);
        Fill(r, 3, QStringLiteral("0"), QStringLiteral("2"), {}, false);
        const TransactionModel& log = *panel.dlg->Side().TransactionLogModel();
        const QByteArray request = FrameWithCrc("11 03 00 00 00 02");
        QVERIFY(r.Read());
        QCOMPARE(panel.Wire(int(request.size())), request);
        QVERIFY(panel.Receive(FrameWithCrc("11 03 04 00 2A FF FE")));
        // Grid rows follow the registers from the start: row 1 is register 1, and its raw cell
        // shows the bytes FF FE as four hex digits.
        QTRY_COMPARE(Cell(r, 1, RegisterGrid::Raw), QStringLiteral("FFFE"));
        QCOMPARE(r.MessageLabel()->text(), QStringLiteral("11 寄存器 0–1 已读取"));
        QVERIFY(r.Grid()->item(0, RegisterGrid::Value)->toolTip().isEmpty());

        QVERIFY(r.Read());
        // The request is taken off the wire although no reply follows; left there, its bytes would
        // be mistaken for the next read's request.
        QCOMPARE(panel.Wire(int(request.size())), request);
        // A read without an answer is logged as well, once the timeout has passed.
        QTRY_COMPARE(log.rowCount(), 2);
        QCOMPARE(LastVerdict(*panel.dlg), QStringLiteral("无应答"));
        QTRY_COMPARE(r.MessageLabel()->text(),
                     QStringLiteral("未成功：读取 11 寄存器 0–1：无应答"));
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(r.Grid()->item(row, RegisterGrid::Value)->toolTip(),
                     QStringLiteral("上次读取失败（无应答）：显示的是此前读到的值"));
        }
        // The failed read leaves the earlier raw words, 002A and FFFE, in place; the tip is what
        // tells them from current ones.
        QCOMPARE(Cell(r, 0, RegisterGrid::Raw), QStringLiteral("002A"));
        QCOMPARE(Cell(r, 1, RegisterGrid::Raw), QStringLiteral("FFFE"));
        // The tip is worded again with the language.
        panel.dlg->SetLanguage(vantori::Language::English);
        QCOMPARE(r.Grid()->item(0, RegisterGrid::Value)->toolTip(),
                 QStringLiteral("Last read failed (no reply): the value shown was read before"));
        QCOMPARE(r.MessageLabel()->text(),
                 QStringLiteral("Failed: read 11 register 0–1: no reply"));
        panel.dlg->SetLanguage(vantori::Language::Chinese);

        // The next good read makes them current again.
        QVERIFY(r.Read());
        QCOMPARE(panel.Wire(int(request.size())), request);
        // The first word is now 2B instead of 2A, so the wait below can end only on the new
        // reading, not on the value left from the first read.
        QVERIFY(panel.Receive(FrameWithCrc("11 03 04 00 2B FF FE")));
        QTRY_COMPARE(Cell(r, 0, RegisterGrid::Raw), QStringLiteral("002B"));
        QVERIFY(r.Grid()->item(0, RegisterGrid::Value)->toolTip().isEmpty());
        QVERIFY(panel.boxes.empty());
    }
};

// Supplies main and runs the private slots as tests. The class is declared in a .cpp file, so its
// moc output has to be included here, after the class.
QTEST_MAIN(RegisterPanelTest)
#include "RegisterPanelTest.moc"
