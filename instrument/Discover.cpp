// 工具 → 设备发现…: the discovery dialog on the window's port. While it runs, the port is
// lent to it: its probes set the line and go out directly, the window's own sends wait, and
// the received bytes go to it as well as to the receive box. When it ends the line gets the
// window's settings back, or those of a find the user takes with 使用此设置.
#include <QAction>
#include <QMenu>

#include "app/TextBytes.h"
#include "app/VantoriDlg.h"
#include "dialogkit/StatusBar.h"
#include "discovery/DiscoveryDialog.h"
#include "protocol/Address.h"

namespace vantori_app {

void CVantoriDlg::AddDiscoveryMenuEntry() {
    m_actDiscover = m_menuTools->addAction(QString());
    connect(m_actDiscover, &QAction::triggered, this, &CVantoriDlg::OpenDiscovery);
}

void CVantoriDlg::RetranslateDiscoveryMenuEntry() {
    m_actDiscover->setText(tr("设备发现(&D)…"));
}

void CVantoriDlg::OpenDiscovery() {
    if (!m_discoveryRunner) {
        discovery::ProbeLine line;
        line.apply = [this](const vantori::DiscoverySetting& s) {
            return m_serial.Setup(s.baud, 8, s.parity, s.Stops()) ? QString()
                                                                  : m_serial.ErrorString();
        };
        line.write = [this](std::span<const uint8_t> bytes) {
            const qint64 n = m_serial.Write(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qint64>(bytes.size()));
            if (n > 0)
                m_nTxBytes += static_cast<uint32_t>(n);
            ShowByteCountersSoon();
            return n == static_cast<qint64>(bytes.size());
        };
        m_discoveryRunner = new discovery::DiscoveryRunner(std::move(line), this);
        connect(m_discoveryRunner, &discovery::DiscoveryRunner::probing, this, [this] {
            // The first probe takes the line: the window's sends wait from here on.
            if (!m_writer.Paused())
                m_writer.SetPaused(true);
        });
        connect(m_discoveryRunner, &discovery::DiscoveryRunner::finished, this,
                &CVantoriDlg::OnDiscoveryFinished);
    }
    if (!m_discoveryDialog) {
        m_discoveryDialog = new discovery::DiscoveryDialog(
            *m_discoveryRunner, [this] { return m_bPortOpen; }, this);
        m_discoveryDialog->SetVerdictLanguage(m_language);
        connect(m_discoveryDialog, &discovery::DiscoveryDialog::useSetting, this,
                &CVantoriDlg::UseDiscoveredSetting);
    }
    UpdateData(true);
    if (const auto check = vantori::CheckDeviceAddress(Mode(), Local8Bit(m_strAddress));
        check.status == vantori::AddressStatus::Ok)
        m_discoveryDialog->SetLikelyAddress(check.address);
    m_discoveryDialog->show();
    m_discoveryDialog->raise();
    m_discoveryDialog->activateWindow();
}

void CVantoriDlg::OnDiscoveryFinished() {
    // The line goes back to the window's settings, and what the window sent meanwhile leaves.
    if (m_bPortOpen)
        ApplyLineSettings();
    const size_t dropped = m_writer.DroppedWhilePaused();
    m_writer.SetPaused(false);
    if (dropped > 0 && m_wndStatusBar) {
        m_wndStatusBar->SetPaneText(0, tr("设备发现期间有 %1 帧发送被丢弃（只保留前 %2 帧）")
                                           .arg(dropped)
                                           .arg(PacedWriter::kMaxHeldWhilePaused));
        m_verdictShown.start(kVerdictShownMs);
    }
}

void CVantoriDlg::UseDiscoveredSetting(const vantori::DiscoveryFind& find) {
    if (m_discoveryRunner->IsRunning())
        return;
    UpdateData(true);
    m_nMode = static_cast<int>(find.setting.mode);
    m_strAddress = FromAscii(vantori::FormatDeviceAddress(find.setting.mode, find.address));
    UpdateData(false);
    if (const auto index = vantori::LineSpeedIndex(find.setting.baud))
        m_cboBaud.setCurrentIndex(*index);
    m_cboParity.setCurrentIndex(static_cast<int>(find.setting.parity));
    // The mode's own work (captions, stop bits) and the line at the found setting.
    ApplyInterfaceMode();
    if (m_bPortOpen)
        ApplyLineSettings();
}

}  // namespace vantori_app
