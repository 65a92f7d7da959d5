/*
 * Drives the window through its own controls and plays the meter on the master end of a
 * pseudo-terminal. A click has run its handler by the time it returns, but serial traffic needs
 * the event loop, so the waits for bytes keep events running. A control that is not found, a port
 * that stays closed or an answer left unread throws std::runtime_error.
 */
#include "PanelOnPty.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <stdexcept>

#include "dialogkit/StatusBar.h"
#include "dialogkit/UpDown.h"

namespace window_tests {

using vantori_app::IDC_MODE_RS232;
using vantori_app::IDC_OPEN;

PanelOnPty::PanelOnPty(bool openPort) : dlg(std::make_unique<PanelWindow>()) {
    if (!dlg->Create())
        throw std::runtime_error("the window did not start");
    if (!openPort)
        return;
    dlg->m_cboPort.setEditText(QString::fromStdString(pty.Path()));
    Click(IDC_OPEN);
    if (!dlg->m_bPortOpen)
        throw std::runtime_error("the window did not open " + pty.Path());
}

PanelOnPty::~PanelOnPty() {
    // The window goes first, while the pseudo-terminal and the message box recorder still exist.
    dlg.reset();
}

void PanelOnPty::Click(int id) {
    auto* button = qobject_cast<QAbstractButton*>(dlg->GetDlgItem(id));
    if (button == nullptr)
        throw std::runtime_error("no button " + std::to_string(id));
    button->click();
}

void PanelOnPty::ChooseMode(int mode) {
    // Relies on the mode radios having consecutive ids: mode 2 clicks IDC_MODE_RS232 + 2.
    Click(IDC_MODE_RS232 + mode);
}

void PanelOnPty::Spin(int id, bool up) {
    auto* upDown = qobject_cast<dialogkit::UpDown*>(dlg->GetDlgItem(id));
    if (upDown == nullptr)
        throw std::runtime_error("no up-down control " + std::to_string(id));
    (up ? upDown->UpArrow() : upDown->DownArrow())->click();
}

void PanelOnPty::SetCustomCommand(const QString& text) {
    dlg->m_editCustomCmd.setPlainText(text);
}

QByteArray PanelOnPty::Wire(int count, int timeoutMs) {
    const auto bytes = pty.Read(static_cast<size_t>(count), std::chrono::milliseconds(timeoutMs),
                                [] { QCoreApplication::processEvents(); });
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray PanelOnPty::Quiet(int ms) {
    // 1 << 20 (1,048,576) bytes is far more than a test expects, so the time limit ends the wait;
    // an empty result means nothing was sent.
    return Wire(1 << 20, ms);
}

void PanelOnPty::Answer(const QByteArray& bytes) {
    // Taken before the write, since the wait below compares totals: at 10 bytes read, an 8-byte
    // answer waits for exactly 18.
    const uint32_t before = dlg->m_nRxBytes;
    pty.Write(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    const uint32_t expected = before + static_cast<uint32_t>(bytes.size());
    if (!QTest::qWaitFor([&] { return dlg->m_nRxBytes == expected; }, 3000))
        throw std::runtime_error("the window did not read the answer");
}

QString PanelOnPty::SendBox() const {
    return dlg->m_editSend.toPlainText();
}

QString PanelOnPty::StatusPane(int i) const {
    return dlg->m_wndStatusBar->PaneText(i);
}

}  // namespace window_tests
