// The real window for a test: created as the program creates it, its message boxes answered
// and recorded and its file dialogs answered for its whole life, with its port on a
// pseudo-terminal (the test plays the far end: reads what the window wrote, writes what it
// receives), on another device, or without any. Windows has no pseudo-terminals, and Wine
// delivers no received bytes to a COM port: there the far end is a TCP server that the window
// reaches as tcp://127.0.0.1:PORT (TcpFarEnd.h), and a meter is vantori-sim --tcp.
#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QString>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#ifdef _WIN32
#include "TcpFarEnd.h"
#else
#include "support/PtyPair.h"
#endif

class QWidget;

namespace window_tests {

#ifdef _WIN32
using FarEnd = TcpFarEnd;
#else
using vantori::test::PtyPair;
using FarEnd = PtyPair;
#endif
using vantori_app::CVantoriDlg;
using namespace std::chrono_literals;

// ---- bytes ----

// The bytes of a byte list written as in the send box ("AA 55 02 F4 00 F6").
QByteArray Bytes(const QString& list);
QByteArray Bytes(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Vector(const QByteArray& bytes);
// A MODBUS-RTU frame from a byte list, its CRC appended by the tests' own bit-by-bit CRC.
QByteArray FrameWithCrc(const char* list);
// The send box's text for that frame: every byte followed by one space; empty for none.
QString SendBoxText(const QString& list);

// ---- the user's hands ----

// Lets the window's events run once.
void Pump();
// A mouse click in the middle of a control, as the user makes it. Check boxes flip their
// state on the release, so they must be clicked this way, not with click().
void Click(QWidget& control);
// Picks item `index` of a closed drop-down list from the keyboard, as a user does: each step
// reaches the window's selection handler.
void Choose(QComboBox& combo, int index);

// ---- the window ----

// The window with its timer dispatch in reach, so a test can run a TIMER_SCAN tick itself.
class WindowUnderTest : public CVantoriDlg {
  public:
    using CVantoriDlg::OnTimer;
};

// What the window's port box is given before it starts.
enum class Port {
    None,    // nothing: the port box lists no device
    Listed,  // the device as --port gives it: listed and selected, the port closed
    Open,    // listed, then opened with the open button (IDC_OPEN)
};

struct WindowOptions {
    // A port as `port` says, on a far end made for the window (`pty`).
    WindowOptions(Port port = Port::Open) : port(port) {}  // implicit: WindowFixture w(Port::None)
    // The port on `device` (the simulator's, say) instead; no pseudo-terminal is made.
    static WindowOptions OnDevice(const QString& device, Port port = Port::Open) {
        WindowOptions options(port);
        options.device = device;
        return options;
    }
    // The window alone: no port, not shown.
    static WindowOptions Bare() { return WindowOptions(Port::None).Hidden(); }
    // The window stays hidden.
    WindowOptions& Hidden() {
        show = false;
        return *this;
    }
    // The test calls Create() itself (a window whose start fails, for one); the port is then
    // at most listed.
    WindowOptions& NotCreated() {
        create = false;
        return *this;
    }

    Port port;
    QString device;  // empty: the far end
    bool create = true;
    bool show = true;
};

// The part of the fixture that does not depend on the window's class.
class WindowFixtureBase {
  public:
    WindowFixtureBase(const WindowFixtureBase&) = delete;
    WindowFixtureBase& operator=(const WindowFixtureBase&) = delete;

    // The far end's device path or tcp:// name (the window's port unless another device was
    // given).
    QString Path() const;

    // The control's own click: the handler runs through the window's message map. A disabled
    // button ignores it, as it ignores the mouse.
    void Click(int id);
    // The mode radio IDC_MODE_RS232 + mode.
    void ChooseMode(int mode);
    // One arrow of up-down control `id`.
    void Spin(int id, bool up);
    void SetSendText(const QString& text);
    void SetCustomCommand(const QString& text);

    // What the window wrote, waiting up to `timeout` for `count` bytes while its events run.
    QByteArray Wire(qsizetype count, std::chrono::milliseconds timeout = 3s);
    // Everything the window writes within `quiet`.
    QByteArray Quiet(std::chrono::milliseconds quiet = 150ms);
    // Writes `bytes` as the far end (the meter) would; true once the window has read them all.
    [[nodiscard]] bool Receive(const QByteArray& bytes);

    // The send box's text and a status-bar pane's.
    QString SendBox() const;
    QString Pane(int i) const;

    MessageBoxRecorder recorder;  // every message box answered with recorder.answer
    std::vector<dialogkit::MessageBoxRequest>& boxes = recorder.boxes;
    FileDialogAnswerer files;     // every file dialog cancelled unless the test answers
    std::unique_ptr<FarEnd> pty;  // null when the window was given another device or none

  protected:
    explicit WindowFixtureBase(const WindowOptions& options);
    virtual ~WindowFixtureBase();
    // Gives the window its port, creates, shows and opens it as `options` say.
    void Start(CVantoriDlg& window, const WindowOptions& options);
    // The window, null once the test has destroyed it.
    virtual CVantoriDlg* Window() const = 0;

  private:
    CVantoriDlg& Live() const;
};

// The fixture for a window of class `Dlg` (a subclass of CVantoriDlg): made, started as
// `options` say, and destroyed before the pseudo-terminal and the dialog answerers go.
template <class Dlg>
class BasicWindowFixture : public WindowFixtureBase {
  public:
    explicit BasicWindowFixture(const WindowOptions& options = {})
        : WindowFixtureBase(options), dlg(std::make_unique<Dlg>()) {
        Start(*dlg, options);
    }
    ~BasicWindowFixture() override { dlg.reset(); }

    std::unique_ptr<Dlg> dlg;

  protected:
    CVantoriDlg* Window() const override { return dlg.get(); }
};

using WindowFixture = BasicWindowFixture<WindowUnderTest>;

}  // namespace window_tests
