// One port of the overview and the meters on it, driven by the monitor's engine
// (monitor/BusMonitor) over a BusTransport: timers and the line's own notifications move it;
// nothing waits on the window's thread. What the engine judged goes out as events.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "monitor/BusMonitor.h"
#include "overview/BusTransport.h"

namespace overview {

class OverviewBus : public QObject {
    Q_OBJECT
  public:
    // `bus` polled over `transport`, its meter i being the overview's row `rows[i]`, read with
    // `profiles[i]`.
    OverviewBus(vantori::BusSetup bus, std::vector<vantori::MeterProfile> profiles,
                vantori::BusTiming timing, std::vector<int> rows,
                std::unique_ptr<BusTransport> transport, QObject* parent = nullptr);
    ~OverviewBus() override;

    // Opens the line and starts polling; a failure is told by stopped.
    void Start();
    // Ends polling and lets the line go; stopped follows with `why` when it ran. On a shared
    // line a request under way is first awaited (its reply, or its timeout).
    void Stop(const QString& why);
    bool Running() const { return m_running; }
    // Polling, or awaiting the last request before it stops: the line is still the bus's.
    bool HoldsLine() const { return m_running || m_draining; }
    const vantori::BusSetup& Bus() const { return m_monitor.Bus(); }
    BusTransport& Transport() { return *m_transport; }
    // The limits of the meter at overview row `row`, for its readings from now on.
    void SetLimits(int row, std::optional<double> low, std::optional<double> high);

  signals:
    // The engine's event for the meter at overview row `row`: a poll ended, or its status
    // changed (a lost port).
    void polled(int row, const vantori::BusEvent& event);
    // Polling ended: `why` is the reason (a port that failed, the user's stop: empty).
    void stopped(const QString& why);

  private:
    void BeginPolling();
    void Lose(const QString& why);
    void Finish(const QString& why);
    void Pump();
    void Receive(const QByteArray& bytes);
    void Deliver();
    void Arm(vantori::TrackerTime now);
    vantori::MonitorTime Now() const;

    vantori::BusMonitor m_monitor;
    std::vector<int> m_rows;
    std::unique_ptr<BusTransport> m_transport;
    QElapsedTimer m_clock;
    QTimer m_timer;
    bool m_running = false;
    bool m_draining = false;  // stopped, the last request still awaited
    QString m_stopWhy;
};

}  // namespace overview
