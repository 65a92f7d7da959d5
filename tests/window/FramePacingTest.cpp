// Two frames asked for in quick succession reach the wire as two frames: the second leaves
// only after the first has had time to go out at the line's speed and the gap has passed.
#include <QElapsedTimer>
#include <QTest>

#include "WindowFixture.h"

using namespace window_tests;
using vantori_app::IDC_GET_INFO;
using vantori_app::IDC_OPEN;

class FramePacingTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { SetUpApplicationForTests(); }

    void secondFrameWaitsForTheGap_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("frame");  // get information at address 01, as sent
        QTest::addColumn<qint64>("minMicros");
        // 8 bytes of 11 bits at 9600 baud (9166.7 us), then 3.5 characters (4010.4 us).
        QTest::newRow("modbus") << 2 << "01 03 00 01 00 03 54 0B" << qint64{13177};
        // 6 bytes of 10 bits (6250 us), then one character (1041.7 us).
        QTest::newRow("varno") << 0 << "AA 55 02 F4 00 F6" << qint64{7291};
    }
    void secondFrameWaitsForTheGap() {
        QFETCH(int, mode);
        QFETCH(QString, frame);
        QFETCH(qint64, minMicros);
        WindowFixture panel;
        panel.ChooseMode(mode);
        if (mode != 0)
            panel.dlg->m_editAddress.setText(QStringLiteral("01"));
        const QByteArray one = Bytes(frame.remove(u' '));

        QElapsedTimer clock;
        clock.start();  // before the first frame is handed to the port
        panel.Click(IDC_GET_INFO);
        panel.Click(IDC_GET_INFO);
        QCOMPARE(panel.Wire(one.size()), one);
        QCOMPARE(panel.Wire(one.size()), one);
        // The second frame cannot have arrived before the first could be on the line whole
        // and silent for the gap after it; back to back, both arrive within a millisecond.
        QVERIFY2(clock.nsecsElapsed() / 1000 >= minMicros,
                 qPrintable(QString::number(clock.nsecsElapsed() / 1000)));
        QCOMPARE(panel.Quiet(), QByteArray());
        QCOMPARE(panel.dlg->m_nTxBytes, uint32_t(2 * one.size()));
    }

    void closingDropsWhatWaitsForTheLine() {
        WindowFixture panel;
        panel.ChooseMode(2);
        panel.dlg->m_editAddress.setText(QStringLiteral("01"));
        panel.Click(IDC_GET_INFO);
        panel.Click(IDC_GET_INFO);  // held for the gap
        panel.Click(IDC_OPEN);      // closed before it could leave
        QVERIFY(!panel.dlg->m_bPortOpen);
        QTest::qWait(50);
        QCOMPARE(panel.dlg->m_nTxBytes, uint32_t{8});
    }
};

QTEST_MAIN(FramePacingTest)
#include "FramePacingTest.moc"
