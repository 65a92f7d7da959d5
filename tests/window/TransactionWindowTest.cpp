// 查看 → 通信记录: what the window judged, as rows under counters, cleared and exported. The
// meter is the test, answering on the pseudo-terminal.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "WindowFixture.h"
#include "discovery/DiscoveryDialog.h"
#include "protocol/TransactionTracker.h"
#include "replies/ReplyPane.h"
#include "sidewindows/SideWindows.h"
#include "transactions/PollPanel.h"
#include "transactions/Poller.h"
#include "transactions/TransactionModel.h"
#include "transactions/TransactionWindow.h"

using namespace window_tests;
using namespace vantori_app;

namespace {

// A transaction told apart by the first byte of its request. There is no CRC and no reply, and the
// verdict is simply assigned, so the tests can fill a model with any mix. Keep n below 10 where a
// test reads it back as two digits: the cell shows hexadecimal.
vantori::Transaction Numbered(uint8_t n, vantori::Verdict verdict) {
    vantori::Transaction t;
    t.mode = vantori::InterfaceMode::MODE_MODBUS;
    t.request = {n, 0x03, 0x00, 0x00, 0x00, 0x01};
    t.verdict = verdict;
    return t;
}

// A valid MODBUS-RTU read of one holding register from meter 01, and its reply.
vantori::Transaction ReadOne(uint16_t reg, uint16_t value) {
    vantori::Transaction t;
    t.mode = vantori::InterfaceMode::MODE_MODBUS;
    const auto hex = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')); };
    // The high byte of the register address is fixed at 00, so reg has to stay below 0x100.
    const QByteArray request =
        FrameWithCrc(QStringLiteral("01 03 00 %1 00 01").arg(hex(reg)).toLatin1().constData());
    // The value goes high byte first: 1234 is 0x04D2 and becomes "04 d2". The 02 before it is the
    // number of data bytes.
    const QByteArray reply = FrameWithCrc(QStringLiteral("01 03 02 %1 %2")
                                              .arg(hex(value >> 8), hex(value & 0xFF))
                                              .toLatin1()
                                              .constData());
    t.request.assign(request.begin(), request.end());
    t.reply.assign(reply.begin(), reply.end());
    t.verdict = vantori::Verdict::Valid;
    return t;
}

}  // namespace

class TransactionWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }

    void rowsAndCountersOfWhatTheWindowSent() {
        WindowFixture panel;
        panel.ChooseMode(2);
        panel.dlg->m_editAddress.setText(QStringLiteral("01"));
        // Long enough that the first reply, which waits for the windows' first paint, is in
        // time on a busy machine; short enough that the request nobody answers ends soon.
        panel.dlg->Replies().ReplyTimeoutAction(500)->trigger();
        panel.dlg->Side().TransactionsAction()->trigger();
        transactions::TransactionWindow* w = panel.dlg->Side().TransactionsWindow();
        QVERIFY(w && w->isVisible());
        QCOMPARE(panel.dlg->Side().TransactionsAction()->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+T")));

        const struct {
            QByteArray reply;  // empty: none
            const char* verdict;
        } exchanges[] = {
            {FrameWithCrc("01 03 06 00 05 56 01 00 01"), "有效"},
            {FrameWithCrc("01 83 02"), "异常 02 非法数据地址"},
            {{}, "无应答"},
            {QByteArray::fromHex("010306000556010001"
                                 "0000"),
             "校验错误"},
        };
        for (const auto& e : exchanges) {
            panel.Click(IDC_GET_INFO);
            QCOMPARE(panel.Wire(8), FrameWithCrc("01 03 00 01 00 03"));
            if (!e.reply.isEmpty())
                QVERIFY(panel.Receive(e.reply));
            QTRY_VERIFY(panel.Pane(0).startsWith(QString::fromUtf8(e.verdict)));
        }
        transactions::TransactionModel& model = *panel.dlg->Side().TransactionLogModel();
        QCOMPARE(model.rowCount(), 4);
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(model.CellText(size_t(row), transactions::TransactionModel::Mode),
                     QStringLiteral("MODBUS-RTU"));
            QCOMPARE(model.CellText(size_t(row), transactions::TransactionModel::Address),
                     QStringLiteral("01"));
            QCOMPARE(model.CellText(size_t(row), transactions::TransactionModel::Command),
                     QStringLiteral("获取信息"));
            QCOMPARE(model.CellText(size_t(row), transactions::TransactionModel::Request),
                     QStringLiteral("01 03 00 01 00 03 54 0B"));
            QVERIFY(model.CellText(size_t(row), transactions::TransactionModel::Verdict)
                        .startsWith(QString::fromUtf8(exchanges[row].verdict)));
        }
        QCOMPARE(model.CellText(0, transactions::TransactionModel::Fields),
                 QStringLiteral("baud=9600;model=0x5601;rate=03_04 次"));
        QVERIFY(!model.CellText(0, transactions::TransactionModel::RoundTrip).isEmpty());
        QVERIFY(model.CellText(2, transactions::TransactionModel::RoundTrip).isEmpty());
        QTRY_COMPARE(w->CountersLabel()->text(),
                     QStringLiteral("请求 4 · 有效 1 · 异常 1 · 校验错误 1 · 超时 1 · 其他错误 0"));

        // Exported whole, as the table shows it but for the decoded fields' machine keys.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        QCOMPARE(w->ExportCsv(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 6);  // header, four rows, and the empty piece after the last
        QCOMPARE(lines[0],
                 QStringLiteral("时间,模式,地址,命令,请求,应答,往返 ms,结果,解码,interval_ms"));
        QVERIFY2(
            lines[1].contains(QStringLiteral(",MODBUS-RTU,01,获取信息,01 03 00 01 00 03 54 0B,")),
            qPrintable(lines[1]));
        QVERIFY(lines[1].endsWith(QStringLiteral(",有效,baud=9600;model=0x5601;rate=1,")));
        // A folder as the target: refused with its path, and nothing is left behind.
        const QString error = w->ExportCsv(dir.path());
        QVERIFY2(error.startsWith(QStringLiteral("无法写入 ") + dir.path()), qPrintable(error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("log.csv")});

        w->ClearButton()->click();
        QCOMPARE(model.rowCount(), 0);
        QTRY_COMPARE(w->CountersLabel()->text(),
                     QStringLiteral("请求 0 · 有效 0 · 异常 0 · 校验错误 0 · 超时 0 · 其他错误 0"));
    }

    // A change of language keeps the window, its rows and its filter, and words its note again.
    void aLanguageSwitchKeepsTheWindowAndWordsItsNoteAgain() {
        WindowFixture panel;
        panel.dlg->Side().TransactionLogModel()->Add(Numbered(1, vantori::Verdict::NoReply));
        panel.dlg->Side().OpenTransactions();
        transactions::TransactionWindow* w = panel.dlg->Side().TransactionsWindow();
        w->FilterBox()->setCurrentIndex(4);  // 超时
        const QString chinese = w->ApplyReadBack();
        QCOMPARE(chinese, QStringLiteral(
                              "记录中没有读回可应用的设置（需要有效的获取信息或寄存器读取应答）"));
        // The rows the window shows are told to repaint, the command's name among them.
        QSignalSpy changed(panel.dlg->Side().TransactionLogModel(),
                           &QAbstractItemModel::dataChanged);
        panel.dlg->SetLanguage(vantori::Language::English);
        QCOMPARE(changed.size(), 1);
        QVERIFY(changed[0][0].value<QModelIndex>().column() <=
                transactions::TransactionModel::Command);
        QCOMPARE(panel.dlg->Side().TransactionsWindow(), w);
        QCOMPARE(w->NoteLabel()->text(),
                 QStringLiteral("No row of the log read back a setting to apply (a valid "
                                "get-information or register read reply is needed)"));
        QCOMPARE(w->FilterBox()->currentIndex(), 4);
        QCOMPARE(w->FilterBox()->currentText(), QStringLiteral("Timeouts"));
        QCOMPARE(w->Table()->model()->rowCount(), 1);
        panel.dlg->SetLanguage(vantori::Language::Chinese);
        QCOMPARE(w->NoteLabel()->text(), chinese);
        QCOMPARE(w->FilterBox()->currentText(), QStringLiteral("超时"));
    }

    // In English the side windows show no Chinese: their texts, headers and verdicts, also
    // when they were open in Chinese before the switch.
    void sideWindowsFollowTheLanguage() {
        WindowFixture panel;
        panel.dlg->Side().TransactionLogModel()->Add(Numbered(1, vantori::Verdict::NoReply));
        panel.dlg->Side().OpenTransactions();
        panel.dlg->Side().OpenDiscovery();
        panel.dlg->SetLanguage(vantori::Language::English);
        QStringList texts;
        for (QWidget* top : {static_cast<QWidget*>(panel.dlg->Side().TransactionsWindow()),
                             static_cast<QWidget*>(panel.dlg->Side().DiscoveryWindow())}) {
            texts << top->windowTitle();
            for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
                texts << b->text();
            for (QLabel* l : top->findChildren<QLabel*>())
                texts << l->text();
            for (QGroupBox* g : top->findChildren<QGroupBox*>())
                texts << g->title();
        }
        const transactions::TransactionModel& model = *panel.dlg->Side().TransactionLogModel();
        for (int c = 0; c < model.columnCount(); ++c) {
            texts << model.headerData(c, Qt::Horizontal).toString();
            texts << model.CellText(0, c);
        }
        texts << panel.dlg->Side().TransactionsAction()->text()
              << panel.dlg->Side().DiscoverAction()->text();
        const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
        for (const QString& text : texts)
            QVERIFY2(!cjk.match(text).hasMatch(), qPrintable(text));
        QVERIFY(texts.contains(QStringLiteral("Transactions")));
        QVERIFY(texts.contains(QStringLiteral("no reply")));
        panel.dlg->SetLanguage(vantori::Language::Chinese);
        QCOMPARE(panel.dlg->Side().TransactionsWindow()->windowTitle(), QStringLiteral("通信记录"));
    }

    // A rate and a decimal point read back show as their radios caption them, in the window's
    // language; the CSV export carries their codes, in either language.
    void decodedFieldsFollowTheLanguage() {
        WindowFixture panel;
        transactions::TransactionModel& model = *panel.dlg->Side().TransactionLogModel();
        // Register 0003 holds the rate and 0005 the decimal point; the values 1 and 3 are the
        // codes the export must give back.
        model.Add(ReadOne(0x0003, 1));
        model.Add(ReadOne(0x0005, 3));
        const int fields = transactions::TransactionModel::Fields;
        QCOMPARE(model.CellText(0, fields), QStringLiteral("rate=03_04 次"));
        QCOMPARE(model.CellText(1, fields), QStringLiteral("point=第 3 位"));
        panel.dlg->SetLanguage(vantori::Language::English);
        // The same rows as above, not added again: the captions follow the language at the time
        // the cell is read.
        QCOMPARE(model.CellText(0, fields), QStringLiteral("rate=03_04/s"));
        QCOMPARE(model.CellText(1, fields), QStringLiteral("point=Digit 3"));
        const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
        for (size_t row = 0; row < 2; ++row)
            QVERIFY(!cjk.match(model.CellText(row, fields)).hasMatch());
        panel.dlg->Side().OpenTransactions();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.csv"));
        QCOMPARE(panel.dlg->Side().TransactionsWindow()->ExportCsv(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QVERIFY2(lines[1].endsWith(QStringLiteral(",rate=1,")), qPrintable(lines[1]));
        QVERIFY2(lines[2].endsWith(QStringLiteral(",point=3,")), qPrintable(lines[2]));
        panel.dlg->SetLanguage(vantori::Language::Chinese);
    }

    // 显示 narrows the table to one kind of verdict, as the counters group them; new rows
    // of that kind join it, and the oldest leave it.
    // A command named like a formula is exported as text a spreadsheet shows as written; the
    // round trip stays a number.
    void anExportedCellThatReadsAsAFormulaIsKeptAsText() {
        transactions::TransactionModel model(
            QDateTime::currentDateTime(),
            [](const vantori::Transaction&) { return QStringLiteral("=SUM(A1),x"); });
        vantori::Transaction t = Numbered(1, vantori::Verdict::NoReply);
        t.toLastByte = std::chrono::microseconds(4200);
        model.Add(t);
        const QStringList lines = model.Csv(std::nullopt).split(QLatin1Char('\n'));
        QVERIFY2(lines[1].contains(QStringLiteral(",\"'=SUM(A1),x\",")), qPrintable(lines[1]));
        QVERIFY2(lines[1].contains(QStringLiteral(",4.2")), qPrintable(lines[1]));
    }

    void theFilterShowsOneKindOfVerdict() {
        transactions::TransactionModel model(QDateTime::currentDateTime(), {}, nullptr, 8);
        const vantori::Verdict verdicts[] = {
            vantori::Verdict::Valid,  vantori::Verdict::BadCrc,    vantori::Verdict::NoReply,
            vantori::Verdict::Valid,  vantori::Verdict::Exception, vantori::Verdict::BadLength,
            vantori::Verdict::BadSum, vantori::Verdict::Valid};
        uint8_t n = 0;
        for (vantori::Verdict v : verdicts)
            model.Add(Numbered(++n, v));
        const transactions::WindowLink link;
        transactions::Poller poller(link);
        transactions::TransactionWindow w(model, poller, link,
                                          &sidewindows::SideWindows::CommandCaption);
        QComboBox* box = w.FilterBox();
        const struct {
            const char* item;
            int rows;
        } kinds[] = {{"有效", 3}, {"异常", 1},     {"校验错误", 2},
                     {"超时", 1}, {"其他错误", 1}, {"全部", 8}};
        for (const auto& k : kinds) {
            box->setCurrentIndex(box->findText(QString::fromUtf8(k.item)));
            QCOMPARE(w.Table()->model()->rowCount(), k.rows);
        }
        box->setCurrentIndex(box->findText(QStringLiteral("有效")));
        // The first row (valid, address 01) leaves; a valid row at 09 joins.
        model.Add(Numbered(9, vantori::Verdict::Valid));
        QCOMPARE(w.Table()->model()->rowCount(), 3);
        QCOMPARE(w.Table()
                     ->model()
                     ->index(0, transactions::TransactionModel::Request)
                     .data()
                     .toString()
                     .left(2),
                 QStringLiteral("04"));
        QCOMPARE(w.Table()
                     ->model()
                     ->index(2, transactions::TransactionModel::Request)
                     .data()
                     .toString()
                     .left(2),
                 QStringLiteral("09"));
        QTRY_VERIFY(w.CountersLabel()->text().startsWith(QStringLiteral("请求 9 · 有效 4 · ")));
    }

    // The export writes what 显示 shows, and its dialog's title says so; each row's time is
    // ISO 8601 with the date, milliseconds and the offset from UTC.
    void theExportHoldsTheShownRowsWithIsoTimes() {
        // The local time that stands for zero on the tracker's clock. The fourth row is sent
        // 500,000 + 3 × 1,500,000 = 5,000,000 µs later, which gives 09:05:12.042.
        const QDateTime zero(QDate(2026, 3, 1), QTime(9, 5, 7, 42));
        transactions::TransactionModel model(zero, {}, nullptr, 8);
        const vantori::Verdict verdicts[] = {vantori::Verdict::Valid, vantori::Verdict::NoReply,
                                             vantori::Verdict::Valid, vantori::Verdict::BadCrc};
        uint8_t n = 0;
        for (vantori::Verdict v : verdicts) {
            vantori::Transaction t = Numbered(++n, v);
            // 1.5 s apart, 0.5 s after the log's zero: 09:05:07.542, 09:05:09.042, ...
            t.sentAt = vantori::TrackerTime(500'000 + 1'500'000 * (n - 1));
            model.Add(std::move(t));
        }
        const transactions::WindowLink link;
        transactions::Poller poller(link);
        transactions::TransactionWindow w(model, poller, link,
                                          &sidewindows::SideWindows::CommandCaption);
        FileDialogAnswerer files;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shown.csv"));
        // QVERIFY cannot be used in a lambda that returns a value, so a file that does not open
        // gives an empty list and the line count below fails. Empty pieces are skipped, which
        // leaves the header and the rows.
        const auto exported = [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return QStringList();
            return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        // The first group is the local time to the millisecond, the second Z or the offset. The
        // anchors reject anything around them.
        const QRegularExpression iso(QStringLiteral(
            "^(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3})(Z|[+-]\\d\\d:\\d\\d)$"));
        const struct {
            const char* shown;
            const char* caption;
            std::vector<int> addresses;  // the rows written, by their request's first byte
            std::vector<const char*> times;
        } cases[] = {
            {"有效",
             "导出通信记录：显示的 2 行（有效）",
             {1, 3},
             {"2026-03-01T09:05:07.542", "2026-03-01T09:05:10.542"}},
            {"全部",
             "导出通信记录：全部 4 行",
             {1, 2, 3, 4},
             {"2026-03-01T09:05:07.542", "2026-03-01T09:05:09.042", "2026-03-01T09:05:10.542",
              "2026-03-01T09:05:12.042"}},
            {"超时", "导出通信记录：显示的 1 行（超时）", {2}, {"2026-03-01T09:05:09.042"}},
        };
        // All cases write to the same path. The last one exports a single row over a file of four,
        // so the line count also shows that the old contents are replaced.
        for (const auto& c : cases) {
            w.FilterBox()->setCurrentIndex(w.FilterBox()->findText(QString::fromUtf8(c.shown)));
            files.requests.clear();
            // The answer has to be queued before the click, since the dialog is asked for while
            // the click is handled. Clearing the list first lets each round expect exactly one
            // request.
            files.Answer(path);
            w.ExportButton()->click();
            QCOMPARE(files.requests.size(), size_t(1));
            QCOMPARE(files.requests[0].kind, dialogkit::FileDialogKind::Save);
            QCOMPARE(files.requests[0].caption, QString::fromUtf8(c.caption));
            const QStringList lines = exported();
            QCOMPARE(lines.size(), qsizetype(c.addresses.size() + 1));
            QVERIFY(lines[0].startsWith(QStringLiteral("时间,")));
            for (size_t i = 0; i < c.addresses.size(); ++i) {
                const QStringList cells = lines[qsizetype(i + 1)].split(QLatin1Char(','));
                const auto m = iso.match(cells[transactions::TransactionModel::Time]);
                QVERIFY2(m.hasMatch(), qPrintable(lines[qsizetype(i + 1)]));
                QCOMPARE(m.captured(1), QString::fromLatin1(c.times[i]));
                // The offset written is the one the local time had then.
                const QDateTime local =
                    QDateTime::fromString(QString::fromLatin1(c.times[i]), Qt::ISODateWithMs);
                // A text without an offset is parsed as local time. Comparing the two as instants
                // therefore holds in whatever time zone the test runs.
                QCOMPARE(
                    QDateTime::fromString(m.captured(0), Qt::ISODateWithMs).toMSecsSinceEpoch(),
                    local.toMSecsSinceEpoch());
                // The cell is hexadecimal and the expected number decimal; the two agree because
                // the addresses stay below 10.
                QCOMPARE(cells[transactions::TransactionModel::Request].left(2),
                         QStringLiteral("%1").arg(c.addresses[i], 2, 10, QLatin1Char('0')));
            }
        }
    }

    // Past the capacity the oldest rows leave the view first; the counters stay exact.
    void theOldestRowsGoAndTheCountersStay() {
        transactions::TransactionModel model(QDateTime::currentDateTime(), {}, nullptr, 3);
        // The spy is attached before the first row is added, so it sees both removals: the fourth
        // row pushes out 01 and the fifth 02.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        for (uint8_t n = 1; n <= 5; ++n)
            model.Add(Numbered(n, n == 5 ? vantori::Verdict::NoReply : vantori::Verdict::Valid));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(removed.count(), 2);
        QCOMPARE(model.CellText(0, transactions::TransactionModel::Request).left(2),
                 QStringLiteral("03"));
        const transactions::WindowLink link;
        transactions::Poller poller(link);
        transactions::TransactionWindow w(model, poller, link,
                                          &sidewindows::SideWindows::CommandCaption);
        // The two rows that left were valid and are still among the four counted. The closing note
        // appears because the total no longer matches the rows in the table.
        QCOMPARE(w.CountersLabel()->text(),
                 QStringLiteral("请求 5 · 有效 4 · 异常 0 · 校验错误 0 · 超时 1 · 其他错误 0 · "
                                "最早的 2 条已移出表格"));
    }

    // Rows that come while the log's tab is hidden: the table is not scrolled meanwhile, and
    // shows the newest row when its tab is chosen again; a user who scrolled up keeps the place.
    void theHiddenTableShowsTheNewestRowWhenShown() {
        transactions::TransactionModel model(QDateTime::currentDateTime(), {});
        const transactions::WindowLink link;
        transactions::Poller poller(link);
        transactions::TransactionWindow w(model, poller, link,
                                          &sidewindows::SideWindows::CommandCaption);
        w.resize(800, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QScrollBar* bar = w.Table()->verticalScrollBar();
        for (int n = 1; n <= 100; ++n)
            model.Add(Numbered(uint8_t(n), vantori::Verdict::Valid));
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        w.Tabs()->setCurrentWidget(w.Polling());
        const int before = bar->value();
        for (int n = 101; n <= 200; ++n)
            model.Add(Numbered(uint8_t(n), vantori::Verdict::Valid));
        QTest::qWait(100);
        QCOMPARE(bar->value(), before);  // hidden: not scrolled
        w.Tabs()->setCurrentWidget(w.Table());
        QTRY_VERIFY(bar->value() == bar->maximum() && bar->value() > before);
        // Scrolled up, the place stays while rows come.
        bar->setValue(0);
        for (int n = 201; n <= 230; ++n)
            model.Add(Numbered(uint8_t(n), vantori::Verdict::Valid));
        QTest::qWait(100);
        QCOMPARE(bar->value(), 0);
    }

    // A row's decoded fields are those of its arrival: a measurement read under one decimal
    // point keeps it when a later read of the point changes it, also once the row that read
    // the first point has left the log.
    void aRowKeepsTheDecimalPointOfItsArrival() {
        // With room for three rows, the fourth one added below pushes out the row that read the
        // first decimal point.
        transactions::TransactionModel model(QDateTime::currentDateTime(), {}, nullptr, 3);
        model.Add(ReadOne(0x0005, 2));
        model.Add(ReadOne(0x0000, 1234));
        // Kept as a whole for the comparison below, so the test need not know how the point in
        // force is spelled.
        const QString asArrived = model.CellText(1, transactions::TransactionModel::Fields);
        QVERIFY2(asArrived.startsWith(QStringLiteral("measurement=1234;point_in_force=")),
                 qPrintable(asArrived));
        model.Add(ReadOne(0x0005, 3));
        model.Add(ReadOne(0x0000, 1234));
        // The same measurement, moved from row 1 to row 0 because the oldest row has gone. A cell
        // decoded afresh from the rows still present could no longer find the point 2.
        QCOMPARE(model.CellText(0, transactions::TransactionModel::Fields), asArrived);
        const QString later = model.CellText(2, transactions::TransactionModel::Fields);
        // The raw value is again 1234, so the texts can differ only in the point in force.
        QVERIFY2(later.startsWith(QStringLiteral("measurement=1234;point_in_force=")) &&
                     later != asArrived,
                 qPrintable(later));
    }

    // A stream's frames come at the meter's pace: after the first, a frame shows the interval
    // since the frame before where a reply shows its round trip, labelled, in the pane and
    // the table; the CSV export keeps the round trip a number and adds interval_ms.
    void aStreamsLaterFramesShowTheirInterval() {
        using Model = transactions::TransactionModel;
        WindowFixture panel;
        panel.ChooseMode(0);
        panel.dlg->Side().OpenTransactions();
        Model& model = *panel.dlg->Side().TransactionLogModel();
        panel.Click(IDC_CONNECT_DEV);
        // The last byte is the sum of those after the header: 02 + F1 + 00 = F3.
        QCOMPARE(panel.Wire(6), Bytes("AA 55 02 F1 00 F3"));
        // 04 + F3 + 00 + 10 = 0x0107.
        const QByteArray frame = Bytes("AA 55 04 F3 00 10 01 07");
        QVERIFY(panel.Receive(frame));
        // The first frame must be in the log before the pause begins, or the interval measured
        // could be shorter than the wait.
        QTRY_COMPARE(model.rowCount(), 1);
        QTest::qWait(150);
        QVERIFY(panel.Receive(frame));
        QTRY_COMPARE(model.rowCount(), 2);

        const QRegularExpression number(QStringLiteral("^\\d+\\.\\d{3}$"));
        const auto atLeast150 = [](const QString& ms) { return ms.toDouble() >= 150.0; };
        // The first frame answers the request: its round trip.
        QVERIFY2(number.match(model.CellText(0, Model::RoundTrip)).hasMatch(),
                 qPrintable(model.CellText(0, Model::RoundTrip)));
        const QString interval = model.CellText(1, Model::RoundTrip);
        QVERIFY2(interval.startsWith(QStringLiteral("间隔 ")), qPrintable(interval));
        QVERIFY2(atLeast150(interval.mid(3)), qPrintable(interval));
        // The pane shows whole milliseconds, while the table cell has decimals.
        const QRegularExpression pane(QStringLiteral("^有效 · 间隔 (\\d+) ms$"));
        const QRegularExpressionMatch told = pane.match(panel.Pane(0));
        QVERIFY2(told.hasMatch() && atLeast150(told.captured(1)), qPrintable(panel.Pane(0)));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stream.csv"));
        QCOMPARE(panel.dlg->Side().TransactionsWindow()->ExportCsv(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QVERIFY2(lines[0].endsWith(QStringLiteral(",interval_ms")), qPrintable(lines[0]));
        // Splitting at commas is enough here because decoded fields are joined by semicolons
        // within their cell.
        const QStringList first = lines[1].split(QLatin1Char(','));
        const QStringList second = lines[2].split(QLatin1Char(','));
        QCOMPARE(second.size(), first.size());
        // The first frame has none before it, so its interval_ms stays empty.
        QCOMPARE(first.last(), QString());
        QVERIFY2(atLeast150(second.last()), qPrintable(lines[2]));
        const qsizetype roundTrip = Model::RoundTrip;
        QVERIFY2(number.match(second[roundTrip]).hasMatch(), qPrintable(lines[2]));
        // In the export a later frame keeps its round trip as well as its interval. The second
        // frame came at least 150 ms after the first, so its figure is the greater.
        QVERIFY(second[roundTrip].toDouble() > first[roundTrip].toDouble());

        panel.dlg->SetLanguage(vantori::Language::English);
        QVERIFY2(model.CellText(1, Model::RoundTrip).startsWith(QStringLiteral("interval ")),
                 qPrintable(model.CellText(1, Model::RoundTrip)));
        panel.dlg->SetLanguage(vantori::Language::Chinese);
        panel.Click(IDC_DISCONNECT_DEV);
        // Disconnecting sends F2 where connecting sent F1, and the sum follows: 02 + F2 + 00 = F4.
        QCOMPARE(panel.Wire(6), Bytes("AA 55 02 F2 00 F4"));
    }
};

QTEST_MAIN(TransactionWindowTest)
#include "TransactionWindowTest.moc"
