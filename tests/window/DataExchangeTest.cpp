// Data exchange of the main window: reading with validation, writing back, and the
// messages and focus of a failure.
#include <QTest>
#include <memory>
#include <optional>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"

using vantori_app::ControlId;
using vantori_app::CVantoriDlg;
using namespace vantori_app;  // the window's control ids

// Checks UpdateData in both directions: true reads the controls into the window's members and
// validates them, false writes the members to the controls. A new window is built around each test
// and each data row, so the members start from their defaults, such as 1000 for the send interval
// and the display value. Reading follows a fixed order and ends at the first bad field, which gets
// one message box and the focus. Members read before that point keep their new values, and later
// ones stay untouched.
class DataExchangeTest : public QObject {
    Q_OBJECT
    std::optional<window_tests::WindowFixture> window;

    // The boxes are of two kinds, the interval being a plain text edit and the value a line edit,
    // so the cast picks the matching setter. A control of any other kind is left as it is.
    void SetText(int id, const QString& text) {
        QWidget* w = window->dlg->GetDlgItem(id);
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->setText(text);
        } else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
            area->setPlainText(text);
        }
    }

  private slots:
    void initTestCase() { window_tests::SetUpApplicationForTests(); }
    // Qt Test calls this before each test function and again before each data row, so a number
    // stored by one row cannot pass for the default in the next.
    void init() { window.emplace(window_tests::WindowOptions::Bare()); }
    void cleanup() { window.reset(); }

    // The expected member tells two failures apart: 1000 means nothing was stored, any other
    // number next to a message means it was stored and then found out of range.
    void readNumbers_data() {
        QTest::addColumn<ControlId>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("member");  // the member's value afterwards
        QTest::addColumn<QString>("message");   // empty: no message box
        const QString positive = QStringLiteral("请输入一个正整数。");
        const QString integer = QStringLiteral("请输入一个整数。");
        const QString range = QStringLiteral("请输入一个 -19999 至 99999 之间的整数。");
        QTest::newRow("interval") << IDC_INTERVAL << "250" << 250LL << QString();
        QTest::newRow("interval zero") << IDC_INTERVAL << "0" << 0LL << QString();
        // Parsing takes the number at the start and ignores what follows, so "12abc" gives 12,
        // while "abc" has nothing to take and fails.
        QTest::newRow("interval leading digits") << IDC_INTERVAL << "12abc" << 12LL << QString();
        QTest::newRow("interval leading blanks") << IDC_INTERVAL << "  7" << 7LL << QString();
        QTest::newRow("interval no digits") << IDC_INTERVAL << "abc" << 1000LL << positive;
        QTest::newRow("interval empty") << IDC_INTERVAL << "" << 1000LL << positive;
        // A minus sign makes the interval unreadable rather than out of range: the member stays at
        // 1000 and does not become -5.
        QTest::newRow("interval negative") << IDC_INTERVAL << "-5" << 1000LL << positive;
        QTest::newRow("value") << IDC_VALUE << "-42" << -42LL << QString();
        QTest::newRow("value plus sign") << IDC_VALUE << "+42" << 42LL << QString();
        // Both limits belong to the range: -19999 and 99999 pass, while -20000 is reported.
        QTest::newRow("value lowest") << IDC_VALUE << "-19999" << -19999LL << QString();
        QTest::newRow("value highest") << IDC_VALUE << "99999" << 99999LL << QString();
        QTest::newRow("value leading digits") << IDC_VALUE << "12abc" << 12LL << QString();
        // A parsed number is stored before its range is checked.
        QTest::newRow("value too high") << IDC_VALUE << "123456" << 123456LL << range;
        QTest::newRow("value too low") << IDC_VALUE << "-20000" << -20000LL << range;
        QTest::newRow("value no digits") << IDC_VALUE << "x1" << 1000LL << integer;
        QTest::newRow("value sign only") << IDC_VALUE << "-" << 1000LL << integer;
    }
    void readNumbers() {
        QFETCH(ControlId, id);
        QFETCH(QString, text);
        QFETCH(qlonglong, member);
        QFETCH(QString, message);
        const auto& boxes = window->boxes;
        // Without this the focus check at the end could pass although UpdateData had not moved the
        // focus.
        window->dlg->setFocus();  // somewhere else than the box under test
        SetText(id, text);
        // UpdateData must return true exactly when the row expects no message.
        QCOMPARE(window->dlg->UpdateData(true), message.isEmpty());
        // The interval is unsigned and the display value signed; widening both to qlonglong lets
        // one comparison serve rows such as -42 as well.
        const qlonglong actual = id == IDC_INTERVAL ? qlonglong(window->dlg->m_nSendInterval)
                                                    : qlonglong(window->dlg->m_nDisplayValue);
        QCOMPARE(actual, member);
        if (message.isEmpty()) {
            QVERIFY(boxes.empty());
            return;
        }
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(boxes[0].caption, QStringLiteral("Vantori"));
        QCOMPARE(boxes[0].buttons, dialogkit::MbButtons::Ok);
        QCOMPARE(boxes[0].icon, dialogkit::MbIcon::None);
        QCOMPARE(window->dlg->focusWidget(), window->dlg->GetDlgItem(id));
    }

    // Two fields are bad, the interval and the later display value, yet only the first may be
    // reported.
    void stopsAtTheFirstFailure() {
        const auto& boxes = window->boxes;
        // The send box comes before the interval box in the exchange.
        window->dlg->m_editSend.setPlainText(QStringLiteral("41 42"));
        window->dlg->m_editInterval.setPlainText(QStringLiteral("abc"));
        window->dlg->m_editCustomCmd.setPlainText(QStringLiteral("01 02"));  // after it
        window->dlg->m_editValue.setText(QStringLiteral("123456"));          // after it, also bad
        QVERIFY(!window->dlg->UpdateData(true));
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, QStringLiteral("请输入一个正整数。"));
        // The send box was read before the failure, so its text has arrived in the member and is
        // not rolled back.
        QCOMPARE(window->dlg->m_strSendData, QStringLiteral("41 42"));
        QCOMPARE(window->dlg->m_nSendInterval, 1000u);
        QCOMPARE(window->dlg->m_strCustomCmd, QString());
        // Had the exchange gone on, 123456 would be stored here despite its range error, as the
        // "value too high" row shows; 1000 proves that the box was never read.
        QCOMPARE(window->dlg->m_nDisplayValue, 1000);
        QCOMPARE(window->dlg->focusWidget(), &window->dlg->m_editInterval);
    }

    // Each radio group is read as the zero-based position of its checked button: IDC_POINT_5 gives
    // 4 and IDC_DEVICE_BAUD_19200 gives 1.
    void readsEveryValueInOnePass() {
        const auto& boxes = window->boxes;
        qobject_cast<QAbstractButton*>(window->dlg->GetDlgItem(IDC_MODE_MODBUS))->setChecked(true);
        qobject_cast<QAbstractButton*>(window->dlg->GetDlgItem(IDC_RATE_12_20))->setChecked(true);
        qobject_cast<QAbstractButton*>(window->dlg->GetDlgItem(IDC_POINT_5))->setChecked(true);
        qobject_cast<QAbstractButton*>(window->dlg->GetDlgItem(IDC_DEVICE_BAUD_19200))
            ->setChecked(true);
        window->dlg->m_editAddress.setText(QStringLiteral("0A"));
        window->dlg->m_editNewAddress.setText(QStringLiteral("0B"));
        window->dlg->m_editCustomCmd.setPlainText(QStringLiteral("04 F1"));
        // The port name is typed into the combo box, not picked from its list, and must reach the
        // member unchanged.
        window->dlg->m_cboPort.setEditText(QStringLiteral("/dev/pts/3"));
        QVERIFY(window->dlg->UpdateData(true));
        QVERIFY(boxes.empty());
        QCOMPARE(window->dlg->m_nMode, 2);
        QCOMPARE(window->dlg->m_nRateIndex, 2);
        QCOMPARE(window->dlg->m_nPointIndex, 4);
        QCOMPARE(window->dlg->m_nBaudIndex, 1);
        QCOMPARE(window->dlg->m_strAddress, QStringLiteral("0A"));
        QCOMPARE(window->dlg->m_strNewAddress, QStringLiteral("0B"));
        QCOMPARE(window->dlg->m_strCustomCmd, QStringLiteral("04 F1"));
        QCOMPARE(window->dlg->m_strPortName, QStringLiteral("/dev/pts/3"));
        // Only one radio of a group is ever checked.
        QVERIFY(
            !qobject_cast<QAbstractButton*>(window->dlg->GetDlgItem(IDC_MODE_RS232))->isChecked());
    }

    // Sets only members, then expects the controls to follow. Index 4 of the device baud group has
    // to check the 115200 radio, and mode 1 the RS485 one.
    void writesEveryMemberBack() {
        window->dlg->m_strSendData = QStringLiteral("AA 55");
        window->dlg->m_nSendInterval = 20;
        window->dlg->m_nMode = 1;
        window->dlg->m_nBaudIndex = 4;
        window->dlg->m_nDisplayValue = -7;
        window->dlg->m_strAddress = QStringLiteral("12");
        window->dlg->UpdateData(false);
        QCOMPARE(window->dlg->m_editSend.toPlainText(), QStringLiteral("AA 55"));
        QCOMPARE(window->dlg->m_editInterval.toPlainText(), QStringLiteral("20"));
        QVERIFY(
            qobject_cast<QAbstractButton*>(window->dlg->GetDlgItem(IDC_MODE_RS485))->isChecked());
        // Checking the radio for mode 1 must also clear its neighbour, or a later read of the
        // group would find two candidates.
        QVERIFY(
            !qobject_cast<QAbstractButton*>(window->dlg->GetDlgItem(IDC_MODE_RS232))->isChecked());
        QVERIFY(qobject_cast<QAbstractButton*>(window->dlg->GetDlgItem(IDC_DEVICE_BAUD_115200))
                    ->isChecked());
        QVERIFY(!qobject_cast<QAbstractButton*>(window->dlg->GetDlgItem(IDC_DEVICE_BAUD_9600))
                     ->isChecked());
        QCOMPARE(window->dlg->m_editValue.text(), QStringLiteral("-7"));
        QCOMPARE(window->dlg->m_editAddress.text(), QStringLiteral("12"));
    }
};

QTEST_MAIN(DataExchangeTest)
#include "DataExchangeTest.moc"
