// The status bar: protocol, port and line settings, and the two byte counters.
#include <algorithm>

#include "app/VantoriDlg.h"
#include "dialogkit/StatusBar.h"
#include "protocol/LineSettings.h"
#include "protocol/Names.h"
#include "reading/ReadingStrip.h"

namespace vantori_app {

namespace {
const char* const kProtocolTexts[] = {"Protocol: TTL or RS232", "Protocol: VARNO RS485",
                                      "Protocol: MODBUS-RTU"};
// The counters' widest texts: ten digits, 2^32 - 1.
const char* const kCounterTexts[] = {"TX BYTES: 4294967295", "RX BYTES: 4294967295"};
// A port pane as wide as the common device names need at the fastest speed.
const char* const kPortText = "Port: /dev/ttyUSB10 921600 8 EVEN 2";
constexpr int kPaneGap = 2;
}  // namespace

bool CVantoriDlg::CreateStatusBar() {
    auto* bar = new dialogkit::StatusBar(this);
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->SetIndicators({QStringLiteral("Information"), QStringLiteral("Port"),
                        QStringLiteral("TXBYTE"), QStringLiteral("RXBYTE")});
    // Each pane fits its widest text; the protocol and port panes share what is left before
    // the clear-count button (IDC_CLEAR_COUNT), which stands in the bar's right end.
    int widths[4] = {0, bar->WidthToFit(QString::fromLatin1(kPortText)),
                     bar->WidthToFit(QString::fromLatin1(kCounterTexts[0])),
                     bar->WidthToFit(QString::fromLatin1(kCounterTexts[1]))};
    for (const char* text : kProtocolTexts) {
        widths[0] = std::max(widths[0], bar->WidthToFit(QString::fromLatin1(text)));
    }
    const int room = m_btnClearCount.geometry().left() - 4 * kPaneGap;
    const int spare = std::max(0, room - (widths[0] + widths[1] + widths[2] + widths[3]));
    widths[0] += spare / 2;
    widths[1] += spare - spare / 2;
    for (int pane = 0; pane < 4; ++pane) {
        bar->SetPaneWidth(pane, widths[pane]);
    }
    bar->RepositionAtBottom();
    bar->lower();
    bar->show();
    m_wndStatusBar = bar;
    return true;
}

void CVantoriDlg::PlaceReadingStrip() {
    // The window grew by the strip's height below the template, and the bar went to the new
    // bottom: the strip takes the row the bar had, up to the clear-count button, which keeps
    // its place in the template.
    if (!m_reading)
        return;
    const int bottom = m_wndStatusBar ? m_wndStatusBar->y() : height();
    const int right = m_btnClearCount.geometry().left() - kPaneGap;
    m_reading->setGeometry(0, bottom - m_reading->height(), right, m_reading->height());
    m_reading->show();
}

void CVantoriDlg::ShowProtocolStatus() {
    if (!m_wndStatusBar) {
        return;
    }
    QString protocol;
    if (const vantori::ModeNames* names = vantori::NamesOf(Mode()))
        protocol = QStringLiteral("Protocol: ") + QLatin1String(names->protocol);
    // The same rule the port is set up with, so the pane shows what the line runs at; a mode
    // outside the three (no radio checked) names neither.
    QString stopBits;
    if (!protocol.isEmpty()) {
        const auto stop =
            vantori::StopBitsFor(Mode(), vantori::ParityByIndex(m_cboParity.currentIndex()));
        stopBits = stop == vantori::StopBits::Two ? QStringLiteral("2") : QStringLiteral("1");
    }
    // The port box is editable: once a port is open it may hold a name that was never opened.
    const QString name = m_bPortOpen ? m_serial.Device() : m_strPortName;
    // Raw TCP leaves the line to the device server: the window's speed would mislead there.
    // A Modbus TCP server has none: its meters' lines are its own business too.
    const auto kind = m_bPortOpen ? m_serial.PortKind() : vantori::SerialLine::Kind::Device;
    const bool serverLine =
        kind == vantori::SerialLine::Kind::RawTcp || kind == vantori::SerialLine::Kind::ModbusTcp;
    const QString port = QStringLiteral("Port: ") + name +
                         (serverLine ? QStringLiteral(" (line settings: the server's)")
                                     : u' ' + m_cboBaud.currentText() + QStringLiteral(" 8 ") +
                                           m_cboParity.currentText() + u' ' + stopBits);
    m_wndStatusBar->SetPaneText(0, protocol);
    m_wndStatusBar->SetPaneText(1, port);
}

namespace {
// A pane rewritten more often than 25 times a second is never read anyway.
constexpr qint64 kCounterFrameMs = 40;
}  // namespace

void CVantoriDlg::ShowByteCounters() {
    if (!m_wndStatusBar) {
        return;
    }
    m_counterRefresh.stop();  // this write shows whatever a pending one would have
    m_countersWithFrame = false;
    m_counterShown.start();
    // Painted with the window's next paint, together with the received text, not in a paint
    // of their own: repainted at once, 25 times a second, they cost more than the text did.
    m_wndStatusBar->SetPaneText(2, QString::asprintf("TX BYTES: %8u", m_nTxBytes), false);
    m_wndStatusBar->SetPaneText(3, QString::asprintf("RX BYTES: %8u", m_nRxBytes), false);
}

void CVantoriDlg::ShowByteCountersSoon() {
    // Per received chunk, writing the panes (not the counting) was what limited a flood.
    if (!m_wndStatusBar || m_counterRefresh.isActive() || m_countersWithFrame) {
        return;
    }
    // While the receive box holds text for its next frame, the counters go with that frame:
    // one wake-up and one paint for both.
    if (m_editReceive.framePending()) {
        m_countersWithFrame = true;
        return;
    }
    const qint64 since = m_counterShown.isValid() ? m_counterShown.elapsed() : kCounterFrameMs;
    if (since >= kCounterFrameMs) {
        ShowByteCounters();
    } else {
        m_counterRefresh.start(static_cast<int>(kCounterFrameMs - since));
    }
}

void CVantoriDlg::OnBnClickedClearCount() {
    m_nRxBytes = 0;
    m_nTxBytes = 0;
    ShowByteCounters();
}

}  // namespace vantori_app
