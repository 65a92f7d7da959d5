#include "overview/OverviewBus.h"

#include <algorithm>

#include "protocol/CommandSet.h"
#include "protocol/Frame.h"
#include "protocol/LineSettings.h"
#include "serial/SerialLine.h"
#include "session/Lease.h"

namespace overview {
namespace {

// While a request is outstanding the tracker is ticked at this pace: its timeout and silence
// are decided by the passing of time, not by bytes.
constexpr int kTickMs = 5;

}  // namespace

OverviewBus::OverviewBus(BusSetup setup, session::Lease* main, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_main(main) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &OverviewBus::Pump);
    std::vector<vantori::BusMeter> meters;
    for (const BusMeterSetup& m : m_setup.meters) {
        vantori::CommandParams params;
        params.address = m.address;
        m_frames.push_back(vantori::BuildFrame(
            *vantori::BuildCommand(vantori::Command::ScanData, m.mode, params)));
        meters.push_back({m.address, m_frames.back().size(), 0, m_setup.interval});
    }
    const vantori::InterfaceMode mode =
        m_setup.meters.empty() ? vantori::InterfaceMode::MODE_MODBUS : m_setup.meters.front().mode;
    m_scheduler.emplace(vantori::BusLine{mode, m_setup.baud, m_setup.parity}, std::move(meters),
                        m_setup.timing);
    m_tracker.SetTimeout(m_setup.timing.timeout);
}

OverviewBus::~OverviewBus() {
    m_running = false;
    if (m_line)
        m_line->Close();
}

void OverviewBus::Start() {
    if (m_running)
        return;
    m_running = true;
    const vantori::InterfaceMode mode =
        m_setup.meters.empty() ? vantori::InterfaceMode::MODE_MODBUS : m_setup.meters.front().mode;
    if (m_main) {
        const QString why =
            m_main->Apply(m_setup.baud, m_setup.parity, vantori::StopBitsFor(mode, m_setup.parity));
        if (!why.isEmpty()) {
            Stop(why);
            return;
        }
        BeginPolling();
        return;
    }
    m_line = new vantori::SerialLine(this);
    connect(m_line, &vantori::SerialLine::Notify, this, [this] { ReadOwnPort(); });
    connect(
        m_line, &vantori::SerialLine::PortLost, this,
        [this](const QString&, const QString& reason) { Stop(tr("端口已断开：%1").arg(reason)); });
    connect(m_line, &vantori::SerialLine::OpenFinished, this,
            [this, mode](const QString&, const vantori::SerialLine::OpenResult& result) {
                if (!result.Ok()) {
                    Stop(tr("打开失败：%1").arg(result.Error()));
                    return;
                }
                if (!m_line->Setup(m_setup.baud, 8, m_setup.parity,
                                   vantori::StopBitsFor(mode, m_setup.parity))) {
                    Stop(tr("设置失败：%1").arg(m_line->ErrorString()));
                    return;
                }
                BeginPolling();
            });
    const vantori::SerialLine::OpenResult result = m_line->Open(m_setup.port);
    if (result.IsPending())
        return;
    emit m_line->OpenFinished(m_setup.port, result);
}

void OverviewBus::BeginPolling() {
    if (!m_running)
        return;
    m_clock.start();
    Pump();
}

void OverviewBus::Stop(const QString& why) {
    if (!m_running)
        return;
    m_running = false;
    if (m_main && m_scheduler->Outstanding()) {
        m_draining = true;
        m_stopWhy = why;
        m_timer.start(kTickMs);
        return;
    }
    Finish(why);
}

void OverviewBus::Abort(const QString& why) {
    if (m_running || m_draining) {
        m_running = false;
        Finish(m_draining ? m_stopWhy : why);
    }
}

void OverviewBus::Finish(const QString& why) {
    m_draining = false;
    m_timer.stop();
    if (m_line) {
        m_line->Close();
        m_line->deleteLater();
        m_line = nullptr;
    }
    emit stopped(why);
}

vantori::TrackerTime OverviewBus::Now() const {
    // One microsecond on: the scheduler's zero means "never asked".
    return vantori::TrackerTime(m_clock.nsecsElapsed() / 1000 + 1);
}

void OverviewBus::Receive(std::span<const uint8_t> bytes) {
    if (!HoldsLine() || !m_scheduler->Outstanding() || bytes.empty())
        return;
    const vantori::TrackerTime now = Now();
    m_tracker.OnReceived(bytes, now);
    if (m_draining) {
        if (m_tracker.CompletedCount() > 0)
            Finish(m_stopWhy);
        return;
    }
    Collect(now);
    if (!m_scheduler->Outstanding())
        Pump();
}

void OverviewBus::ReadOwnPort() {
    uint8_t buffer[4096];
    qint64 n = 0;
    while (m_line && (n = m_line->Read(reinterpret_cast<char*>(buffer), sizeof buffer)) > 0)
        Receive(std::span<const uint8_t>(buffer, size_t(n)));
}

void OverviewBus::Pump() {
    if (m_draining) {
        m_tracker.OnTick(Now());
        if (m_tracker.CompletedCount() > 0 || !m_tracker.Outstanding())
            Finish(m_stopWhy);
        else
            m_timer.start(kTickMs);
        return;
    }
    if (!m_running || !m_clock.isValid())
        return;
    vantori::TrackerTime now = Now();
    if (m_scheduler->Outstanding()) {
        m_tracker.OnTick(now);
        Collect(now);
    }
    while (m_running && !m_scheduler->Outstanding()) {
        const auto meter = m_scheduler->Next(now);
        if (!meter)
            break;
        const std::vector<uint8_t>& frame = m_frames[*meter];
        bool written = false;
        if (m_main) {
            written = m_main->Write(frame);
        } else if (m_line) {
            written = m_line->Write(reinterpret_cast<const char*>(frame.data()),
                                    qint64(frame.size())) == qint64(frame.size());
        }
        if (!written) {
            Stop(tr("写入端口失败"));
            return;
        }
        m_tracker.OnSent(frame, m_setup.meters[*meter].mode, now);
        now = Now();
    }
    Arm(now);
}

void OverviewBus::Collect(vantori::TrackerTime now) {
    for (const vantori::Transaction& t : m_tracker.TakeCompleted()) {
        const auto meter = m_scheduler->Outstanding();
        // Bytes nobody asked for (a late reply after its request was given up) end nothing.
        if (t.request.empty() || !meter)
            continue;
        m_scheduler->Done(t.verdict == vantori::Verdict::Valid, now);
        // A retry follows: only the outcome of the whole poll is a reading.
        if (m_scheduler->RetryPending())
            continue;
        emit polled(m_setup.meters[*meter].meter, t, m_scheduler->State(*meter));
        if (!m_running)
            return;
    }
}

void OverviewBus::Arm(vantori::TrackerTime now) {
    if (!m_running)
        return;
    int ms = kTickMs;
    if (!m_scheduler->Outstanding()) {
        const auto at = m_scheduler->NextAt();
        ms = at ? int(std::max<int64_t>(0, ((*at - now).count() + 999) / 1000)) : kTickMs;
    }
    m_timer.start(ms);
}

}  // namespace overview
