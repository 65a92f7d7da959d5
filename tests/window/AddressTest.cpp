// The interface-mode radios, the device address check, the change-address command and the
// spin buttons of the address boxes and the display value, through the window.
#include <QAccessible>
#include <QTest>

#include "WindowFixture.h"
#include "reading/ReadingStrip.h"

using vantori_app::ControlId;
using window_tests::WindowFixture;
using namespace std::chrono_literals;
using namespace vantori_app;  // the window's control ids

namespace {
// Put in the send box ahead of a click that must be refused. Finding it there afterwards shows
// that the refusal came before the command wrote anything into the box.
const QString kKept = QStringLiteral("typed before");
// Texts of the device-address check. The change-address command has its own texts for the new
// address, which begin differently, so a test can tell which of the two checks refused.
const QString kRs485 = QStringLiteral("RS485设备地址范围(1~100)错误！");
const QString kModbus = QStringLiteral("MODBUS设备地址(01~F7)输入错误！");
// One text for both addressed modes: an empty box is told apart from a wrong address before the
// mode's range matters.
const QString kEmpty = QStringLiteral("请先输入RS485/MODBUS设备地址！");
}  // namespace

// Drives the real window through its controls and reads back boxes, panes and wire. Each test
// builds its own WindowFixture, so the mode, the stored address and the list of message boxes
// start afresh for every data row, and the tests can run in any order or alone. QtTest calls a
// slot once for each row of the slot with the same name plus _data.
class AddressTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest runs this once ahead of the other slots, so the application is set up before the
    // first window is built.
    void initTestCase() { window_tests::SetUpApplicationForTests(); }

    // The first three rows leave the start state directly. The last two go through another mode
    // first, to show that a switch also undoes what the earlier mode set: from MODBUS to RS232 the
    // address boxes go disabled again and the stop bits return from two to one.
    void modeRadios_data() {
        QTest::addColumn<int>("from");  // -1: the start state
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("connectCaption");
        QTest::addColumn<QString>("connectTip");
        QTest::addColumn<QString>("disconnectCaption");
        QTest::addColumn<bool>("addressed");
        QTest::addColumn<QString>("protocol");
        // Only the value 2 means two stop bits; the check in modeRadios takes any other number,
        // here 0, as one.
        QTest::addColumn<int>("stopBits");  // what the open port is set up with again
        QTest::newRow("rs232") << -1 << 0 << "请求数据"
                               << "发送此命令后数据将连续返回"
                               << "断开数据" << false << "Protocol: TTL or RS232" << 0;
        QTest::newRow("rs485") << -1 << 1 << "扫描设备"
                               << "扫描未知地址的设备"
                               << "停止扫描" << true << "Protocol: VARNO RS485" << 0;
        QTest::newRow("modbus") << -1 << 2 << "扫描设备"
                                << "扫描未知地址的设备"
                                << "停止扫描" << true << "Protocol: MODBUS-RTU" << 2;
        QTest::newRow("modbus to rs232") << 2 << 0 << "请求数据"
                                         << "发送此命令后数据将连续返回"
                                         << "断开数据" << false << "Protocol: TTL or RS232" << 0;
        QTest::newRow("rs485 to modbus") << 1 << 2 << "扫描设备"
                                         << "扫描未知地址的设备"
                                         << "停止扫描" << true << "Protocol: MODBUS-RTU" << 2;
    }
    // Checks that one click on a mode radio changes the captions, the tooltip, the enabled state
    // of the address controls, the protocol pane and the port settings together, while the typed
    // addresses stay and nothing is sent.
    void modeRadios() {
        QFETCH(int, from);
        QFETCH(int, mode);
        QFETCH(QString, connectCaption);
        QFETCH(QString, connectTip);
        QFETCH(QString, disconnectCaption);
        QFETCH(bool, addressed);
        QFETCH(QString, protocol);
        QFETCH(int, stopBits);
        WindowFixture panel;
        auto& dlg = *panel.dlg;
        // With -1 no radio is clicked first, so the row tests the switch out of the window's own
        // start state.
        if (from >= 0)
            panel.ChooseMode(from);
        // Typed after the preparing switch, so the comparison further down concerns the tested
        // switch alone. The two texts differ, so boxes that got mixed up would show.
        dlg.m_editAddress.setText(QStringLiteral("12"));
        dlg.m_editNewAddress.setText(QStringLiteral("34"));
        panel.ChooseMode(mode);
        QCOMPARE(dlg.m_nMode, mode);
        // The accessible name is compared apart from the visible text: a screen reader announces
        // the name, which would mislead if it kept the caption of the earlier mode.
        QCOMPARE(dlg.m_btnConnectDev.text(), connectCaption);
        QCOMPARE(dlg.m_btnConnectDev.toolTip(), connectTip);
        QCOMPARE(
            QAccessible::queryAccessibleInterface(&dlg.m_btnConnectDev)->text(QAccessible::Name),
            connectCaption);
        QCOMPARE(dlg.m_btnDisconnectDev.text(), disconnectCaption);
        QCOMPARE(
            QAccessible::queryAccessibleInterface(&dlg.m_btnDisconnectDev)->text(QAccessible::Name),
            disconnectCaption);
        // The same tooltip is expected in each mode, although the caption of this button changes.
        QCOMPARE(dlg.m_btnDisconnectDev.toolTip(), QStringLiteral("断开设备"));
        QCOMPARE(dlg.m_editAddress.isEnabled(), addressed);
        QCOMPARE(dlg.m_editNewAddress.isEnabled(), addressed);
        QCOMPARE(dlg.m_btnChangeAddr.isEnabled(), addressed);
        // The spin buttons stay enabled even in mode 0, where their boxes are disabled; the row
        // "m0 decimal" of addressSpin steps an address in that state.
        for (int spin : {IDC_ADDRESS_SPIN, IDC_NEW_ADDRESS_SPIN})
            QVERIFY(dlg.GetDlgItem(spin)->isEnabled());
        QCOMPARE(panel.Pane(0), protocol);
        QCOMPARE(dlg.m_serial.RequestedSettings().stopBits,
                 stopBits == 2 ? vantori::StopBits::Two : vantori::StopBits::One);
        QCOMPARE(dlg.m_serial.RequestedSettings().baud, 9600);
        // The boxes keep their texts; nothing goes on the wire.
        QCOMPARE(dlg.m_editAddress.text(), QStringLiteral("12"));
        QCOMPARE(dlg.m_editNewAddress.text(), QStringLiteral("34"));
        QCOMPARE(panel.Quiet(), QByteArray());
        QVERIFY(panel.boxes.empty());
    }

    // With the port closed, a mode switch must not ask for line settings: they still equal a
    // default-constructed LineSettings. The protocol pane follows the mode all the same.
    void modeWithPortClosedLeavesThePort() {
        WindowFixture panel(window_tests::Port::Listed);
        panel.ChooseMode(2);
        QCOMPARE(panel.dlg->m_serial.RequestedSettings(), vantori::SerialLine::LineSettings{});
        QCOMPARE(panel.Pane(0), QStringLiteral("Protocol: MODBUS-RTU"));
    }

    // The bounds are tried from just outside: 0 and 101 around 1 to 100 in mode 1, 00 and F8
    // around 01 to F7 in mode 2. Text without digits counts as out of range, not as empty. In mode
    // 2 the box takes one plain hexadecimal byte, so a 0x prefix, a third digit or a second byte
    // is refused.
    void refusedAddress_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("m1 0") << 1 << "0" << kRs485;
        QTest::newRow("m1 101") << 1 << "101" << kRs485;
        QTest::newRow("m1 -5") << 1 << "-5" << kRs485;
        QTest::newRow("m1 no digits") << 1 << "abc" << kRs485;
        QTest::newRow("m1 empty") << 1 << "" << kEmpty;
        QTest::newRow("m2 F8") << 2 << "F8" << kModbus;
        QTest::newRow("m2 00") << 2 << "00" << kModbus;
        QTest::newRow("m2 two bytes") << 2 << "1 2" << kModbus;
        QTest::newRow("m2 0x01") << 2 << "0x01" << kModbus;
        QTest::newRow("m2 three digits") << 2 << "123" << kModbus;
        QTest::newRow("m2 empty") << 2 << "" << kEmpty;
    }
    // A refusal must leave no trace but its message box. The test first sends a valid command, so
    // that there is a stored address and a byte count which a faulty refusal could disturb.
    void refusedAddress() {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, message);
        WindowFixture panel;
        auto& dlg = *panel.dlg;
        panel.ChooseMode(mode);
        // A first command stores address 7.
        dlg.m_editAddress.setText(QStringLiteral("07"));
        // 07 is valid in both modes and means the same in decimal and hexadecimal, so one
        // preparation serves all rows. The request is eight bytes long in either mode.
        panel.Click(IDC_GET_INFO);
        QCOMPARE(panel.Wire(8).size(), 8);
        QCOMPARE(dlg.m_byAddress, uint8_t(7));
        // Taken once the valid request is out, so that any later difference would come from the
        // refused click.
        const uint32_t tx = dlg.m_nTxBytes;

        dlg.m_editAddress.setText(text);
        dlg.m_editSend.setPlainText(kKept);
        panel.Click(IDC_GET_INFO);
        // QCOMPARE leaves the test function when it fails, so boxes[0] is read only if there is
        // exactly one box. The count also shows that the valid command raised none.
        QCOMPARE(panel.boxes.size(), size_t(1));
        const auto& box = panel.boxes[0];
        QCOMPARE(box.text, message);
        QCOMPARE(box.caption, dialogkit::ApplicationName());
        QCOMPARE(box.buttons, dialogkit::MbButtons::Ok);
        QCOMPARE(box.icon, dialogkit::MbIcon::None);
        QCOMPARE(panel.Quiet(), QByteArray());
        QCOMPARE(panel.SendBox(), kKept);
        QCOMPARE(dlg.m_byAddress, uint8_t(7));
        QCOMPARE(dlg.m_nTxBytes, tx);
    }

    // Every addressed command checks the address before its own checks and questions.
    void everyAddressedCommandChecksFirst() {
        // Only the device address is made wrong; the other inputs keep their start values. A
        // single box with the address message therefore means that no other check and no
        // confirmation question came first.
        for (int button : {IDC_GET_INFO, IDC_SCAN_DATA, IDC_CHANGE_ADDR, IDC_SET_RANGE,
                           IDC_SHOW_VALUE, IDC_SET_RATE, IDC_SET_POINT, IDC_SET_BAUD}) {
            // A new window for each button, so that the expected count of one box holds in each
            // pass.
            WindowFixture panel;
            panel.ChooseMode(2);
            panel.dlg->m_editAddress.setText(QStringLiteral("F8"));
            panel.Click(button);
            QCOMPARE(panel.boxes.size(), size_t(1));
            QCOMPARE(panel.boxes[0].text, kModbus);
            QCOMPARE(panel.Quiet(), QByteArray());
        }
    }

    // The device address is valid in all rows but the last, so those refusals come from the check
    // of the new address.
    void changeAddressRefusals_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("newAddress");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("warning");  // the change-address boxes: caption 地址设置
        const QString noNew = QStringLiteral("请先输入新的RS485/MODBUS设备地址！");
        const QString rs485 = QStringLiteral("设置RS485设备地址范围(1~100)错误！");
        const QString modbus = QStringLiteral("设置MODBUS设备地址(01~F7)输入错误！");
        QTest::newRow("m1 no new") << 1 << "1"
                                   << "" << noNew << true;
        QTest::newRow("m1 new 101") << 1 << "1"
                                    << "101" << rs485 << true;
        QTest::newRow("m1 new 0") << 1 << "1"
                                  << "0" << rs485 << true;
        QTest::newRow("m2 no new") << 2 << "01"
                                   << "" << noNew << true;
        QTest::newRow("m2 new F8") << 2 << "01"
                                   << "F8" << modbus << true;
        QTest::newRow("m2 new two bytes") << 2 << "01"
                                          << "1 2" << modbus << true;
        // Both addresses are wrong here. The expected message is the one for the device address,
        // with the plain caption and no icon, which fixes the order of the two checks.
        QTest::newRow("m2 bad device first") << 2 << "00"
                                             << "F8" << kModbus << false;
    }
    // The warning flag picks caption and icon together, since the two checks present their boxes
    // differently: the new address gets a titled warning, the device address the application's
    // name without an icon.
    void changeAddressRefusals() {
        QFETCH(int, mode);
        QFETCH(QString, address);
        QFETCH(QString, newAddress);
        QFETCH(QString, message);
        QFETCH(bool, warning);
        WindowFixture panel;
        panel.ChooseMode(mode);
        panel.dlg->m_editAddress.setText(address);
        panel.dlg->m_editNewAddress.setText(newAddress);
        panel.dlg->m_editSend.setPlainText(kKept);
        panel.Click(IDC_CHANGE_ADDR);
        QCOMPARE(panel.boxes.size(), size_t(1));  // no question after a refusal
        const auto& box = panel.boxes[0];
        QCOMPARE(box.text, message);
        QCOMPARE(box.caption, warning ? QStringLiteral("地址设置") : dialogkit::ApplicationName());
        QCOMPARE(box.icon, warning ? dialogkit::MbIcon::Warning : dialogkit::MbIcon::None);
        QCOMPARE(box.buttons, dialogkit::MbButtons::Ok);
        QCOMPARE(panel.Quiet(), QByteArray());
        QCOMPARE(panel.SendBox(), kKept);
    }

    // The frame goes to meter 1 and writes the value 2 to register 0 with function 06; its last
    // two bytes are the CRC, low byte first. Sending it must not move the window on to the new
    // address: both the box and the stored address remain 1.
    void changeAddressKeepsTheAddress() {
        WindowFixture panel;
        panel.ChooseMode(2);
        panel.dlg->m_editAddress.setText(QStringLiteral("01"));
        panel.dlg->m_editNewAddress.setText(QStringLiteral("02"));
        panel.Click(IDC_CHANGE_ADDR);
        QCOMPARE(panel.Wire(8), window_tests::Bytes(QStringLiteral("01 06 00 00 00 02 08 0B")));
        QCOMPARE(panel.dlg->m_editAddress.text(), QStringLiteral("01"));
        QCOMPARE(panel.dlg->m_byAddress, uint8_t(1));
    }

    // The box is read as hexadecimal in mode 2 and as decimal in modes 0 and 1, and the result is
    // written with at least two digits, in capitals. The step wraps at the ends of the range, so
    // 100 goes up to 01 and 01 goes down to F7. An address already beyond the range is just
    // stepped, from 120 to 121 or from FA to FB, and is neither wrapped nor clamped.
    void addressSpin_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<ControlId>("spin");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("tooLong");
        // Both address boxes must pass the same rows. The box name becomes part of the row name,
        // which keeps the names distinct.
        for (auto [spin, box] :
             {std::pair{IDC_ADDRESS_SPIN, "address"}, {IDC_NEW_ADDRESS_SPIN, "new address"}}) {
            QTest::addRow("%s m2 empty up", box) << 2 << spin << "" << true << "01" << false;
            QTest::addRow("%s m1 empty down", box) << 1 << spin << "" << false << "01" << false;
            QTest::addRow("%s m2 up F7", box) << 2 << spin << "F7" << true << "01" << false;
            QTest::addRow("%s m2 down 01", box) << 2 << spin << "01" << false << "F7" << false;
            QTest::addRow("%s m2 up 0a", box) << 2 << spin << "0a" << true << "0B" << false;
            QTest::addRow("%s m1 up 100", box) << 1 << spin << "100" << true << "01" << false;
            QTest::addRow("%s m1 down 1", box) << 1 << spin << "1" << false << "100" << false;
            QTest::addRow("%s m1 up 7", box) << 1 << spin << "7" << true << "08" << false;
        }
        QTest::newRow("m0 decimal") << 0 << IDC_ADDRESS_SPIN << "09" << true << "10" << false;
        QTest::newRow("m1 no clamp")
            << 1 << IDC_NEW_ADDRESS_SPIN << "120" << true << "121" << false;
        QTest::newRow("m2 no clamp") << 2 << IDC_ADDRESS_SPIN << "FA" << true << "FB" << false;
        // Nine hexadecimal digits do not fit in 32 bits. The message box comes up and the step
        // then goes on as if from zero: up gives 01, down wraps to FFFFFFFF.
        QTest::newRow("m2 too long up")
            << 2 << IDC_ADDRESS_SPIN << "123456789" << true << "01" << true;
        QTest::newRow("m2 too long down")
            << 2 << IDC_NEW_ADDRESS_SPIN << "123456789" << false << "FFFFFFFF" << true;
    }
    // Clicks one arrow once and checks that it steps its own box, leaves the neighbouring one
    // alone and sends nothing.
    void addressSpin() {
        QFETCH(int, mode);
        QFETCH(ControlId, spin);
        QFETCH(QString, text);
        QFETCH(bool, up);
        QFETCH(QString, result);
        QFETCH(bool, tooLong);
        WindowFixture panel;
        panel.ChooseMode(mode);
        // The references bind to the window's own edits, so the texts set below go straight into
        // the controls.
        QLineEdit& box =
            spin == IDC_ADDRESS_SPIN ? panel.dlg->m_editAddress : panel.dlg->m_editNewAddress;
        QLineEdit& other =
            spin == IDC_ADDRESS_SPIN ? panel.dlg->m_editNewAddress : panel.dlg->m_editAddress;
        box.setText(text);
        other.setText(QStringLiteral("33"));
        panel.Spin(spin, up);
        QCOMPARE(box.text(), result);
        QCOMPARE(other.text(), QStringLiteral("33"));
        if (tooLong) {
            QCOMPARE(panel.boxes.size(), size_t(1));
            QCOMPARE(panel.boxes[0].text, QStringLiteral("String too long!"));
            QCOMPARE(panel.boxes[0].caption, dialogkit::ApplicationName());
        } else {
            QVERIFY(panel.boxes.empty());
        }
        QCOMPARE(panel.Quiet(), QByteArray());
    }

    // Unlike the address, the display value stops at its limits of -19999 and 99999 instead of
    // wrapping. The last row makes sure that a value at the limit can still be stepped back.
    void valueSpin_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("result");
        QTest::newRow("up at top") << "99999" << true << 99999;
        QTest::newRow("down at bottom") << "-19999" << false << -19999;
        QTest::newRow("up") << "1000" << true << 1001;
        QTest::newRow("down") << "1000" << false << 999;
        QTest::newRow("down through zero") << "0" << false << -1;
        QTest::newRow("down from top") << "99999" << false << 99998;
    }
    // A MODBUS-RTU address typed in decimal digits that gets no reply: the reading strip says
    // the box is hexadecimal and what to type; an address with a hexadecimal letter, or one
    // that reads the same in both bases, gets no such remark.
    void aDecimalLookingAddressWithoutReplyIsHinted_data() {
        // The first two rows can be read in both bases with different results: 42 is 66 in
        // hexadecimal, while a decimal 42 would have to be typed as 2A. The empty hints stand for
        // addresses without that doubt: 2A is no decimal number, and 07 is seven either way.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hint");
        QTest::newRow("42") << "42"
                            << "地址 42 无应答：MODBUS-RTU 地址框是十六进制，42 即十进制 66；"
                               "若仪表地址是十进制 42，请输入 2A";
        QTest::newRow("10") << "10"
                            << "地址 10 无应答：MODBUS-RTU 地址框是十六进制，10 即十进制 16；"
                               "若仪表地址是十进制 10，请输入 0A";
        QTest::newRow("hex letter") << "2A"
                                    << "";
        QTest::newRow("same in both") << "07"
                                      << "";
    }
    void aDecimalLookingAddressWithoutReplyIsHinted() {
        QFETCH(QString, typed);
        QFETCH(QString, hint);
        WindowFixture panel;
        // Shortened before the click, so that the request soon ends without a reply.
        panel.dlg->Session().SetReplyTimeout(100ms);
        panel.ChooseMode(2);
        panel.dlg->m_editAddress.setText(typed);
        panel.Click(IDC_SCAN_DATA);
        QCOMPARE(panel.Wire(8).size(), 8);
        // QTRY_VERIFY keeps the event loop running while it waits, which lets the reply timeout
        // fire. It must also come before the next line, which dereferences the optional result.
        QTRY_VERIFY(panel.dlg->Reading().LastTransaction().has_value());
        QCOMPARE(panel.dlg->Reading().LastTransaction()->verdict, vantori::Verdict::NoReply);
        // For the rows without a hint this demands an empty note, so a remark shown for the wrong
        // address fails too.
        QCOMPARE(panel.dlg->Reading().Note(), hint);
        // The box itself says so too, before anything is sent.
        QVERIFY(panel.dlg->m_editAddress.toolTip().contains(QStringLiteral("十六进制")));
        QVERIFY(panel.boxes.empty());
    }

    // Its rows come from valueSpin_data above; QtTest joins the two by name, so the tests standing
    // between them do not matter. The number the window keeps and the text it shows are compared
    // separately, as a step has to update both.
    void valueSpin() {
        QFETCH(QString, text);
        QFETCH(bool, up);
        QFETCH(int, result);
        WindowFixture panel;
        panel.dlg->m_editValue.setText(text);
        panel.Spin(IDC_VALUE_SPIN, up);
        QCOMPARE(panel.dlg->m_nDisplayValue, result);
        QCOMPARE(panel.dlg->m_editValue.text(), QString::number(result));
        QVERIFY(panel.boxes.empty());
        QCOMPARE(panel.Quiet(), QByteArray());
    }
};

// Creates the application object that widgets need and runs the slots. The moc output is included
// after it because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(AddressTest)
#include "AddressTest.moc"
