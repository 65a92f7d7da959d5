// The register tab's grid against vantori-sim: rows of meter address × register read,
// formatted and written, several meters in turn, a profile's float register, and the poll.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <bit>

#include "RegisterTab.h"
#include "WindowFixture.h"
#include "app/WindowMenus.h"
#include "profiles/ProfileFile.h"
#include "reading/ReadingStrip.h"
#include "support/Process.h"

using namespace window_tests;
using namespace vantori_app;

class RegisterGridTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }

    // 读取 fills one row per register of the range with its word and its value in the generic
    // profile's format; a format chosen per row reads the words again; rows copy as text.
    void gridReadsTheSimulatorsRegisters() {
        SimTab tab({"--value", "-42"});
        CVantoriDlg& dlg = *tab.window.dlg;
        RegisterPanel& r = tab.registers;
        SetSimulatorSettings(dlg, r);
        Fill(r, 3, QStringLiteral("0"), QStringLiteral("6"), {}, false);
        QVERIFY(r.ReadButton());
        r.ReadButton()->click();
        RegisterGrid& g = *r.Grid();
        QCOMPARE(g.rowCount(), 6);
        QTRY_VERIFY(!Cell(r, 5, RegisterGrid::Raw).isEmpty());
        const struct {
            const char* address;
            const char* reg;
            const char* name;
            const char* raw;
            const char* format;
            const char* value;
        } rows[] = {
            // Registers in the tab's base: decimal, as the start field took them.
            {"07", "0", "measurement", "FFD6", "有符号 s16", "-42"},
            {"07", "1", "baud", "0004", "无符号 u16", "4"},
            {"07", "2", "model", "5601", "十六进制", "0x5601"},
            {"07", "3", "rate", "0003", "无符号 u16", "3"},
            {"07", "4", "range", "00B6", "无符号 u16", "182"},
            {"07", "5", "point", "0003", "无符号 u16", "3"},
        };
        for (int i = 0; i < 6; ++i) {
            const auto& row = rows[i];
            QCOMPARE(Cell(r, i, RegisterGrid::Address), QString::fromUtf8(row.address));
            QCOMPARE(Cell(r, i, RegisterGrid::Register), QString::fromUtf8(row.reg));
            QCOMPARE(Cell(r, i, RegisterGrid::Name), QString::fromUtf8(row.name));
            QCOMPARE(Cell(r, i, RegisterGrid::Raw), QString::fromUtf8(row.raw));
            QCOMPARE(g.FormatBox(i)->currentText(), QString::fromUtf8(row.format));
            QCOMPARE(Cell(r, i, RegisterGrid::Value), QString::fromUtf8(row.value));
        }
        // The log names the requests by function and range, not by the command whose register
        // they share (register 0 alone is 扫描数据).
        const TransactionModel& log = *dlg.Side().TransactionLogModel();
        QCOMPARE(log.CellText(0, TransactionModel::Command), QStringLiteral("写多个寄存器 0001×1"));
        QCOMPARE(log.CellText(1, TransactionModel::Command), QStringLiteral("写多个寄存器 0003×3"));
        QCOMPARE(log.CellText(2, TransactionModel::Command), QStringLiteral("读保持寄存器 0000×6"));
        QCOMPARE(dlg.Reading().text().contains(QStringLiteral("读保持寄存器 0000×6")), true);
        // Another format reads the same words: 32-bit ones take the next row too.
        const struct {
            int format;
            const char* value;
        } formats[] = {{1, "65494"}, {3, "-2752508"}, {4, "327638"}, {5, "4292214788"}};
        for (const auto& f : formats) {
            g.SetFormat(0, f.format);
            QCOMPARE(Cell(r, 0, RegisterGrid::Value), QString::fromUtf8(f.value));
        }
        g.SetFormat(5, 3);  // the last row has no next register read
        QCOMPARE(Cell(r, 5, RegisterGrid::Value), QString());
        g.SetFormat(0, 0);

        g.selectRow(2);
        g.selectionModel()->select(g.model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // A header row first, so the columns say what they are wherever the text is pasted.
        QCOMPARE(g.SelectedText(), QStringLiteral("地址\t寄存器\t名称\t原始值\t格式\t值\n"
                                                  "07\t0\tmeasurement\tFFD6\t有符号 s16\t-42\n"
                                                  "07\t2\tmodel\t5601\t十六进制\t0x5601\n"));
        // Ctrl+C in the grid puts the same text on the clipboard.
        QApplication::clipboard()->clear();
        g.setFocus();
        QTest::keySequence(&g, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), g.SelectedText());
        QVERIFY(tab.window.boxes.empty());
    }

    // A value edited in the grid is written (06 for a 16-bit format) and then read back: the
    // cell shows the register as read after the write, not the echo; one that does not fit
    // its format is refused and nothing leaves.
    void gridWritesAnEditedValueAndRefusesOneThatDoesNotFit() {
        SimTab tab;
        CVantoriDlg& dlg = *tab.window.dlg;
        RegisterPanel& r = tab.registers;
        TransactionModel& log = *dlg.Side().TransactionLogModel();
        Fill(r, 3, QStringLiteral("3"), QStringLiteral("3"), {}, false);
        QVERIFY(r.Read());
        QTRY_COMPARE(log.rowCount(), 1);
        QTRY_VERIFY(!Cell(r, 0, RegisterGrid::Raw).isEmpty());
        const QString before = Cell(r, 0, RegisterGrid::Value);
        QVERIFY(before != QStringLiteral("5"));

        r.Grid()->item(0, RegisterGrid::Value)->setText(QStringLiteral("5"));  // rate
        // Until a read shows the write, the cell shows what was read.
        QCOMPARE(Cell(r, 0, RegisterGrid::Value), before);
        QTRY_COMPARE(log.rowCount(), 3);
        // A 06 to register 3 is the meter's own rate command.
        QCOMPARE(log.CellText(1, TransactionModel::Command), QStringLiteral("采样率设置"));
        QCOMPARE(log.CellText(1, TransactionModel::Verdict), QStringLiteral("有效"));
        QCOMPARE(log.CellText(2, TransactionModel::Command), QStringLiteral("读保持寄存器 0003×1"));
        QCOMPARE(log.CellText(2, TransactionModel::Verdict), QStringLiteral("有效"));
        QTRY_COMPARE(Cell(r, 0, RegisterGrid::Raw), QStringLiteral("0005"));
        QCOMPARE(Cell(r, 0, RegisterGrid::Value), QStringLiteral("5"));
        QCOMPARE(r.MessageLabel()->text(), QStringLiteral("07 寄存器 3 已写入并读回"));

        // A 32-bit format writes both registers with one 10, in the format's word order, and
        // reads both back.
        Fill(r, 3, QStringLiteral("10"), QStringLiteral("2"), {}, true);
        QVERIFY(r.Read());
        QTRY_COMPARE(log.rowCount(), 4);
        QCOMPARE(Cell(r, 0, RegisterGrid::Name), QStringLiteral("display_value"));
        QCOMPARE(r.Grid()->FormatBox(0)->currentText(), QStringLiteral("s32 低字在前"));
        r.Grid()->item(0, RegisterGrid::Value)->setText(QStringLiteral("-12345"));
        QTRY_COMPARE(log.rowCount(), 6);
        QCOMPARE(log.CellText(4, TransactionModel::Command), QStringLiteral("只显示值"));
        QCOMPARE(log.CellText(4, TransactionModel::Verdict), QStringLiteral("有效"));
        QCOMPARE(log.CellText(5, TransactionModel::Command), QStringLiteral("读保持寄存器 0010×2"));
        QTRY_COMPARE(Cell(r, 1, RegisterGrid::Raw), QStringLiteral("FFFF"));
        QCOMPARE(Cell(r, 0, RegisterGrid::Raw), QStringLiteral("CFC7"));
        QCOMPARE(Cell(r, 0, RegisterGrid::Value), QStringLiteral("-12345"));
        QCOMPARE(r.MessageLabel()->text(), QStringLiteral("07 寄存器 0010–0011 已写入并读回"));

        const struct {
            int format;
            const char* text;
        } refused[] = {{1, "65536"}, {1, "-1"}, {0, "1.5"}, {0, "x"}, {2, "1G"}, {3, "3000000000"}};
        for (const auto& f : refused) {
            r.Grid()->SetFormat(1, f.format);
            r.Grid()->item(1, RegisterGrid::Value)->setText(QString::fromUtf8(f.text));
            QVERIFY2(r.MessageLabel()->text().endsWith(QStringLiteral("未发送")),
                     qPrintable(r.MessageLabel()->text()));
        }
        QTest::qWait(200);
        QCOMPARE(log.rowCount(), 6);
        QVERIFY(tab.window.boxes.empty());
    }

    // 轮询 repeats the read until it is cleared or the port closes.
    void gridPollRepeatsTheRead() {
        SimTab tab;
        CVantoriDlg& dlg = *tab.window.dlg;
        RegisterPanel& r = tab.registers;
        Fill(r, 4, QStringLiteral("0"), QStringLiteral("2"), {}, false);
        r.IntervalBox()->setValue(20);
        r.PollCheck()->setChecked(true);
        QTRY_VERIFY(dlg.Side().TransactionLogModel()->rowCount() >= 3);
        r.PollCheck()->setChecked(false);
        QVERIFY(!Cell(r, 1, RegisterGrid::Raw).isEmpty());
        // Input registers are another table than the profile's: no names, no profile formats.
        QCOMPARE(Cell(r, 0, RegisterGrid::Address), QStringLiteral("07"));
        QCOMPARE(Cell(r, 0, RegisterGrid::Name), QString());
        QCOMPARE(r.Grid()->FormatBox(0)->currentText(), QStringLiteral("无符号 u16"));
        QCOMPARE(dlg.Side().TransactionLogModel()->CellText(0, TransactionModel::Command),
                 QStringLiteral("读输入寄存器 0000×2"));

        // Closing the window ends the poll: nothing it no longer shows goes on being read.
        dlg.Side().TransactionsWindow()->close();
        QVERIFY(!r.PollCheck()->isChecked());
        QTRY_VERIFY(!r.Awaiting());  // a read already sent is still judged
        const int rows = dlg.Side().TransactionLogModel()->rowCount();
        QTest::qWait(200);
        QCOMPARE(dlg.Side().TransactionLogModel()->rowCount(), rows);
        OpenRegisters(dlg);

        // The port closing under the poll ends it, and the tab says so.
        r.PollCheck()->setChecked(true);
        QVERIFY(r.PollCheck()->isChecked());
        window_tests::Click(dlg.m_btnOpen);
        QVERIFY(!dlg.m_bPortOpen);
        QTRY_VERIFY(!r.PollCheck()->isChecked());
        QCOMPARE(r.MessageLabel()->text(), QStringLiteral("端口已关闭，轮询已停止"));
        r.PollCheck()->setChecked(true);  // no port: it does not start
        QVERIFY(!r.PollCheck()->isChecked());
        QCOMPARE(r.MessageLabel()->text(), QStringLiteral("端口未打开"));
    }

    // An address list reads each meter in turn, each request after the judgement of the one
    // before; a meter that stays silent leaves its rows empty; a bad list sends nothing.
    void gridReadsEachAddressInTurn() {
        SimTab tab({"--value", "-42"});
        CVantoriDlg& dlg = *tab.window.dlg;
        RegisterPanel& r = tab.registers;
        const TransactionModel& log = *dlg.Side().TransactionLogModel();

        r.AddressEdit()->setText(QStringLiteral("0x08, 07"));
        Fill(r, 3, QStringLiteral("0"), QStringLiteral("2"), {}, false);
        QVERIFY(r.Read());
        QCOMPARE(r.Grid()->rowCount(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(log.rowCount(), 2, 5000);
        QCOMPARE(log.CellText(0, TransactionModel::Address), QStringLiteral("08"));
        QCOMPARE(log.CellText(0, TransactionModel::Verdict), QStringLiteral("无应答"));
        QCOMPARE(log.CellText(1, TransactionModel::Address), QStringLiteral("07"));
        QCOMPARE(log.CellText(1, TransactionModel::Verdict), QStringLiteral("有效"));
        QTRY_COMPARE(Cell(r, 2, RegisterGrid::Value), QStringLiteral("-42"));
        const struct {
            const char* address;
            const char* reg;
            bool read;
        } rows[] = {{"08", "0", false}, {"08", "1", false}, {"07", "0", true}, {"07", "1", true}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(Cell(r, i, RegisterGrid::Address), QString::fromUtf8(rows[i].address));
            QCOMPARE(Cell(r, i, RegisterGrid::Register), QString::fromUtf8(rows[i].reg));
            QCOMPARE(!Cell(r, i, RegisterGrid::Raw).isEmpty(), rows[i].read);
        }
        // The silent meter is told in the tab, below what the sweep did last.
        QCOMPARE(r.MessageLabel()->text(),
                 QStringLiteral("07 寄存器 0–1 已读取\n未成功：读取 08 寄存器 0–1：无应答"));

        // A value edited in a row goes to that row's meter, not the address box's.
        dlg.m_editAddress.setText(QStringLiteral("09"));
        r.Grid()->item(3, RegisterGrid::Value)->setText(QStringLiteral("4"));  // baud, was 5
        QTRY_COMPARE(log.rowCount(), 4);
        QCOMPARE(log.CellText(2, TransactionModel::Address), QStringLiteral("07"));
        QCOMPARE(log.CellText(2, TransactionModel::Verdict), QStringLiteral("有效"));
        QCOMPARE(log.CellText(3, TransactionModel::Address), QStringLiteral("07"));
        QTRY_COMPARE(Cell(r, 3, RegisterGrid::Raw), QStringLiteral("0004"));

        for (const char* bad : {"07 F8", "1-", "05-02"}) {
            r.AddressEdit()->setText(QString::fromUtf8(bad));
            QVERIFY(!r.Read());
            QVERIFY2(r.MessageLabel()->text().contains(QStringLiteral("无效")),
                     qPrintable(r.MessageLabel()->text()));
        }
        QTest::qWait(100);
        QCOMPARE(log.rowCount(), 4);
        QVERIFY(tab.window.boxes.empty());
    }

    // A profile's float32 register: the simulator given the same profile file holds its
    // measurement there, and the grid names it with its unit and reads it in the profile's word
    // order.
    void gridReadsAProfilesFloatRegister() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("flow.toml"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(
                "name = \"flow meter\"\n"
                "point_rule = \"none\"\n"
                "unit = \"m³/h\"\n"
                "[[register]]\n"
                "register = 0x0020\n"
                "name = \"flow\"\n"
                "format = \"float32\"\n"
                "words = \"low-first\"\n"
                "meaning = \"measurement\"\n");
        }
        const vantori::ProfileFileResult profile = vantori::ReadProfileFile(path.toStdString());
        QVERIFY2(profile.profile, profile.error.c_str());
        SimTab tab({"--value", "1387", "--profile", path.toStdString()});
        CVantoriDlg& dlg = *tab.window.dlg;
        dlg.Reading().SetProfile(*profile.profile);
        RegisterPanel& r = tab.registers;
        Fill(r, 3, QStringLiteral("20"), QStringLiteral("2"), {}, true);
        QVERIFY(r.Read());
        QTRY_VERIFY(!Cell(r, 1, RegisterGrid::Raw).isEmpty());
        // 1387.0 is 0x44AD6000 in IEEE 754 single precision: its low word comes first.
        QCOMPARE(Cell(r, 0, RegisterGrid::Register), QStringLiteral("0020"));
        // The profile's unit beside the name; the value cell holds the number alone.
        QCOMPARE(Cell(r, 0, RegisterGrid::Name), QStringLiteral("flow (m³/h)"));
        QCOMPARE(r.Grid()->FormatBox(0)->currentText(), QStringLiteral("float32 低字在前"));
        QCOMPARE(Cell(r, 0, RegisterGrid::Raw), QStringLiteral("6000"));
        QCOMPARE(Cell(r, 1, RegisterGrid::Raw), QStringLiteral("44AD"));
        QCOMPARE(Cell(r, 0, RegisterGrid::Value), QStringLiteral("1387"));
        r.Grid()->SetFormat(0, 7);  // high word first reads other bits
        QCOMPARE(Cell(r, 0, RegisterGrid::Value),
                 QString::number(double(std::bit_cast<float>(0x600044ADu)), 'g', 9));
    }

    // The radio's number base: the start is entered as its label says, rows the profile does
    // not name show hexadecimal words until a format is chosen for them; 读取 under a write
    // function reads back what the write covers.
    void numberBaseAndReadBackOfAWrite() {
        SimTab tab;
        CVantoriDlg& dlg = *tab.window.dlg;
        RegisterPanel& r = tab.registers;
        const TransactionModel& log = *dlg.Side().TransactionLogModel();

        Fill(r, 4, QStringLiteral("0"), QStringLiteral("3"), {}, true);
        QCOMPARE(r.StartLabel()->text(), QStringLiteral("起始 (0000–FFFF)"));
        QVERIFY(r.Read());
        QTRY_VERIFY(!Cell(r, 2, RegisterGrid::Raw).isEmpty());
        // Registers as the start field takes them: hexadecimal here, decimal below.
        QCOMPARE(Cell(r, 0, RegisterGrid::Register), QStringLiteral("0000"));
        QCOMPARE(Cell(r, 2, RegisterGrid::Register), QStringLiteral("0002"));
        QCOMPARE(r.MessageLabel()->text(), QStringLiteral("07 寄存器 0000–0002 已读取"));
        QCOMPARE(r.Grid()->FormatBox(0)->currentText(), QStringLiteral("十六进制"));
        QCOMPARE(Cell(r, 2, RegisterGrid::Value),
                 QStringLiteral("0x") + Cell(r, 2, RegisterGrid::Raw));
        r.Grid()->SetFormat(1, 0);  // chosen: it stays when the base changes
        r.DecimalRadio()->setChecked(true);
        QCOMPARE(r.StartLabel()->text(), QStringLiteral("起始 (0–65535)"));
        QCOMPARE(Cell(r, 0, RegisterGrid::Register), QStringLiteral("0"));
        QCOMPARE(Cell(r, 2, RegisterGrid::Register), QStringLiteral("2"));
        QCOMPARE(r.MessageLabel()->text(), QStringLiteral("07 寄存器 0–2 已读取"));
        QCOMPARE(r.Grid()->FormatBox(0)->currentText(), QStringLiteral("无符号 u16"));
        QCOMPARE(r.Grid()->FormatBox(1)->currentText(), QStringLiteral("有符号 s16"));

        const struct {
            int function;
            const char* start;
            const char* values;
            bool hex;
            const char* command;
        } writes[] = {
            {6, "3", "5", false, "读保持寄存器 0003×1"},
            {16, "3", "5 182 3", false, "读保持寄存器 0003×3"},
            {16, "10", "1, 2", true, "读保持寄存器 0010×2"},
        };
        for (const auto& w : writes) {
            Fill(r, w.function, QString::fromUtf8(w.start), QStringLiteral("99"),
                 QString::fromUtf8(w.values), w.hex);
            const int before = log.rowCount();
            QVERIFY(r.Read());
            QTRY_COMPARE(log.rowCount(), before + 1);
            QCOMPARE(log.CellText(size_t(before), TransactionModel::Command),
                     QString::fromUtf8(w.command));
            QCOMPARE(log.CellText(size_t(before), TransactionModel::Verdict),
                     QStringLiteral("有效"));
        }
        QVERIFY(tab.window.boxes.empty());
    }

    // A meter's exception is told in the tab itself, with its code and name; rows it read
    // before keep their words, greyed, and say the last read failed.
    void anExceptionIsToldInTheTab() {
        SimTab tab({"--value", "-42"});
        CVantoriDlg& dlg = *tab.window.dlg;
        RegisterPanel& r = tab.registers;
        const TransactionModel& log = *dlg.Side().TransactionLogModel();
        Fill(r, 3, QStringLiteral("0"), QStringLiteral("1"), {}, false);
        QVERIFY(r.Read());
        QTRY_COMPARE(Cell(r, 0, RegisterGrid::Raw), QStringLiteral("FFD6"));
        QVERIFY(r.Grid()->item(0, RegisterGrid::Raw)->toolTip().isEmpty());

        // The meter has no register 0x9000: exception 02.
        Fill(r, 3, QStringLiteral("36864"), QStringLiteral("1"), {}, false);
        QVERIFY(r.Read());
        QTRY_COMPARE(log.rowCount(), 2);
        QCOMPARE(LastVerdict(dlg), QStringLiteral("异常 02 非法数据地址"));
        QTRY_COMPARE(r.MessageLabel()->text(),
                     QStringLiteral("未成功：读取 07 寄存器 36864：异常 02 非法数据地址"));
        QVERIFY(r.MessageLabel()->styleSheet().contains(QStringLiteral("#C01C1C")));
        QCOMPARE(Cell(r, 0, RegisterGrid::Raw), QString());  // never read

        // Back to a range read before, now failing: the old words stay, marked as old.
        Fill(r, 3, QStringLiteral("0"), QStringLiteral("1"), {}, false);
        QVERIFY(r.Read());
        QTRY_COMPARE(log.rowCount(), 3);
        QTRY_COMPARE(Cell(r, 0, RegisterGrid::Raw), QStringLiteral("FFD6"));
        r.Grid()->MarkFailed(7, 3, 0, 1, [] { return QStringLiteral("无应答"); });
        QCOMPARE(Cell(r, 0, RegisterGrid::Raw), QStringLiteral("FFD6"));
        QCOMPARE(r.Grid()->item(0, RegisterGrid::Raw)->toolTip(),
                 QStringLiteral("上次读取失败（无应答）：显示的是此前读到的值"));
        QVERIFY(tab.window.boxes.empty());
    }

    // Polling a list with a silent meter: its failure stays in view from one sweep to the
    // next, never blanked while the next sweep has not come to it yet.
    void aPollKeepsASilentMetersFailureInView() {
        SimTab tab({"--value", "-42"});
        CVantoriDlg& dlg = *tab.window.dlg;
        RegisterPanel& r = tab.registers;
        dlg.Session().SetReplyTimeout(std::chrono::milliseconds(100));
        r.AddressEdit()->setText(QStringLiteral("08, 07"));
        Fill(r, 3, QStringLiteral("0"), QStringLiteral("1"), {}, false);
        r.IntervalBox()->setValue(50);
        r.PollCheck()->setChecked(true);
        const QString failure = QStringLiteral("未成功：读取 08 寄存器 0：无应答");
        QTRY_VERIFY(r.MessageLabel()->text().contains(failure));
        const TransactionModel& log = *dlg.Side().TransactionLogModel();
        const int rows = log.rowCount();
        while (log.rowCount() < rows + 6) {
            QVERIFY2(r.MessageLabel()->text().contains(failure),
                     qPrintable(r.MessageLabel()->text()));
            QTest::qWait(5);
        }
        r.PollCheck()->setChecked(false);
        QCOMPARE(Cell(r, 1, RegisterGrid::Value), QStringLiteral("-42"));
    }

    // A change of language keeps the tab's fields, rows, chosen formats and poll, and words
    // its message line, headers and choices again; back again, the same.
    void aLanguageSwitchKeepsTheTab() {
        SimTab tab({"--value", "-42"});
        CVantoriDlg& dlg = *tab.window.dlg;
        RegisterPanel& r = tab.registers;
        r.AddressEdit()->setText(QStringLiteral("08, 07"));
        Fill(r, 3, QStringLiteral("0"), QStringLiteral("2"), {}, false);
        QVERIFY(r.Read());
        QTRY_COMPARE_WITH_TIMEOUT(Cell(r, 2, RegisterGrid::Raw), QStringLiteral("FFD6"), 5000);
        QTRY_VERIFY(!r.Awaiting());
        r.Grid()->SetFormat(3, 2);
        r.IntervalBox()->setValue(250);
        const QString chinese = r.MessageLabel()->text();
        QCOMPARE(chinese,
                 QStringLiteral("07 寄存器 0–1 已读取\n未成功：读取 08 寄存器 0–1：无应答"));

        dlg.Menus().LanguageAction(vantori::Language::English)->trigger();
        RegisterPanel& same = *dlg.Side().TransactionsWindow()->Registers();
        QCOMPARE(&same, &r);
        QCOMPARE(r.AddressEdit()->text(), QStringLiteral("08, 07"));
        QCOMPARE(r.StartEdit()->text(), QStringLiteral("0"));
        QCOMPARE(r.CountEdit()->text(), QStringLiteral("2"));
        QCOMPARE(r.IntervalBox()->value(), 250);
        QCOMPARE(r.Grid()->rowCount(), 4);
        QCOMPARE(Cell(r, 2, RegisterGrid::Raw), QStringLiteral("FFD6"));
        QCOMPARE(r.Grid()->FormatBox(2)->currentText(), QStringLiteral("Signed s16"));
        QCOMPARE(r.Grid()->FormatBox(3)->currentText(), QStringLiteral("Hexadecimal"));
        QCOMPARE(r.Grid()->horizontalHeaderItem(RegisterGrid::Raw)->text(), QStringLiteral("Raw"));
        QCOMPARE(r.MessageLabel()->text(),
                 QStringLiteral("07 register 0–1 read\nFailed: read 08 register 0–1: no reply"));
        QCOMPARE(r.ReadButton()->text(), QStringLiteral("Read"));
        QVERIFY(r.Grid()->SelectedText().startsWith(QStringLiteral("Address\tRegister\t")));

        dlg.Menus().LanguageAction(vantori::Language::Chinese)->trigger();
        QCOMPARE(r.MessageLabel()->text(), chinese);
        QCOMPARE(r.Grid()->FormatBox(3)->currentText(), QStringLiteral("十六进制"));
        QVERIFY(tab.window.boxes.empty());
    }
};

QTEST_MAIN(RegisterGridTest)
#include "RegisterGridTest.moc"
