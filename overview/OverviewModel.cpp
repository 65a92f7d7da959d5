#include "overview/OverviewModel.h"

#include <algorithm>

#include "protocol/Address.h"
#include "publish/MonitorLine.h"

namespace overview {

OverviewModel::OverviewModel(OverviewLink link, QObject* parent)
    : QObject(parent), m_link(std::move(link)) {
    m_clock.start();
    connect(this, &OverviewModel::metersChanged, &m_recorder, &OverviewRecorder::MetersChanged);
}

OverviewModel::~OverviewModel() {
    // The main window is going: nothing is lent back to it any more.
    for (OverviewBus* bus : m_buses)
        bus->disconnect(this);
    qDeleteAll(m_buses);
    m_mainBus = nullptr;
}

PortLine OverviewModel::MainLine() const {
    const auto [baud, parity] = m_link.mainLine();
    return {baud, parity};
}

QString OverviewModel::PortText(const QString& port) const {
    return port.isEmpty() ? tr("主端口 %1").arg(m_link.mainName()) : port;
}

QString OverviewModel::PortName(const QString& port) const {
    return port.isEmpty() ? m_link.mainName() : port;
}

QString OverviewModel::Add(const QString& port, PortLine line, vantori::InterfaceMode mode,
                           const std::vector<uint8_t>& addresses) {
    if (Running())
        return tr("轮询中不能加入仪表，请先停止");
    if (addresses.empty())
        return tr("没有地址");
    if (const auto known = m_ports.constFind(port);
        known != m_ports.cend() && (known->baud != line.baud || known->parity != line.parity)) {
        return tr("%1 已按 %2 波特加入仪表：一个端口只用一种设置")
            .arg(PortText(port))
            .arg(known->baud);
    }
    for (const uint8_t a : addresses) {
        for (const Meter& m : m_meters) {
            if (m.port == port && m.address == a)
                return tr("%1 上已有地址 %2")
                    .arg(PortText(port),
                         QString::fromStdString(vantori::FormatDeviceAddress(mode, a)));
        }
    }
    m_ports.insert(port, line);
    for (const uint8_t a : addresses) {
        Meter m;
        m.port = port;
        m.mode = mode;
        m.address = a;
        m.name = tr("仪表 %1").arg(m_meters.size() + 1);
        m_meters.push_back(std::move(m));
        // One reader a meter: the point code each reads is its own.
        m_readers.push_back(std::make_unique<vantori::ProfileReader>(m_link.profile()));
    }
    emit metersChanged();
    return {};
}

QString OverviewModel::AddFinds(const std::vector<vantori::DiscoveryFind>& finds) {
    QStringList refused;
    for (const vantori::DiscoveryFind& f : finds) {
        const QString why =
            Add(QString(), {f.setting.baud, f.setting.parity}, f.setting.mode, {f.address});
        if (!why.isEmpty())
            refused << why;
    }
    return refused.join(QLatin1Char('\n'));
}

QString OverviewModel::AddSearchFinds() {
    const std::vector<uint8_t> found = m_link.searchFinds();
    if (found.empty())
        return tr("主窗口的地址搜索没有找到设备");
    return Add(QString(), MainLine(), m_link.mainMode(), found);
}

void OverviewModel::Clear() {
    Stop();
    m_meters.clear();
    m_readers.clear();
    m_ports.clear();
    m_states.clear();
    emit metersChanged();
    emit statesChanged();
}

void OverviewModel::SetLimits(size_t i, std::optional<double> low, std::optional<double> high) {
    Meter& m = m_meters[i];
    m.low = low;
    m.high = high;
    // New limits colour the reading shown at once; an excursion is counted only by a reading.
    m.outside = m.scaled && ((m.low && *m.scaled < *m.low) || (m.high && *m.scaled > *m.high));
    emit meterUpdated(int(i));
}

bool OverviewModel::Running() const {
    return std::any_of(m_buses.begin(), m_buses.end(),
                       [](const OverviewBus* b) { return b->Running(); });
}

void OverviewModel::Start() {
    // A bus still awaiting its last request is stopped but not yet gone.
    if (std::any_of(m_buses.begin(), m_buses.end(),
                    [](const OverviewBus* b) { return b->HoldsLine(); }))
        return;
    qDeleteAll(m_buses);
    m_buses.clear();
    m_states.clear();
    for (auto p = m_ports.cbegin(); p != m_ports.cend(); ++p) {
        BusSetup setup;
        setup.port = p.key();
        setup.baud = p->baud;
        setup.parity = p->parity;
        setup.interval = std::chrono::milliseconds(m_intervalMs);
        for (size_t i = 0; i < m_meters.size(); ++i) {
            if (m_meters[i].port == p.key())
                setup.meters.push_back({m_meters[i].mode, m_meters[i].address, int(i)});
        }
        const bool onMain = p.key().isEmpty();
        std::unique_ptr<session::Lease> lease;
        if (onMain) {
            if (!m_link.mainOpen()) {
                m_states.insert(p.key(), {PortState::NotStarted, 0, {}});
                continue;
            }
            session::Borrowed borrowed = BorrowMain();
            if (!borrowed.lease) {
                m_states.insert(p.key(), {PortState::NotStarted, 0, borrowed.refusal});
                continue;
            }
            lease = std::move(borrowed.lease);
        }
        auto* bus = new OverviewBus(std::move(setup), lease.get(), this);
        connect(bus, &OverviewBus::polled, this, &OverviewModel::OnPolled);
        connect(bus, &OverviewBus::stopped, this,
                [this, bus](const QString& why) { OnStopped(bus, why); });
        m_buses.push_back(bus);
        m_states.insert(p.key(), {PortState::Polling, bus->Setup().meters.size(), {}});
        if (onMain) {
            m_mainLease = std::move(lease);
            m_mainBus = bus;
        }
        bus->Start();
    }
    emit statesChanged();
}

void OverviewModel::Stop() {
    for (OverviewBus* bus : m_buses)
        bus->Stop({});  // no reason: the user's stop
    emit statesChanged();
}

void OverviewModel::OnStopped(OverviewBus* bus, const QString& why) {
    const QString port = bus->Setup().port;
    m_states.insert(port, {why.isEmpty() ? PortState::Stopped : PortState::Failed, 0, why});
    // A failed port stops its own bus only; the others go on. The main port goes back.
    if (port.isEmpty()) {
        m_mainBus = nullptr;
        m_mainLease.reset();
    }
    emit statesChanged();
}

QStringList OverviewModel::PortStates() const {
    QStringList lines;
    for (auto p = m_states.cbegin(); p != m_states.cend(); ++p) {
        const QString port = PortText(p.key());
        switch (p->kind) {
            case PortState::NotStarted:
                lines << tr("%1：未启动（%2）")
                             .arg(port, p->why.isEmpty() ? tr("主端口未打开") : p->why);
                break;
            case PortState::Polling:
                lines << tr("%1：轮询中，%2 台").arg(port).arg(p->meters);
                break;
            case PortState::Stopped:
                lines << tr("%1：%2").arg(port, tr("已停止"));
                break;
            case PortState::Failed:
                lines << tr("%1：%2").arg(port, p->why);
                break;
        }
    }
    return lines;
}

session::Borrowed OverviewModel::BorrowMain() {
    session::LeaseTerms terms;
    terms.holder = session::Holder::Overview;
    terms.received = [this](std::span<const uint8_t> bytes) {
        if (m_mainBus)
            m_mainBus->Receive(bytes);
    };
    // The port closed, was lost or a discovery took it: the bus on it stops with why.
    terms.ended = [this](const QString& why) {
        if (m_mainBus)
            m_mainBus->Abort(why);
    };
    return m_link.mainPort->Borrow(std::move(terms));
}

void OverviewModel::OnPolled(int meter, const vantori::Transaction& t,
                             const vantori::MeterState& state) {
    Meter& m = m_meters[size_t(meter)];
    const bool valid = t.verdict == vantori::Verdict::Valid;
    if (state.status == vantori::MeterStatus::Offline)
        m.health = Health::Offline;
    else
        m.health = valid ? Health::Online : Health::Error;
    m.roundTrip = t.toLastByte;
    const vantori::Reading r = valid ? m_readers[size_t(meter)]->Read(t) : vantori::Reading{};
    if (!valid) {
        ++m.errors;
    } else {
        m.lastSeen = QDateTime::currentDateTime();
        m.scaled = r.scaled;
        m.point = r.point;
    }
    if (valid && m.scaled) {
        const bool outside = (m.low && *m.scaled < *m.low) || (m.high && *m.scaled > *m.high);
        // An excursion is a reading that leaves the limits; staying outside is the same one.
        if (outside && !m.readingOutside)
            ++m.excursions;
        m.outside = outside;
        m.readingOutside = outside;
        m.points.emplace_back(double(m_clock.elapsed()) / 1000.0, *m.scaled);
        if (m.points.size() > kMaxPoints)
            m.points.pop_front();
    }
    // The reading's line is made only for a log or a broker to take it.
    if (m_recorder.Logging() || m_recorder.Publishing()) {
        const auto at = std::chrono::system_clock::now();
        const vantori::MonitorReading line{
            vantori::IsoTime(at),
            PortName(m.port).toStdString(),
            vantori::FormatDeviceAddress(m.mode, m.address),
            t,
            r,
            Profile().pointRule,
            vantori::MeterStatusKey(state.status),
            m.name.toStdString(),
            valid ? vantori::LimitKey(r.scaled, m.low, m.high) : std::string()};
        m_recorder.Record(size_t(meter), line, at);
    }
    emit meterUpdated(meter);
}

}  // namespace overview
