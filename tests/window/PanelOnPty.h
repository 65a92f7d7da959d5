// The window with its port on a pseudo-terminal: a test clicks the window's own controls and
// reads what reached the wire on the master end, or answers as a meter would.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#include "support/PtyPair.h"

namespace window_tests {

using PanelWindow = WindowUnderTest;

class PanelOnPty {
  public:
    // Creates the window; with `openPort` it types the pseudo-terminal into the port box and
    // clicks the open button (IDC_OPEN).
    explicit PanelOnPty(bool openPort = true);
    ~PanelOnPty();
    PanelOnPty(const PanelOnPty&) = delete;
    PanelOnPty& operator=(const PanelOnPty&) = delete;

    // The control's own click: the handler runs through the window's message map. A disabled
    // button ignores it, as it ignores the mouse.
    void Click(int id);
    // The mode radio IDC_MODE_RS232 + mode.
    void ChooseMode(int mode);
    // One arrow of up-down control `id`.
    void Spin(int id, bool up);
    void SetCustomCommand(const QString& text);

    // What the window wrote, waiting up to `timeoutMs` for `count` bytes while its events run.
    QByteArray Wire(int count, int timeoutMs = 3000);
    // Whatever the window writes within `ms`.
    QByteArray Quiet(int ms = 150);
    // Writes `bytes` as the meter and waits until the window has read them all.
    void Answer(const QByteArray& bytes);

    QString SendBox() const;
    QString StatusPane(int i) const;

    MessageBoxRecorder boxes;
    vantori::test::PtyPair pty;
    std::unique_ptr<PanelWindow> dlg;
};

}  // namespace window_tests
