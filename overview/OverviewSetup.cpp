// The overview's meters to and from the bus monitor's set-up file (buses/).
#include "buses/BusConfig.h"
#include "overview/OverviewModel.h"

namespace overview {

// Turns the flat list of meters into the file's buses. Ports are gathered in the order they first
// appear, then each port collects its own meters: rows on ports A, B, A become bus A with the
// first and third row, then bus B. The result is empty on success, else the reason.
QString OverviewModel::SaveSetup(const QString& path) const {
    if (m_meters.empty())
        return tr("没有仪表可保存");
    vantori::BusConfig config;
    config.timing.intervalMs = m_intervalMs;
    QStringList ports;  // in the order the meters were added
    for (const Meter& m : m_meters) {
        if (!ports.contains(m.port))
            ports << m.port;
    }
    for (const QString& port : ports) {
        vantori::ConfigBus bus;
        // An empty port means the main port here, but the file gets its actual name; LoadSetup
        // turns a matching name back into the empty string.
        bus.port = (port.isEmpty() ? m_link.mainName() : port).toStdString();
        const PortLine line = m_ports.value(port);
        bus.baud = uint32_t(line.baud);
        bus.parity = line.parity;
        // Until the port's first meter has been seen, bus.mode holds nothing worth comparing
        // against.
        bool modeSet = false;
        for (const Meter& m : m_meters) {
            if (m.port != port)
                continue;
            // A bus speaks one protocol; the file says it once per port.
            if (modeSet && m.mode != bus.mode)
                return tr("%1 上的仪表模式不一，无法写成一条总线").arg(PortText(port));
            bus.mode = m.mode;
            modeSet = true;
            vantori::ConfigMeter meter;
            meter.address = m.address;
            meter.name = m.name.toStdString();
            meter.low = m.low;
            meter.high = m.high;
            bus.meters.push_back(std::move(meter));
        }
        config.buses.push_back(std::move(bus));
    }
    const std::string error = vantori::WriteBusConfigFile(path.toStdString(), config);
    return QString::fromStdString(error);
}

QString OverviewModel::LoadSetup(const QString& path) {
    if (Running())
        return tr("轮询中不能载入设置，请先停止");
    const vantori::BusConfigResult read = vantori::ReadBusConfigFile(path.toStdString());
    if (!read.config)
        return QString::fromStdString(read.error);
    // The meters are dropped only after the file has been read, so an unreadable file leaves the
    // present set-up in place.
    Clear();
    m_intervalMs = read.config->timing.intervalMs;
    const std::string mainName = m_link.mainName().toStdString();
    for (const vantori::ConfigBus& bus : read.config->buses) {
        const QString port = bus.port == mainName ? QString() : QString::fromStdString(bus.port);
        std::vector<uint8_t> addresses;
        for (const vantori::ConfigMeter& m : bus.meters)
            addresses.push_back(m.address);
        // The loop below relies on Add appending the meters in file order: with 3 meters present,
        // the bus's first one is row 3.
        const size_t first = m_meters.size();
        if (const QString why = Add(port, {int32_t(bus.baud), bus.parity}, bus.mode, addresses);
            !why.isEmpty())
            return why;
        for (size_t i = 0; i < bus.meters.size(); ++i) {
            Meter& meter = m_meters[first + i];
            // A meter without a name in the file keeps the one it has after Add.
            if (!bus.meters[i].name.empty())
                meter.name = QString::fromStdString(bus.meters[i].name);
            SetLimits(first + i, bus.meters[i].low, bus.meters[i].high);
        }
    }
    // Names are written straight into the meters above, so the views are told once these are in
    // place.
    emit metersChanged();
    return {};
}

}  // namespace overview
