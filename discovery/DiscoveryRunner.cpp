/*
 * Works through a discovery plan on a borrowed port, one probe at a time. Start builds the planner
 * and takes the lease; SendNext sets the line and writes a frame; Receive gathers the answer, and
 * EndProbe reports it and schedules the next send. The single timer m_wait serves both as reply
 * deadline and as pause between frames, told apart by whether m_probe is set. Every end goes
 * through Finish.
 */
#include "discovery/DiscoveryRunner.h"

#include <chrono>

namespace discovery {
namespace {

// Rounds up so that a wait is not cut short: 1001 µs gives 2 ms, 1000 gives 1 and 0 gives 0.
int CeilMs(std::chrono::microseconds us) {
    return int((us.count() + 999) / 1000);
}

}  // namespace

DiscoveryRunner::DiscoveryRunner(session::PortSession& port, QObject* parent)
    : QObject(parent), m_port(port) {
    m_wait.setSingleShot(true);
    m_wait.setTimerType(Qt::PreciseTimer);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        if (m_probe)
            EndProbe();
        else
            SendNext();
    });
}

void DiscoveryRunner::Start(const vantori::DiscoveryChoice& choice) {
    if (m_running)
        Stop(QString());
    // Behind a Modbus TCP server there are unit ids to sweep, and no line to set.
    vantori::DiscoveryChoice planned = choice;
    if (m_port.Line().PortKind() == vantori::SerialLine::Kind::ModbusTcp)
        vantori::ForModbusTcp(planned);
    m_planner.emplace(planned);
    m_skips.clear();
    m_lastEnd.reset();
    m_running = true;
    m_lineSet = false;
    m_probe.reset();
    session::LeaseTerms terms;
    terms.holder = session::Holder::Discovery;
    terms.received = [this](std::span<const uint8_t> bytes) { Receive(bytes); };
    terms.ended = [this](const QString& why) { Stop(why); };
    session::Borrowed borrowed = m_port.Borrow(std::move(terms));
    if (!borrowed.lease) {
        // Here finished is emitted before Start returns.
        Finish(borrowed.refusal);
        return;
    }
    m_lease = std::move(borrowed.lease);
    // The first probe goes out from the event loop, after Start has returned to its caller.
    m_wait.start(0);
}

void DiscoveryRunner::Stop(const QString& why) {
    if (!m_running)
        return;
    Finish(why);
}

void DiscoveryRunner::Finish(const QString& why) {
    // Cleared first, so that a Stop arriving while the lease is given back or finished is handled
    // does nothing.
    m_running = false;
    m_probe.reset();
    m_wait.stop();
    // Given back before anyone hears of the end: the window's line and sends are its own again.
    m_lease.reset();
    m_lastEnd = why;
    emit finished(why);
}

void DiscoveryRunner::Receive(std::span<const uint8_t> bytes) {
    if (!m_probe || bytes.empty())
        return;
    m_heard.insert(m_heard.end(), bytes.begin(), bytes.end());
    m_tracker.OnReceived(bytes, vantori::TrackerTime(1));
    // A whole reply, judged: no reason to wait out the rest of the probe's time.
    if (m_tracker.CompletedCount() > 0)
        EndProbe();
}

void DiscoveryRunner::SendNext() {
    while (m_running) {
        const auto probe = m_planner->Next();
        if (!probe) {
            Finish(QString());
            return;
        }
        if (!m_lineSet || !(m_set == probe->setting)) {
            const QString why =
                m_lease->Apply(probe->setting.baud, probe->setting.parity, probe->setting.Stops());
            if (!why.isEmpty()) {
                // After a failed Apply the line's state is not relied on, so the next probe
                // applies its setting afresh.
                m_lineSet = false;
                m_planner->Skip(probe->setting);
                m_skips.push_back({probe->setting, why});
                emit skipped(probe->setting, why);
                continue;
            }
            m_set = probe->setting;
            m_lineSet = true;
        }
        emit probing(*probe);
        m_heard.clear();
        m_tracker = vantori::TransactionTracker();
        // The fixed stamps, 0 here and 1 in Receive, just put the reply after the send; m_wait
        // does the real timing.
        m_tracker.OnSent(probe->frame, probe->setting.mode, vantori::TrackerTime(0));
        if (!m_lease->Write(probe->frame)) {
            Stop(tr("写入端口失败"));
            return;
        }
        m_probe = probe;
        m_wait.start(CeilMs(probe->wait));
        return;
    }
}

void DiscoveryRunner::EndProbe() {
    // Copied before the reset, since the mode, speed and parity are still needed for the gap
    // below.
    const vantori::DiscoveryProbe probe = *m_probe;
    m_probe.reset();
    m_wait.stop();
    // Report returns no verdict here; a find shows as growth of the planner's list.
    const auto finds = m_planner->Finds().size();
    m_planner->Report(m_heard);
    if (m_planner->Finds().size() > finds)
        emit found(m_planner->Finds().back());
    // A listener to found may have stopped the run.
    if (!m_running)
        return;
    // After a reply the line keeps its gap before the next frame.
    const auto gap =
        m_heard.empty()
            ? std::chrono::microseconds(0)
            : vantori::InterFrameGap(probe.setting.mode, probe.setting.baud, probe.setting.parity);
    m_wait.start(CeilMs(gap));
}

}  // namespace discovery
