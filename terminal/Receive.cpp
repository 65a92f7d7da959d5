// The receive path: the line end after a quiet period, pausing and clearing the display.
// What arrived is read by the port session and handed out from there (terminal/Session.cpp).
#include <QDateTime>

#include "app/VantoriDlg.h"
#include "keeping/DataKeeper.h"

namespace vantori_app {

long CVantoriDlg::OnSerialNotify(uintptr_t /*wParam*/, intptr_t /*lParam*/) {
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
