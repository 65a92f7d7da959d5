/*
 * Sends one read command at a fixed interval over a borrowed port and collects the values that
 * come back. Start checks the conditions, takes a lease and starts the timer; Tick sends and
 * remembers the frame; Observe is given transactions and picks out the one that answers that
 * frame. Stop ends the timer and the lease together. Status texts are kept as functions, so they
 * follow the language.
 */
#include "transactions/Poller.h"

#include "capture/AtomicSave.h"
#include "protocol/PollPlan.h"

namespace transactions {

Poller::Poller(WindowLink link, QObject* parent) : QObject(parent), m_link(std::move(link)) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Poller::Tick);
}

QString Poller::Start(vantori::Command command, int intervalMs) {
    // Kept as a function so that Status() can repeat the refusal later. It is empty when nothing
    // stands against the start.
    m_status = Refusal(command, intervalMs);
    if (m_status)
        return m_status();
    session::LeaseTerms terms;
    terms.holder = session::Holder::Poller;
    terms.ended = [this](const QString&) { PortClosed(); };
    session::Borrowed borrowed = m_link.port->Borrow(std::move(terms));
    if (!borrowed.lease) {
        m_status = [refusal = borrowed.refusal] { return refusal; };
        return borrowed.refusal;
    }
    m_lease = std::move(borrowed.lease);
    m_command = command;
    // The timer must run before the first Tick: Stop does nothing while it is idle, so a first
    // poll that fails could not end the run. Emitting started before Tick also keeps a stopped
    // signal from coming ahead of it.
    m_timer.start(intervalMs);
    emit started();
    Tick();  // the first poll at once
    return {};
}

Poller::Words Poller::Refusal(vantori::Command command, int intervalMs) const {
    if (!vantori::IsPollable(command))
        return [] { return tr("只能轮询读取命令"); };
    if (intervalMs < vantori::kMinPollIntervalMs)
        return [] { return tr("间隔至少 %1 ms").arg(vantori::kMinPollIntervalMs); };
    if (!m_link.portOpen())
        return [] { return tr("端口未打开"); };
    if (!m_link.checkAddress())
        return [] { return tr("地址无效，轮询未开始"); };
    return {};
}

QString Poller::Status() const {
    if (Running())
        return tr("正在轮询");
    return m_status ? m_status() : QString();
}

void Poller::Stop(const QString& why) {
    Stop(Words([why] { return why; }));
}

void Poller::Stop(Words why) {
    // A second stop is ignored, so the first reason stays and stopped is emitted once per run.
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_lease.reset();
    m_status = std::move(why);
    emit stopped(m_status());
}

void Poller::PortClosed() {
    Stop(Words([] { return tr("端口已关闭，轮询已停止"); }));
}

void Poller::Tick() {
    // The lease ends with the port: the tick stops as for a closed port.
    const bool held = m_lease && m_lease->Active();
    // MaySend is asked only when the lease is held, as m_lease may be null. A skipped tick is
    // counted and sends nothing; the timer runs on and the next tick tries again.
    switch (vantori::DecidePollTick(m_link.portOpen() && held, held && !m_lease->MaySend())) {
        case vantori::PollTick::Stop:
            PortClosed();
            return;
        case vantori::PollTick::Skip:
            ++m_skipped;
            return;
        case vantori::PollTick::Send:
            break;
    }
    std::vector<uint8_t> frame = m_link.sendCommand(m_command);
    if (frame.empty()) {
        Stop(Words([] { return tr("此模式下无法发送该命令，轮询已停止"); }));
        return;
    }
    ++m_sent;
    // Observe compares requests with this frame to recognise the poll's own reply.
    m_inFlight = std::move(frame);
}

const vantori::MeterProfile& Poller::ProfileInForce() const {
    return m_link.profile ? m_link.profile() : vantori::GenericProfile();
}

void Poller::Observe(const vantori::Transaction& t) {
    if (const vantori::MeterProfile& inForce = ProfileInForce(); inForce != m_readings.Profile())
        m_readings.SetProfile(inForce);
    // Read even when it is not the poll's: a point code its meter reported between polls
    // scales them.
    const QString port = m_link.portName ? m_link.portName() : QString();
    const vantori::Reading reading = m_readings.Read(port.toStdString(), t);
    // The poll's reply comes before any other request leaves: at most one is in flight.
    if (m_inFlight.empty() || t.request != m_inFlight)
        return;
    // Cleared before the outcome is used, so one sent frame is counted once.
    m_inFlight.clear();
    const vantori::PollOutcome outcome = vantori::OutcomeOfPoll(t, reading);
    // A failed poll is not counted as one without a value as well.
    if (outcome.failed)
        m_stats.AddFailure();
    else if (!outcome.value)
        ++m_withoutValue;
    if (outcome.value) {
        // Time zero is the sending of the first poll that gave a value, so the curve starts at 0
        // s. A later one sent 2500000 ticks after it lies at 2.5 s.
        if (!m_zero)
            m_zero = t.sentAt;
        const double seconds = double((t.sentAt - *m_zero).count()) / 1e6;
        m_series.Add(seconds, *outcome.value, outcome.raw);
        m_stats.AddValue(*outcome.value);
        m_unit = QString::fromStdString(reading.unit);
    }
    emit resultsChanged();
}

// A running poll goes on: the next value sets a new time zero. The counts of sent and skipped
// polls are left as they are.
void Poller::ClearResults() {
    m_series.Clear();
    m_stats.Clear();
    m_zero.reset();
    m_withoutValue = 0;
    emit resultsChanged();
}

QString Poller::ExportCsv(const QString& path) const {
    // A failed export leaves an existing file as it was.
    const capture::SaveResult saved = capture::SaveAtomically(path, m_series.Csv().toUtf8());
    return saved.ok ? QString() : tr("无法写入 %1：%2").arg(path, saved.error);
}

}  // namespace transactions
