// What the transaction window asks of the window: a poll sent as its button sends it, a
// register request sent as the custom command is, and the settings a reply reported shown in
// the radios and the range list.
#include "app/ControlIds.h"
#include "app/VantoriDlg.h"
#include "protocol/CommandSet.h"
#include "protocol/Frame.h"
#include "protocol/ReadBack.h"
#include "protocol/Settings.h"

namespace vantori_app {

std::vector<uint8_t> CVantoriDlg::SendPolledCommand(vantori::Command command) {
    // The address was checked as the button checks it when the poll started; from here on
    // each poll is the button's own send.
    const vantori::CommandParams params = AddressedParams();
    const auto payload = vantori::BuildCommand(command, Mode(), params);
    if (!payload || !m_bPortOpen)
        return {};
    SendCommand(command, params);
    return vantori::BuildFrame(*payload);
}

QString CVantoriDlg::ApplyReadBackSettings(const vantori::ReadBackSettings& s) {
    QStringList changed;
    const auto choose = [this, &changed](int firstId, int& member, std::optional<int> index,
                                         const QString& what) {
        if (!index)
            return;
        const std::vector<QAbstractButton*> group = RadioGroup(firstId);
        if (*index < 0 || size_t(*index) >= group.size())
            return;
        member = *index;
        group[size_t(*index)]->setChecked(true);
        changed << what.arg(group[size_t(*index)]->text());
    };
    choose(IDC_RATE_03_04, m_nRateIndex, s.rateIndex, tr("采样率 %1"));
    choose(IDC_POINT_1, m_nPointIndex, s.pointIndex, tr("小数点 %1"));
    choose(IDC_DEVICE_BAUD_9600, m_nBaudIndex, s.baudIndex, tr("波特率 %1"));
    if (s.rangeIndex && *s.rangeIndex < m_cboRange.count()) {
        m_cboRange.setCurrentIndex(*s.rangeIndex);
        changed << tr("量程 %1").arg(m_cboRange.currentText());
    }
    return changed.isEmpty() ? tr("没有可应用的设置")
                             : tr("已应用到主窗口：%1").arg(changed.join(tr("，")));
}

}  // namespace vantori_app
