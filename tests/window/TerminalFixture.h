// The window on one end of a pseudo-terminal pair: the window opens the device through its own
// button, the test plays the far end (reads what the window wrote, writes what it receives).
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QTest>
#include <chrono>
#include <memory>
#include <vector>

#include "WindowFixture.h"
#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#include "dialogkit/StatusBar.h"
#include "support/PtyPair.h"

namespace window_tests {

struct TerminalWindow {
    // `open`: press the open button (IDC_OPEN) once the window is up. Message boxes are answered
    // and recorded for the window's whole life.
    explicit TerminalWindow(bool open = true) : pty(std::make_unique<PtyPair>()) {
        dlg = std::make_unique<CVantoriDlg>();
        dlg->SetCommandLinePort(Path());
        if (!dlg->Create())
            throw std::runtime_error("window creation failed");
        dlg->show();
        if (open)
            Click(dlg->m_btnOpen);
    }
    ~TerminalWindow() { dlg.reset(); }

    QString Path() const { return QString::fromStdString(pty->Path()); }

    // What the window wrote, waiting up to `timeout` for `count` bytes while its events run.
    QByteArray Read(size_t count, std::chrono::milliseconds timeout = 2s) {
        return Bytes(pty->Read(count, timeout, Pump));
    }
    // Everything the window writes within `quiet`.
    QByteArray ReadFor(std::chrono::milliseconds quiet) { return Read(SIZE_MAX, quiet); }

    // Bytes arrive at the window; returns once its RX counter has grown by their number.
    bool Receive(const QByteArray& bytes) {
        const uint32_t before = dlg->m_nRxBytes;
        pty->Write(Vector(bytes), Pump);
        return QTest::qWaitFor(
            [&] { return dlg->m_nRxBytes - before >= static_cast<uint32_t>(bytes.size()); }, 2000);
    }

    void SetSendText(const QString& text) { dlg->m_editSend.setPlainText(text); }
    QString Pane(int i) const { return dlg->m_wndStatusBar->PaneText(i); }

    MessageBoxRecorder recorder;
    FileDialogAnswerer files;  // every file dialog cancelled unless the test answers
    std::vector<dialogkit::MessageBoxRequest>& boxes = recorder.boxes;
    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<CVantoriDlg> dlg;
};

}  // namespace window_tests
