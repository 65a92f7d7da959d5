// The receive path: read what arrived, recognise replies, show and count it.
#include <QDateTime>

#include "app/VantoriDlg.h"
#include "keeping/DataKeeper.h"
#include "replies/ReplyPane.h"
#include "sidewindows/SideWindows.h"

namespace vantori_app {

namespace {
constexpr qint64 kReadSize = 2047;
}

long CVantoriDlg::OnSerialNotify(uintptr_t wParam, intptr_t /*lParam*/) {
    if (wParam & vantori::SerialLine::EventRxChar) {
        uint8_t buffer[kReadSize];
        qint64 n = 0;
        do {
            n = m_serial.Read(reinterpret_cast<char*>(buffer), kReadSize);
            const std::span<const uint8_t> chunk(buffer, static_cast<size_t>(n));
            const qint64 arrivalMs = WallClockMs();
            // Kept and captured whatever the display does.
            m_keeper->Received(chunk, arrivalMs);
            // Every byte reaches the recognizer first, also while the display is paused.
            m_recognizer.Feed(chunk, Mode());
            m_replies->Received(chunk);
            m_side->Received(chunk);
            if (n > 0 && !m_chkPause.m_bChecked) {
                AppendReceiveText(
                    m_receiveFormatter.Format(chunk, m_chkHexDisplay.m_bChecked, arrivalMs));
            }
            m_nRxBytes += static_cast<uint32_t>(n);
            ShowByteCountersSoon();
        } while (n == kReadSize);
    }
    // Every notification restarts the quiet period after which a line ends.
    if (m_bNewlineDisplay)
        SetTimer(TIMER_NEWLINE, 50);
    return 0;
}

void CVantoriDlg::AppendReceiveText(const QString& text) {
    // No data exchange here: a box holding an invalid value would raise its message for every
    // chunk that arrives.
    if (m_chkPause.m_bChecked)
        return;
    m_editReceive.appendText(text);
}

void CVantoriDlg::OnBnClickedNewline() {
    m_bNewlineDisplay = m_chkNewline.CheckedAfterClick();
}

void CVantoriDlg::OnBnClickedPause() {
    UpdateData(true);
    m_editReceive.setEnabled(!m_chkPause.CheckedAfterClick());
}

qint64 CVantoriDlg::WallClockMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

void CVantoriDlg::OnBnClickedClearDisplay() {
    m_editReceive.clear();
    m_receiveFormatter.Stamper().Reset();
    m_keeper->ClearHistory();
    UpdateData(true);
}

}  // namespace vantori_app
