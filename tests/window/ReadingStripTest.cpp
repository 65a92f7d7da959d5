// The reading strip against vantori-sim: scan data in each interface mode shows the
// simulator's fixed value as the profile in force reads it, and the strip stays in its row
// between the template and the status bar.
#include <signal.h>

#include <QTest>

#include "SimProfile.h"
#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#include "dialogkit/StatusBar.h"
#include "profiles/ProfileFile.h"
#include "protocol/MeterProfile.h"
#include "reading/ReadingDisplay.h"
#include "reading/ReadingStrip.h"
#include "support/Process.h"

using vantori::test::SimProcess;
using vantori_app::CVantoriDlg;

class ReadingStripTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }

    void theStripLiesBetweenTheTemplateAndTheStatusBar() {
        window_tests::WindowFixture window;
        CVantoriDlg& dlg = *window.dlg;
        const QRect strip = dlg.Reading().geometry();
        const auto* bar = dlg.findChild<dialogkit::StatusBar*>();
        QVERIFY(bar);
        QCOMPARE(strip.bottom() + 1, bar->geometry().top());
        QCOMPARE(bar->geometry().bottom() + 1, dlg.height());
        // The clear-count button keeps its place at the strip's right end.
        QVERIFY(strip.right() < dlg.m_btnClearCount.geometry().left());
        QVERIFY(dlg.m_btnClearCount.geometry().top() >= strip.top());
        QVERIFY(dlg.Reading().text().isEmpty());
    }

    void scanDataShowsTheScaledValue_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reading");
        // The simulator's point code is 2 and its range .AUTO.
        QTest::newRow("rs232") << 0 << ""
                               << "读数 138.7（计数 1387，第 2 位，.AUTO） · 有效";
        QTest::newRow("rs485") << 1 << "5"
                               << "读数 138.7（计数 1387，第 2 位，.AUTO） · 有效";
        QTest::newRow("modbus") << 2 << "05"
                                << "读数 1387 · 有效";
    }
    void scanDataShowsTheScaledValue() {
        QFETCH(int, mode);
        QFETCH(QString, address);
        QFETCH(QString, reading);
        SimProcess sim{{"--protocol", "auto", "--address", "5", "--value", "1387"}};
        QVERIFY(!sim.Path().empty());
        window_tests::WindowFixture window(
            window_tests::WindowOptions::OnDevice(QString::fromStdString(sim.Path())));
        CVantoriDlg& dlg = *window.dlg;
        QVERIFY(dlg.m_bPortOpen);
        dlg.Reading().SetProfile(window_tests::SimProfile());
        window.ChooseMode(mode);
        dlg.m_editAddress.setText(address);
        dlg.m_btnScanData.click();
        QTRY_VERIFY2_WITH_TIMEOUT(dlg.Reading().text().startsWith(reading),
                                  qPrintable(dlg.Reading().text()), 5000);
        QVERIFY2(dlg.Reading().text().contains(QStringLiteral("扫描数据")),
                 qPrintable(dlg.Reading().text()));
        QCOMPARE(dlg.Reading().LastReading().raw, std::optional<int64_t>(1387));
        QVERIFY(window.boxes.empty());
        dlg.m_btnOpen.click();
        QCOMPARE(sim.Stop(SIGTERM), 0);
    }

    // Get information read by the sample profile, whose layout the simulator answers in: the
    // profile's fields by name in every mode.
    // Get information read by the sample profile (whose layout the simulator answers in) and by
    // the built-in one (the simulator's own layout, said to be assumed): the fields by name in
    // every mode.
    void getInfoShowsTheProfilesFields_data() {
        QTest::addColumn<bool>("sample");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reading");
        // The simulator's model 5601, range code 0 (.AUTO), point 2, rate 1 and baud code 5.
        const QString varno = QStringLiteral(
            "model 5601，range .AUTO，point 第 2 位，rate 03_04 次，baud 9600 · 有效");
        // Registers 0001..0003: baud, model, rate.
        const QString modbus = QStringLiteral("baud 9600，model 5601，rate 03_04 次 · 有效");
        for (const bool sample : {true, false}) {
            const char* kind = sample ? "sample " : "built-in ";
            QTest::newRow((kind + std::string("rs232")).c_str()) << sample << 0 << "" << varno;
            QTest::newRow((kind + std::string("rs485")).c_str()) << sample << 1 << "5" << varno;
            QTest::newRow((kind + std::string("modbus")).c_str()) << sample << 2 << "05" << modbus;
        }
    }
    void getInfoShowsTheProfilesFields() {
        QFETCH(bool, sample);
        QFETCH(int, mode);
        QFETCH(QString, address);
        QFETCH(QString, reading);
        const vantori::ProfileFileResult file = vantori::ReadProfileFile(VANTORI_SAMPLE_PROFILE);
        QVERIFY2(file.profile, file.error.c_str());
        std::vector<std::string> args{"--protocol", "auto", "--address", "5"};
        if (sample)
            args.insert(args.end(), {"--profile", VANTORI_SAMPLE_PROFILE});
        SimProcess sim{args};
        QVERIFY(!sim.Path().empty());
        window_tests::WindowFixture window(
            window_tests::WindowOptions::OnDevice(QString::fromStdString(sim.Path())));
        CVantoriDlg& dlg = *window.dlg;
        dlg.Reading().SetProfile(sample ? *file.profile : vantori::GenericProfile());
        window.ChooseMode(mode);
        dlg.m_editAddress.setText(address);
        dlg.m_btnGetInfo.click();
        QTRY_VERIFY2_WITH_TIMEOUT(dlg.Reading().text().startsWith(reading),
                                  qPrintable(dlg.Reading().text()), 5000);
        const bool assumed = !sample && mode != 2;
        QCOMPARE(dlg.Reading().text().endsWith(QStringLiteral("VARNO 数据布局为假定")), assumed);
        QVERIFY(window.boxes.empty());
        dlg.m_btnOpen.click();
        QCOMPARE(sim.Stop(SIGTERM), 0);
    }

    // The sample profile states its unit (V): the large reading and the reply line carry it, and
    // the large reading stays while a get-information reply takes the line; the meter it came
    // from and its verdict stand beside it.
    void theLargeReadingWithItsUnitStays_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("details");
        QTest::newRow("rs232") << 0 << "" << QStringLiteral("有效\n");
        QTest::newRow("rs485") << 1 << "5" << QStringLiteral("地址 05 · 有效\n");
    }
    void theLargeReadingWithItsUnitStays() {
        QFETCH(int, mode);
        QFETCH(QString, address);
        QFETCH(QString, details);
        const vantori::ProfileFileResult sample = vantori::ReadProfileFile(VANTORI_SAMPLE_PROFILE);
        QVERIFY2(sample.profile, sample.error.c_str());
        SimProcess sim{{"--protocol", "auto", "--address", "5", "--value", "1387", "--profile",
                        VANTORI_SAMPLE_PROFILE}};
        QVERIFY(!sim.Path().empty());
        window_tests::WindowFixture window(
            window_tests::WindowOptions::OnDevice(QString::fromStdString(sim.Path())));
        CVantoriDlg& dlg = *window.dlg;
        reading::ReadingDisplay& display = dlg.Reading().Display();
        QVERIFY(display.Empty());
        QVERIFY(!display.isVisible());
        dlg.Reading().SetProfile(*sample.profile);
        window.ChooseMode(mode);
        dlg.m_editAddress.setText(address);
        dlg.m_btnScanData.click();
        QTRY_VERIFY2_WITH_TIMEOUT(dlg.Reading().text().startsWith(QStringLiteral(
                                      "读数 138.7 V（计数 1387，第 2 位，.AUTO） · 有效")),
                                  qPrintable(dlg.Reading().text()), 5000);
        QCOMPARE(display.Value()->text(), QStringLiteral("138.7 V"));
        QVERIFY2(display.Details()->text().startsWith(details),
                 qPrintable(display.Details()->text()));
        QVERIFY(display.isVisible());
        // Big enough to read from across the bench, and the reply line starts after it.
        QVERIFY(QFontMetrics(display.Value()->font()).height() >=
                2 * QFontMetrics(dlg.Reading().font()).height());
        QVERIFY(dlg.Reading().indent() >= display.geometry().right());

        dlg.m_btnGetInfo.click();
        QTRY_VERIFY2_WITH_TIMEOUT(dlg.Reading().text().startsWith(QStringLiteral("model 5601")),
                                  qPrintable(dlg.Reading().text()), 5000);
        QCOMPARE(display.Value()->text(), QStringLiteral("138.7 V"));
        QVERIFY(window.boxes.empty());
        dlg.m_btnOpen.click();
        QCOMPARE(sim.Stop(SIGTERM), 0);
    }

    void theAgeIsToldInWholeUnits_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QStringLiteral("刚刚");
        QTest::newRow("59") << qint64(59) << QStringLiteral("59 秒前");
        QTest::newRow("60") << qint64(60) << QStringLiteral("1 分钟前");
        QTest::newRow("3599") << qint64(3599) << QStringLiteral("59 分钟前");
        QTest::newRow("7200") << qint64(7200) << QStringLiteral("2 小时前");
    }
    void theAgeIsToldInWholeUnits() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(reading::ReadingDisplay::AgeText(seconds), text);
    }
};

QTEST_MAIN(ReadingStripTest)
#include "ReadingStripTest.moc"
