/*
 * Polls one bus, moving bytes between its transport and its monitor and handing on the events that
 * result. Once the transport has opened, Pump() ticks the monitor, sends the frames that are due
 * and arms the timer; a reply leads back to Pump() when no request is outstanding. A stop, a
 * failure or a loss ends in Finish(), which closes the transport before stopped is emitted.
 * Start(), Stop() and SetLimits() pass their work to the bus's thread, where the monitor and the
 * timer are used.
 */
#include "overview/OverviewBus.h"

#include <QThread>
#include <algorithm>

namespace overview {
namespace {

// While the last request is awaited before stopping, the engine is ticked at this pace.
constexpr int kTickMs = 5;

}  // namespace

// rows[i] is the table row of the monitor's meter i, so both must run in one order. The event
// queue is kept by reference and must outlive the bus.
OverviewBus::OverviewBus(vantori::BusSetup bus, std::vector<vantori::MeterProfile> profiles,
                         vantori::BusTiming timing, std::vector<int> rows,
                         std::unique_ptr<BusTransport> transport, BusEventQueue& events,
                         QObject* parent)
    : QObject(parent),
      m_monitor(std::move(bus), std::move(profiles), timing),
      m_rows(std::move(rows)),
      m_transport(std::move(transport)),
      m_events(events),
      m_timer(this) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &OverviewBus::Pump);
    connect(m_transport.get(), &BusTransport::opened, this, &OverviewBus::BeginPolling);
    connect(m_transport.get(), &BusTransport::failed, this, &OverviewBus::StopHere);
    connect(m_transport.get(), &BusTransport::lost, this, &OverviewBus::Lose);
    connect(m_transport.get(), &BusTransport::received, this, &OverviewBus::Receive);
    connect(m_transport.get(), &BusTransport::refused, this, &OverviewBus::Refuse);
}

OverviewBus::~OverviewBus() {
    // Disconnected before closing, so the transport signals nothing into a bus being destroyed.
    m_running = false;
    m_transport->disconnect(this);
    m_transport->Close();
}

// Qt moves only an object without a parent. The transport is not a child of the bus, so it is
// moved by itself.
void OverviewBus::MoveTo(QThread* thread) {
    moveToThread(thread);  // the timer, its child, with it
    m_transport->moveToThread(thread);
}

void OverviewBus::Start() {
    if (m_running.exchange(true))
        return;
    // Opened where it is read: the line's notifications come on the bus's thread.
    QMetaObject::invokeMethod(this, [this] {
        if (m_running)
            m_transport->Open(m_monitor.Bus());
    });
}

void OverviewBus::Stop(const QString& why) {
    // Waited for: the caller may start the port's next bus as soon as this returns, and the
    // bus's thread never waits on the caller's, so this cannot deadlock.
    QMetaObject::invokeMethod(
        this, [this, why] { StopHere(why); },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void OverviewBus::BeginPolling() {
    if (!m_running)
        return;
    m_clock.start();
    Pump();
}

vantori::MonitorTime OverviewBus::Now() const {
    // One microsecond on: the scheduler's zero means "never asked".
    return {vantori::TrackerTime(m_clock.nsecsElapsed() / 1000 + 1),
            std::chrono::system_clock::now()};
}

void OverviewBus::StopHere(const QString& why) {
    if (!m_running)
        return;
    m_running = false;
    // A shared port is not given back while a request is unanswered: the timer keeps ticking the
    // monitor until nothing is outstanding, and stopped comes only then.
    if (m_transport->Shared() && m_monitor.Outstanding()) {
        m_draining = true;
        m_stopWhy = why;
        m_timer.start(kTickMs);
        return;
    }
    Finish(why);
}

void OverviewBus::Lose(const QString& why) {
    // Stopped already, the last request awaited: the user's stop is what ended it.
    if (m_draining) {
        Finish(m_stopWhy);
        return;
    }
    if (!m_running)
        return;
    m_running = false;
    // The loss goes out as events before stopped does, so the queue holds them before anyone hears
    // of the end.
    m_monitor.PortLost(why.toStdString(), Now());
    Deliver();
    Finish(why);
}

void OverviewBus::Finish(const QString& why) {
    m_draining = false;
    m_timer.stop();
    m_transport->Close();
    emit stopped(why);
}

void OverviewBus::Receive(const QByteArray& bytes) {
    // Bytes are dropped until BeginPolling() has started the clock, as Now() has no start to count
    // from.
    if (!HoldsLine() || !m_clock.isValid())
        return;
    m_monitor.Received(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
        Now());
    Heard();
}

void OverviewBus::Refuse(const vantori::MbapHeard& heard) {
    if (!HoldsLine() || !m_clock.isValid())
        return;
    m_monitor.Refused(heard, Now());
    Heard();
}

void OverviewBus::Heard() {
    if (m_draining) {
        // The last reply came: what it says no longer goes anywhere.
        m_monitor.TakeEvents();
        if (!m_monitor.Outstanding())
            Finish(m_stopWhy);
        return;
    }
    Deliver();
    // Deliver() can run listeners that stop the bus, so m_running is looked at again.
    if (m_running && !m_monitor.Outstanding())
        Pump();
}

void OverviewBus::Pump() {
    vantori::MonitorTime now = Now();
    if (m_draining) {
        m_monitor.Tick(now);
        m_monitor.TakeEvents();
        if (!m_monitor.Outstanding())
            Finish(m_stopWhy);
        else
            m_timer.start(kTickMs);
        return;
    }
    if (!m_running || !m_clock.isValid())
        return;
    m_monitor.Tick(now);
    Deliver();
    while (m_running) {
        const std::vector<uint8_t>* frame = m_monitor.Due(now.steady);
        if (!frame)
            break;
        if (!m_transport->Write(*frame)) {
            Lose(tr("写入端口失败"));
            return;
        }
        // Read again because the write may take time: the monitor gets the moment it returned, and
        // the next Due() and Arm() go by it too.
        now = Now();
        m_monitor.Written(now.steady);
    }
    Arm(now.steady);
}

void OverviewBus::Deliver() {
    std::vector<vantori::BusEvent> events = m_monitor.TakeEvents();
    if (events.empty())
        return;
    std::vector<RowEvent> rows;
    rows.reserve(events.size());
    // The event's meter is an index into the rows: with rows {2, 5}, an event of meter 1 goes to
    // row 5.
    for (vantori::BusEvent& e : events)
        rows.push_back({m_rows[e.meter], std::move(e)});
    m_events.Push(std::move(rows));
}

void OverviewBus::Arm(vantori::TrackerTime now) {
    if (!m_running)
        return;
    const auto at = m_monitor.WakeAt();
    // Rounded up, so the timer is not set short of the wake time: 1500 microseconds to go give 2
    // ms. A time already past gives 0, and no wake time gives kTickMs.
    const int ms = at ? int(std::max<int64_t>(0, ((*at - now).count() + 999) / 1000)) : kTickMs;
    m_timer.start(ms);
}

void OverviewBus::SetLimits(int row, std::optional<double> low, std::optional<double> high) {
    const auto it = std::find(m_rows.begin(), m_rows.end(), row);
    // A row of another bus is ignored, so a caller may offer the change to every bus.
    if (it == m_rows.end())
        return;
    const size_t meter = size_t(it - m_rows.begin());
    QMetaObject::invokeMethod(this,
                              [this, meter, low, high] { m_monitor.SetLimits(meter, low, high); });
}

}  // namespace overview
