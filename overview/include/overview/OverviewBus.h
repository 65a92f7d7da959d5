// One port of the overview and the meters on it, driven by the monitor's engine
// (monitor/BusMonitor) over a BusTransport: timers and the line's own notifications move it;
// nothing waits. It runs on the thread it lives on (a bus on a port of its own is moved to a
// thread of its own); what the engine judged goes to a BusEventQueue.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "monitor/BusMonitor.h"
#include "overview/BusEventQueue.h"
#include "overview/BusTransport.h"

class QThread;

namespace overview {

class OverviewBus : public QObject {
    Q_OBJECT
  public:
    // `bus` polled over `transport`, its meter i being the overview's row `rows[i]`, read with
    // `profiles[i]`; its events pushed to `events`, which outlives it.
    OverviewBus(vantori::BusSetup bus, std::vector<vantori::MeterProfile> profiles,
                vantori::BusTiming timing, std::vector<int> rows,
                std::unique_ptr<BusTransport> transport, BusEventQueue& events,
                QObject* parent = nullptr);
    ~OverviewBus() override;

    // Moves the bus, its timer and its transport to `thread` (before Start; no parent).
    void MoveTo(QThread* thread);

    // Start, Stop and SetLimits may be called from any thread; the bus does them on its own.
    // Opens the line and starts polling; a failure is told by stopped.
    void Start();
    // Ends polling and lets the line go; stopped follows with `why` when it ran. On a shared
    // line a request under way is first awaited (its reply, or its timeout). From another
    // thread this returns once the bus has done so.
    void Stop(const QString& why);
    bool Running() const { return m_running; }
    // Polling, or awaiting the last request before it stops: the line is still the bus's.
    bool HoldsLine() const { return m_running || m_draining; }
    // The limits of the meter at overview row `row`, for its readings from now on.
    void SetLimits(int row, std::optional<double> low, std::optional<double> high);

  signals:
    // Polling ended: `why` is the reason (a port that failed, the user's stop: empty).
    void stopped(const QString& why);

  private:
    void StopHere(const QString& why);
    void BeginPolling();
    void Lose(const QString& why);
    void Finish(const QString& why);
    void Pump();
    void Receive(const QByteArray& bytes);
    void Refuse(const vantori::MbapHeard& heard);
    // What a reply heard decides: delivered, or the end of a drain.
    void Heard();
    void Deliver();
    void Arm(vantori::TrackerTime now);
    vantori::MonitorTime Now() const;

    vantori::BusMonitor m_monitor;
    std::vector<int> m_rows;
    std::unique_ptr<BusTransport> m_transport;
    BusEventQueue& m_events;
    QElapsedTimer m_clock;
    QTimer m_timer;
    // Written on the bus's thread (and by Start before it runs there), read from any.
    std::atomic<bool> m_running = false;
    std::atomic<bool> m_draining = false;  // stopped, the last request still awaited
    QString m_stopWhy;
};

}  // namespace overview
