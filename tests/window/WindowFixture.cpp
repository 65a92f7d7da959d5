/*
 * Drives a CVantoriDlg from a test, with a pseudo-terminal standing in for the device on its port.
 * The constructor opens the far end, Start() passes its path to the window and brings the window
 * up as far as the options ask, and the helpers then press controls, set texts and read them back.
 * Wire() and Receive() exchange bytes over the pseudo-terminal and hand it Pump, so that the
 * window's events are processed during the exchange. A misused fixture or a failed start throws.
 */
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <limits>
#include <string>

#include "dialogkit/StatusBar.h"
#include "dialogkit/UpDown.h"
#include "support/CrcOracle.h"

namespace window_tests {

using vantori_app::IDC_MODE_RS232;
using vantori_app::IDC_OPEN;

QByteArray Bytes(const QString& list) {
    return QByteArray::fromHex(list.toLatin1());
}

QByteArray Bytes(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

std::vector<uint8_t> Vector(const QByteArray& bytes) {
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

QByteArray FrameWithCrc(const char* list) {
    return Bytes(vantori::test::BytesWithCrc(list));
}

// A list that is not empty gains one trailing space, "01 03" becoming "01 03 "; an empty one stays
// empty.
QString SendBoxText(const QString& list) {
    return list.isEmpty() ? list : list + QLatin1Char(' ');
}

void Pump() {
    QCoreApplication::processEvents();
}

void Click(QWidget& control) {
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
}

// Steps one key press at a time, so the entries in between are selected on the way: from 3 to 1
// takes two Ups. The index must be that of a selectable entry, or the loop does not end.
void Choose(QComboBox& combo, int index) {
    while (combo.currentIndex() > index)
        QTest::keyClick(&combo, Qt::Key_Up);
    while (combo.currentIndex() < index)
        QTest::keyClick(&combo, Qt::Key_Down);
}

// With a device named in the options pty stays null, and Path(), Wire() and Receive() then throw.
WindowFixtureBase::WindowFixtureBase(const WindowOptions& options) {
    if (options.port != Port::None && options.device.isEmpty())
        pty = std::make_unique<FarEnd>();
}

WindowFixtureBase::~WindowFixtureBase() = default;

void WindowFixtureBase::Start(CVantoriDlg& window, const WindowOptions& options) {
    if (options.port == Port::Open && !options.create)
        throw std::logic_error("a window that is not created cannot open its port");
    const QString device = options.device.isEmpty() && pty ? Path() : options.device;
    if (options.port != Port::None)
        window.SetCommandLinePort(device);
    if (!options.create)
        return;
    if (!window.Create())
        throw std::runtime_error("the window did not start");
    if (options.show)
        window.show();
    if (options.port != Port::Open)
        return;
    Click(IDC_OPEN);
    // A tcp:// port connects in the background: the button is back once the attempt ended.
    (void)QTest::qWaitFor([&] { return window.m_btnOpen.isEnabled(); }, 10000);
    // The button comes back after a failed attempt too, and the wait may run out, so only this
    // flag tells whether the port opened.
    if (!window.m_bPortOpen)
        throw std::runtime_error("the window did not open " + device.toStdString());
}

CVantoriDlg& WindowFixtureBase::Live() const {
    CVantoriDlg* window = Window();
    if (window == nullptr)
        throw std::logic_error("the window is gone");
    return *window;
}

QString WindowFixtureBase::Path() const {
    if (!pty)
        throw std::logic_error("the window has no pseudo-terminal");
    return QString::fromStdString(pty->Path());
}

// Works through click(), which does nothing on a disabled button.
void WindowFixtureBase::Click(int id) {
    auto* button = qobject_cast<QAbstractButton*>(Live().GetDlgItem(id));
    if (button == nullptr)
        throw std::runtime_error("no button " + std::to_string(id));
    button->click();
}

void WindowFixtureBase::ChooseMode(int mode) {
    Click(IDC_MODE_RS232 + mode);
}

void WindowFixtureBase::Spin(int id, bool up) {
    auto* upDown = qobject_cast<dialogkit::UpDown*>(Live().GetDlgItem(id));
    if (upDown == nullptr)
        throw std::runtime_error("no up-down control " + std::to_string(id));
    (up ? upDown->UpArrow() : upDown->DownArrow())->click();
}

void WindowFixtureBase::SetSendText(const QString& text) {
    Live().m_editSend.setPlainText(text);
}

void WindowFixtureBase::SetCustomCommand(const QString& text) {
    Live().m_editCustomCmd.setPlainText(text);
}

QByteArray WindowFixtureBase::Wire(qsizetype count, std::chrono::milliseconds timeout) {
    if (!pty)
        throw std::logic_error("the window has no pseudo-terminal");
    return Bytes(pty->Read(static_cast<size_t>(count), timeout, Pump));
}

// The count is too large to be reached, so it is the time limit that ends the read; an empty
// result means the window sent nothing.
QByteArray WindowFixtureBase::Quiet(std::chrono::milliseconds quiet) {
    return Wire(std::numeric_limits<qsizetype>::max(), quiet);
}

bool WindowFixtureBase::Receive(const QByteArray& bytes) {
    if (!pty)
        throw std::logic_error("the window has no pseudo-terminal");
    CVantoriDlg& window = Live();
    // Taken before the write, because Pump may let the window read bytes during it. From
    // 0xFFFFFFFE, eight bytes bring the counter to 6, and the unsigned difference is still 8.
    const uint32_t before = window.m_nRxBytes;
    pty->Write(Vector(bytes), Pump);
    // The counter wraps at 2^32: the difference is what was read since.
    return QTest::qWaitFor(
        [&] { return window.m_nRxBytes - before >= static_cast<uint32_t>(bytes.size()); }, 3000);
}

QString WindowFixtureBase::SendBox() const {
    return Live().m_editSend.toPlainText();
}

QString WindowFixtureBase::Pane(int i) const {
    return Live().m_wndStatusBar->PaneText(i);
}

}  // namespace window_tests
