// The connect and disconnect buttons (IDC_CONNECT_DEV, IDC_DISCONNECT_DEV): the data stream
// in TTL-RS232 mode, the address search otherwise.
#include "app/TextBytes.h"
#include "app/VantoriDlg.h"
#include "protocol/CommandSet.h"
#include "protocol/HexText.h"
#include "reading/ReadingStrip.h"
#include "replies/ReplyPane.h"

namespace vantori_app {
namespace {

// The probe just sent, where the outcome will show: the user sees the search move and how far
// it has to go.
void ShowSearchProgress(CVantoriDlg& dlg) {
    dlg.Reading().ShowOutcome(CVantoriDlg::tr("探测 %1/%2")
                                  .arg(dlg.m_search.ScanAddress())
                                  .arg(vantori::AddressSearch::LastScanAddress(dlg.Mode())));
}

}  // namespace

void CVantoriDlg::OnBnClickedConnectDev() {
    // No data exchange here: the mode is the one the radios last set.
    if (Mode() == vantori::InterfaceMode::MODE_RS232) {
        SendCommand(vantori::Command::RequestData, {});
        return;
    }
    m_replies->SearchStarted();
    const vantori::ScanProbe probe = m_search.Start(Mode(), m_recognizer);
    SendPayload(probe.payload);
    ShowSearchProgress(*this);
    // A second start restarts the period as well as the address.
    SetTimer(TIMER_SCAN, vantori::AddressSearch::TickPeriodMs(m_cboBaud.currentIndex()));
}

void CVantoriDlg::OnBnClickedDisconnectDev() {
    if (Mode() == vantori::InterfaceMode::MODE_RS232) {
        SendCommand(vantori::Command::StopData, {});
        return;
    }
    if (m_search.Stop()) {
        KillTimer(TIMER_SCAN);
        m_replies->ShowSearchOutcome();
    }
}

void CVantoriDlg::ScanStep() {
    const auto step = m_search.Tick(Mode(), m_recognizer);
    if (step.found) {
        m_byAddress = *step.found;
        m_strAddress = FromAscii(vantori::FormatAddress(*step.found));
        UpdateData(false);
    }
    if (step.probe) {
        SendPayload(step.probe->payload);
        ShowSearchProgress(*this);
    }
    if (!m_search.IsScanning()) {
        KillTimer(TIMER_SCAN);
        m_replies->ShowSearchOutcome();
    }
}

}  // namespace vantori_app
