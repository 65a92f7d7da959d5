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

#include "WindowTestSupport.h"
#include "app/VantoriDlg.h"
#include "dialogkit/StatusBar.h"
#include "support/PtyPair.h"

namespace window_tests {

using vantori::test::PtyPair;
using vantori_app::CVantoriDlg;
using namespace std::chrono_literals;

inline void Pump() {
    QCoreApplication::processEvents();
}

inline QByteArray Bytes(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

inline std::vector<uint8_t> Vector(const QByteArray& bytes) {
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A mouse click in the middle of a control, as the user makes it. Check boxes flip their
// state on the release, so they must be clicked this way, not with click().
inline void Click(QWidget& control) {
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
}

// Picks item `index` of a closed drop-down list from the keyboard, as a user does: each step
// reaches the window's selection handler.
inline void Choose(QComboBox& combo, int index) {
    while (combo.currentIndex() > index)
        QTest::keyClick(&combo, Qt::Key_Up);
    while (combo.currentIndex() < index)
        QTest::keyClick(&combo, Qt::Key_Down);
}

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
