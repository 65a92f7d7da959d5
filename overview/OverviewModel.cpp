#include "overview/OverviewModel.h"

#include <QThread>
#include <algorithm>

#include "protocol/Address.h"

namespace overview {

OverviewModel::OverviewModel(OverviewLink link, QObject* parent)
    : QObject(parent), m_link(std::move(link)) {
    connect(&m_events, &BusEventQueue::ready, this, &OverviewModel::TakeEvents);
}

OverviewModel::~OverviewModel() {
    // The main window is going: nothing is lent back to it any more.
    for (OverviewBus* bus : m_buses)
        bus->disconnect(this);
    m_events.disconnect(this);
    DeleteBuses();
}

void OverviewModel::DeleteBuses() {
    for (OverviewBus* bus : m_buses) {
        if (bus->thread() == thread()) {
            delete bus;
            continue;
        }
        // Its line and timer are the thread's: they end there, at the latest as it finishes.
        bus->deleteLater();
    }
    m_buses.clear();
    for (QThread* t : m_threads) {
        t->quit();
        t->wait();
        delete t;
    }
    m_threads.clear();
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
    // A bus speaks one protocol: its requests and the silence that ends a reply are the mode's.
    for (const Meter& m : m_meters) {
        if (m.port == port && m.mode != mode)
            return tr("%1 上的仪表已按另一种模式加入：一个端口只用一种模式").arg(PortText(port));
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
    }
    emit metersChanged();
    return {};
}

// Adds the finds one by one, so a refused one does not hold back the rest. With no main-port
// meters yet, finds at 9600 and 19200 baud give one meter and one refusal, since the first sets
// the port's line. Empty when all were taken.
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
    // What the buses read before they stopped belongs to rows that go now.
    m_events.Take();
    m_meters.clear();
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
    for (OverviewBus* bus : m_buses)
        bus->SetLimits(int(i), low, high);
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
    DeleteBuses();
    ++m_run;
    m_states.clear();
    for (auto p = m_ports.cbegin(); p != m_ports.cend(); ++p) {
        const bool onMain = p.key().isEmpty();
        vantori::BusSetup setup{PortName(p.key()).toStdString(),
                                vantori::InterfaceMode::MODE_MODBUS,
                                uint32_t(p->baud),
                                p->parity,
                                {}};
        std::vector<vantori::MeterProfile> profiles;
        std::vector<int> rows;
        for (size_t i = 0; i < m_meters.size(); ++i) {
            const Meter& m = m_meters[i];
            if (m.port != p.key())
                continue;
            setup.mode = m.mode;
            setup.meters.push_back({m.address, m.name.toStdString(), m.profilePath.toStdString(),
                                    m.intervalMs, m.low, m.high});
            // A meter of a set-up file has its own profile; one added here reads with the
            // main window's profile in force now.
            profiles.push_back(m.profile ? *m.profile : m_link.profile());
            rows.push_back(int(i));
        }
        if (onMain) {
            if (!m_link.mainOpen()) {
                m_states.insert(p.key(), {PortState::NotStarted, 0, {}});
                continue;
            }
        }
        std::unique_ptr<BusTransport> transport;
        if (onMain) {
            auto main = std::make_unique<MainPortTransport>();
            session::Borrowed borrowed = BorrowMain(*main);
            if (!borrowed.lease) {
                m_states.insert(p.key(), {PortState::NotStarted, 0, borrowed.refusal});
                continue;
            }
            main->Hold(std::move(borrowed.lease));
            transport = std::move(main);
        } else {
            transport = std::make_unique<OwnPortTransport>(p.key());
        }
        const size_t count = setup.meters.size();
        auto* bus = new OverviewBus(std::move(setup), std::move(profiles), m_timing,
                                    std::move(rows), std::move(transport), m_events);
        if (!onMain) {
            // The port's reads, waits and judging then hold up neither the window nor another
            // bus, as the cli's monitor runs a thread per bus.
            auto* own = new QThread;
            own->setObjectName(QStringLiteral("overview bus"));
            bus->MoveTo(own);
            own->start();
            m_threads.push_back(own);
        }
        const QString port = p.key();
        // Queued from a bus's own thread: after the events it pushed before it stopped, and
        // perhaps after a new start, whose bus on the same port it must not be taken for.
        connect(bus, &OverviewBus::stopped, this, [this, port, run = m_run](const QString& why) {
            if (run == m_run)
                OnStopped(port, why);
        });
        m_buses.push_back(bus);
        m_states.insert(p.key(), {PortState::Polling, count, {}});
        bus->Start();
    }
    emit statesChanged();
}

// Buses with their own port reach OnStopped within this loop. One on the main port may report
// later, after its last request, and its state reads Polling until then.
void OverviewModel::Stop() {
    for (OverviewBus* bus : m_buses)
        bus->Stop({});  // no reason: the user's stop
    emit statesChanged();
}

void OverviewModel::OnStopped(const QString& port, const QString& why) {
    m_states.insert(port, {why.isEmpty() ? PortState::Stopped : PortState::Failed, 0, why});
    // A failed port stops its own bus only; the others go on. A bus on the main port gave
    // its lease back as it ended.
    emit statesChanged();
}

QStringList OverviewModel::PortStates() const {
    QStringList lines;
    for (auto p = m_states.cbegin(); p != m_states.cend(); ++p) {
        const QString port = PortText(p.key());
        switch (p->kind) {
            case PortState::NotStarted:
                // NotStarted without a reason means the main port was not open; otherwise the text
                // says what it was busy with.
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

session::Borrowed OverviewModel::BorrowMain(MainPortTransport& transport) {
    session::LeaseTerms terms;
    terms.holder = session::Holder::Overview;
    // The transport owns the lease: once it is gone these are never called.
    terms.received = [&transport](std::span<const uint8_t> bytes) { transport.Feed(bytes); };
    // The port closed, was lost or a discovery took it: the bus on it ends with why.
    terms.ended = [&transport](const QString& why) { transport.Closed(why); };
    return m_link.mainPort->Borrow(std::move(terms));
}

void OverviewModel::TakeEvents() {
    std::vector<RowEvent> events = m_events.Take();
    if (events.empty())
        return;
    std::vector<bool> touched(m_meters.size());
    for (const RowEvent& e : events) {
        if (e.row < 0 || size_t(e.row) >= m_meters.size())
            continue;
        OnPolled(e.row, e.event);
        touched[size_t(e.row)] = true;
    }
    for (size_t i = 0; i < touched.size(); ++i) {
        if (touched[i])
            emit meterUpdated(int(i));
    }
}

void OverviewModel::OnPolled(int meter, const vantori::BusEvent& e) {
    Meter& m = m_meters[size_t(meter)];
    if (!e.reading) {
        // A status change without a poll: the port was lost.
        if (e.status == vantori::MeterStatus::Offline)
            m.health = Health::Offline;
        Record(m, e);
        return;
    }
    const vantori::Transaction& t = e.reading->transaction;
    const vantori::Reading& r = e.reading->reading;
    const bool valid = t.verdict == vantori::Verdict::Valid;
    ++m.polls;
    if (e.status == vantori::MeterStatus::Offline)
        m.health = Health::Offline;
    else
        m.health = valid ? Health::Online : Health::Error;
    m.roundTrip = t.toLastByte;
    if (!valid) {
        ++m.errors;
    } else {
        m.lastSeen = QDateTime::currentDateTime();
        m.scaled = r.scaled;
        m.unit = r.unit;
        m.point = r.point;
        m.rule = e.reading->rule;
    }
    if (valid && m.scaled) {
        const bool outside = (m.low && *m.scaled < *m.low) || (m.high && *m.scaled > *m.high);
        // An excursion is a reading that leaves the limits; staying outside is the same one.
        if (outside && !m.readingOutside)
            ++m.excursions;
        m.outside = outside;
        m.readingOutside = outside;
        // The time of day: the plot's axis reads as a clock.
        m.points.emplace_back(double(QDateTime::currentMSecsSinceEpoch()), *m.scaled);
        if (m.points.size() > kMaxPoints)
            m.points.pop_front();
    }
    Record(m, e);
}

void OverviewModel::Record(const Meter& m, const vantori::BusEvent& e) {
    // The name may have been edited in the table since polling began: the outputs get it as
    // it is now.
    const std::string name = m.name.toStdString();
    if ((e.reading && e.reading->name != name) || (e.change && e.change->name != name)) {
        vantori::BusEvent named = e;
        if (named.reading)
            named.reading->name = name;
        if (named.change)
            named.change->name = name;
        m_recorder.Record(named);
        return;
    }
    m_recorder.Record(e);
}

}  // namespace overview
