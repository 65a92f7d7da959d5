// Data exchange of the main window: reading with validation, writing back, and the
// messages and focus of a failure.
#include <QTest>
#include <memory>

#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"

using vantori_app::CVantoriDlg;

class DataExchangeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CVantoriDlg> dlg;

    void SetText(int id, const QString& text) {
        QWidget* w = dlg->GetDlgItem(id);
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->setText(text);
        } else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
            area->setPlainText(text);
        }
    }

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    void init() {
        window_tests::MessageBoxRecorder quiet;
        dlg = std::make_unique<CVantoriDlg>();
        QVERIFY(dlg->Create());
    }
    void cleanup() { dlg.reset(); }

    void readNumbers_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("member");  // the member's value afterwards
        QTest::addColumn<QString>("message");   // empty: no message box
        const QString positive = QStringLiteral("请输入一个正整数。");
        const QString integer = QStringLiteral("请输入一个整数。");
        const QString range = QStringLiteral("请输入一个 -19999 至 99999 之间的整数。");
        QTest::newRow("interval") << 1026 << "250" << 250LL << QString();
        QTest::newRow("interval zero") << 1026 << "0" << 0LL << QString();
        QTest::newRow("interval leading digits") << 1026 << "12abc" << 12LL << QString();
        QTest::newRow("interval leading blanks") << 1026 << "  7" << 7LL << QString();
        QTest::newRow("interval no digits") << 1026 << "abc" << 1000LL << positive;
        QTest::newRow("interval empty") << 1026 << "" << 1000LL << positive;
        QTest::newRow("interval negative") << 1026 << "-5" << 1000LL << positive;
        QTest::newRow("value") << 1071 << "-42" << -42LL << QString();
        QTest::newRow("value plus sign") << 1071 << "+42" << 42LL << QString();
        QTest::newRow("value lowest") << 1071 << "-19999" << -19999LL << QString();
        QTest::newRow("value highest") << 1071 << "99999" << 99999LL << QString();
        QTest::newRow("value leading digits") << 1071 << "12abc" << 12LL << QString();
        // A parsed number is stored before its range is checked.
        QTest::newRow("value too high") << 1071 << "123456" << 123456LL << range;
        QTest::newRow("value too low") << 1071 << "-20000" << -20000LL << range;
        QTest::newRow("value no digits") << 1071 << "x1" << 1000LL << integer;
        QTest::newRow("value sign only") << 1071 << "-" << 1000LL << integer;
    }
    void readNumbers() {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(qlonglong, member);
        QFETCH(QString, message);
        window_tests::MessageBoxRecorder boxes;
        dlg->setFocus();  // somewhere else than the box under test
        SetText(id, text);
        QCOMPARE(dlg->UpdateData(true), message.isEmpty());
        const qlonglong actual =
            id == 1026 ? qlonglong(dlg->m_nSendInterval) : qlonglong(dlg->m_nDisplayValue);
        QCOMPARE(actual, member);
        if (message.isEmpty()) {
            QVERIFY(boxes.boxes.empty());
            return;
        }
        QCOMPARE(boxes.boxes.size(), size_t(1));
        QCOMPARE(boxes.boxes[0].text, message);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Vantori"));
        QCOMPARE(boxes.boxes[0].buttons, dialogkit::MbButtons::Ok);
        QCOMPARE(boxes.boxes[0].icon, dialogkit::MbIcon::None);
        QCOMPARE(dlg->focusWidget(), dlg->GetDlgItem(id));
    }

    void stopsAtTheFirstFailure() {
        window_tests::MessageBoxRecorder boxes;
        dlg->m_editSend.setPlainText(QStringLiteral("41 42"));  // before 1026 in the table
        dlg->m_editInterval.setPlainText(QStringLiteral("abc"));
        dlg->m_editCustomCmd.setPlainText(QStringLiteral("01 02"));  // after it
        dlg->m_editValue.setText(QStringLiteral("123456"));          // after it, also bad
        QVERIFY(!dlg->UpdateData(true));
        QCOMPARE(boxes.boxes.size(), size_t(1));
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("请输入一个正整数。"));
        QCOMPARE(dlg->m_strSendData, QStringLiteral("41 42"));
        QCOMPARE(dlg->m_nSendInterval, 1000u);
        QCOMPARE(dlg->m_strCustomCmd, QString());
        QCOMPARE(dlg->m_nDisplayValue, 1000);
        QCOMPARE(dlg->focusWidget(), &dlg->m_editInterval);
    }

    void readsEveryValueInOnePass() {
        window_tests::MessageBoxRecorder boxes;
        qobject_cast<QAbstractButton*>(dlg->GetDlgItem(1063))->setChecked(true);
        qobject_cast<QAbstractButton*>(dlg->GetDlgItem(1040))->setChecked(true);
        qobject_cast<QAbstractButton*>(dlg->GetDlgItem(1079))->setChecked(true);
        qobject_cast<QAbstractButton*>(dlg->GetDlgItem(1049))->setChecked(true);
        dlg->m_editAddress.setText(QStringLiteral("0A"));
        dlg->m_editNewAddress.setText(QStringLiteral("0B"));
        dlg->m_editCustomCmd.setPlainText(QStringLiteral("04 F1"));
        dlg->m_cboPort.setEditText(QStringLiteral("/dev/pts/3"));
        QVERIFY(dlg->UpdateData(true));
        QVERIFY(boxes.boxes.empty());
        QCOMPARE(dlg->m_nMode, 2);
        QCOMPARE(dlg->m_nRateIndex, 2);
        QCOMPARE(dlg->m_nPointIndex, 4);
        QCOMPARE(dlg->m_nBaudIndex, 1);
        QCOMPARE(dlg->m_strAddress, QStringLiteral("0A"));
        QCOMPARE(dlg->m_strNewAddress, QStringLiteral("0B"));
        QCOMPARE(dlg->m_strCustomCmd, QStringLiteral("04 F1"));
        QCOMPARE(dlg->m_strPortName, QStringLiteral("/dev/pts/3"));
        // Only one radio of a group is ever checked.
        QVERIFY(!qobject_cast<QAbstractButton*>(dlg->GetDlgItem(1061))->isChecked());
    }

    void writesEveryMemberBack() {
        dlg->m_strSendData = QStringLiteral("AA 55");
        dlg->m_nSendInterval = 20;
        dlg->m_nMode = 1;
        dlg->m_nBaudIndex = 4;
        dlg->m_nDisplayValue = -7;
        dlg->m_strAddress = QStringLiteral("12");
        dlg->UpdateData(false);
        QCOMPARE(dlg->m_editSend.toPlainText(), QStringLiteral("AA 55"));
        QCOMPARE(dlg->m_editInterval.toPlainText(), QStringLiteral("20"));
        QVERIFY(qobject_cast<QAbstractButton*>(dlg->GetDlgItem(1062))->isChecked());
        QVERIFY(!qobject_cast<QAbstractButton*>(dlg->GetDlgItem(1061))->isChecked());
        QVERIFY(qobject_cast<QAbstractButton*>(dlg->GetDlgItem(1052))->isChecked());
        QVERIFY(!qobject_cast<QAbstractButton*>(dlg->GetDlgItem(1048))->isChecked());
        QCOMPARE(dlg->m_editValue.text(), QStringLiteral("-7"));
        QCOMPARE(dlg->m_editAddress.text(), QStringLiteral("12"));
    }

    void enterClosesOnlyWhenTheValuesPass() {
        window_tests::MessageBoxRecorder boxes;
        dlg->show();
        dlg->m_editValue.setText(QStringLiteral("123456"));
        QTest::keyClick(&dlg->m_editInterval, Qt::Key_Return);
        QCOMPARE(boxes.boxes.size(), size_t(1));
        QVERIFY(dlg->isVisible());
        dlg->m_editValue.setText(QStringLiteral("5"));
        QTest::keyClick(&dlg->m_editInterval, Qt::Key_Return);
        QCOMPARE(boxes.boxes.size(), size_t(1));
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(DataExchangeTest)
#include "DataExchangeTest.moc"
