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
    void getInfoShowsTheProfilesFields_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reading");
        // The simulator's model 5601, range code 0 (.AUTO), point 2, rate 1 and baud code 5.
        const QString varno = QStringLiteral(
            "model 5601，range .AUTO，point 第 2 位，rate 03_04 次，baud 9600 · 有效");
        QTest::newRow("rs232") << 0 << "" << varno;
        QTest::newRow("rs485") << 1 << "5" << varno;
        // Registers 0001..0003: baud, model, rate.
        QTest::newRow("modbus") << 2 << "05"
                                << QStringLiteral("baud 9600，model 5601，rate 03_04 次 · 有效");
    }
    void getInfoShowsTheProfilesFields() {
        QFETCH(int, mode);
        QFETCH(QString, address);
        QFETCH(QString, reading);
        const vantori::ProfileFileResult sample = vantori::ReadProfileFile(VANTORI_SAMPLE_PROFILE);
        QVERIFY2(sample.profile, sample.error.c_str());
        SimProcess sim{
            {"--protocol", "auto", "--address", "5", "--profile", VANTORI_SAMPLE_PROFILE}};
        QVERIFY(!sim.Path().empty());
        window_tests::WindowFixture window(
            window_tests::WindowOptions::OnDevice(QString::fromStdString(sim.Path())));
        CVantoriDlg& dlg = *window.dlg;
        dlg.Reading().SetProfile(*sample.profile);
        window.ChooseMode(mode);
        dlg.m_editAddress.setText(address);
        dlg.m_btnGetInfo.click();
        QTRY_VERIFY2_WITH_TIMEOUT(dlg.Reading().text().startsWith(reading),
                                  qPrintable(dlg.Reading().text()), 5000);
        QVERIFY(window.boxes.empty());
        dlg.m_btnOpen.click();
        QCOMPARE(sim.Stop(SIGTERM), 0);
    }
};

QTEST_MAIN(ReadingStripTest)
#include "ReadingStripTest.moc"
