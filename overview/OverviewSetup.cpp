// The overview's meters to and from the bus monitor's set-up file (buses/): every per-meter
// setting and the file's timing hold, so the overview and `vantori-cli monitor --config` poll a
// file alike.
#include <QDir>
#include <QFileInfo>

#include "buses/BusConfig.h"
#include "dialogkit/FileFaultText.h"
#include "monitor/MeterProfiles.h"
#include "overview/OverviewModel.h"

namespace overview {

QString OverviewModel::SaveSetup(const QString& path) const {
    if (m_meters.empty())
        return tr("没有仪表可保存");
    vantori::BusConfig config;
    config.timing = m_timing;
    QStringList ports;  // in the order the meters were added
    for (const Meter& m : m_meters) {
        if (!ports.contains(m.port))
            ports << m.port;
    }
    for (const QString& port : ports) {
        vantori::BusSetup bus;
        bus.port = PortName(port).toStdString();
        const PortLine line = m_ports.value(port);
        bus.baud = uint32_t(line.baud);
        bus.parity = line.parity;
        for (const Meter& m : m_meters) {
            if (m.port != port)
                continue;
            bus.mode = m.mode;  // one mode a port: Add keeps it so
            // A profile file is written as an absolute path: the file may be saved elsewhere
            // than the one it came from.
            bus.meters.push_back({m.address, m.name.toStdString(),
                                  m.profilePath.isEmpty()
                                      ? std::string()
                                      : QFileInfo(m.profilePath).absoluteFilePath().toStdString(),
                                  m.intervalMs, m.low, m.high});
        }
        config.buses.push_back(std::move(bus));
    }
    const std::string name = path.toStdString();
    std::string error = vantori::WriteBusConfigFile(name, config);
    if (error.empty())
        return {};
    // "PATH: the system's reason": the path as given, the reason in the locale's encoding.
    if (error.starts_with(name + ": "))
        error.erase(0, name.size() + 2);
    return tr("无法保存设置 %1：%2").arg(path, QString::fromLocal8Bit(error));
}

QString OverviewModel::LoadSetup(const QString& path) {
    if (Running())
        return tr("轮询中不能载入设置，请先停止");
    vantori::BusConfigResult read = vantori::ReadBusConfigFile(path.toStdString());
    if (!read.config)
        return tr("无法载入设置：%1").arg(dialogkit::FileFaultText(*read.fault));
    // Every profile the file names is read before anything changes: a bad one refuses the
    // file, as the cli refuses it. A meter naming none reads with the built-in profile.
    std::vector<std::vector<vantori::MeterProfile>> profiles;
    for (vantori::BusSetup& bus : read.config->buses) {
        for (vantori::MeterSetup& m : bus.meters)
            m.profile = vantori::ProfilePathFor(path.toStdString(), m.profile);
        vantori::BusProfiles p = vantori::ReadBusProfiles(bus, vantori::GenericProfile());
        if (p.fault)
            return tr("仪表配置文件有误：%1").arg(dialogkit::FileFaultText(*p.fault));
        profiles.push_back(std::move(p.profiles));
    }
    Clear();
    m_timing = read.config->timing;
    const std::string mainName = m_link.mainName().toStdString();
    for (size_t b = 0; b < read.config->buses.size(); ++b) {
        const vantori::BusSetup& bus = read.config->buses[b];
        const QString port = bus.port == mainName ? QString() : QString::fromStdString(bus.port);
        std::vector<uint8_t> addresses;
        for (const vantori::MeterSetup& m : bus.meters)
            addresses.push_back(m.address);
        const size_t first = m_meters.size();
        if (const QString why = Add(port, {int32_t(bus.baud), bus.parity}, bus.mode, addresses);
            !why.isEmpty())
            return why;
        for (size_t i = 0; i < bus.meters.size(); ++i) {
            const vantori::MeterSetup& setup = bus.meters[i];
            Meter& meter = m_meters[first + i];
            if (!setup.name.empty())
                meter.name = QString::fromStdString(setup.name);
            meter.profilePath = QString::fromStdString(setup.profile);
            meter.profile = profiles[b][i];
            meter.intervalMs = setup.intervalMs;
            SetLimits(first + i, setup.low, setup.high);
        }
    }
    emit metersChanged();
    return {};
}

}  // namespace overview
