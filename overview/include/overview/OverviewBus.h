// One port of the overview and the meters on it, polled by protocol/'s BusScheduler: one
// request at a time, each reply judged by the transaction tracker. Timers and the port's own
// notifications drive it; nothing waits on the window's thread.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "protocol/BusPlan.h"
#include "protocol/TransactionTracker.h"

namespace vantori {
class SerialLine;
}
namespace session {
class Lease;
}

namespace overview {

struct BusMeterSetup {
    vantori::InterfaceMode mode = vantori::InterfaceMode::MODE_MODBUS;
    uint8_t address = 0;
    int meter = 0;  // the meter's row in the overview
};

struct BusSetup {
    QString port;  // empty: the main window's port
    int32_t baud = 9600;
    vantori::Parity parity = vantori::Parity::None;
    std::vector<BusMeterSetup> meters;
    vantori::BusTiming timing;
    vantori::TrackerTime interval{0};  // from one poll of a meter to its next
};

class OverviewBus : public QObject {
    Q_OBJECT
  public:
    // A bus on its own port (`main` null) or on the main window's port, borrowed as `main`
    // (which outlives the bus's polling).
    OverviewBus(BusSetup setup, session::Lease* main, QObject* parent = nullptr);
    ~OverviewBus() override;

    // Opens the port (a network port opens on without blocking) and starts polling; failure
    // is told by stopped.
    void Start();
    // Ends polling and closes a port of its own; stopped follows with `why` when it ran. On
    // the main port a request under way is first awaited (its reply, or its timeout), so that
    // its reply is not taken for the answer to the window's next request.
    void Stop(const QString& why);
    // Ends at once, a request under way or not (the main port closed, another took it).
    void Abort(const QString& why);
    bool Running() const { return m_running; }
    // Polling, or awaiting the last request before it stops: the port is still the bus's.
    bool HoldsLine() const { return m_running || m_draining; }
    const BusSetup& Setup() const { return m_setup; }
    // Bytes read from the main port, for a bus on it.
    void Receive(std::span<const uint8_t> bytes);

  signals:
    // A poll of meter `meter` (the overview's row) ended with `t` after its retries; `state`
    // is the scheduler's account of the meter after it.
    void polled(int meter, const vantori::Transaction& t, const vantori::MeterState& state);
    // Polling ended: `why` is the reason (a port that failed, the user's stop).
    void stopped(const QString& why);

  private:
    void BeginPolling();
    void Finish(const QString& why);
    void Pump();
    void Collect(vantori::TrackerTime now);
    void Arm(vantori::TrackerTime now);
    void ReadOwnPort();
    vantori::TrackerTime Now() const;

    BusSetup m_setup;
    session::Lease* m_main;
    vantori::SerialLine* m_line = nullptr;  // a port of its own
    std::optional<vantori::BusScheduler> m_scheduler;
    std::vector<std::vector<uint8_t>> m_frames;
    vantori::TransactionTracker m_tracker;
    QElapsedTimer m_clock;
    QTimer m_timer;
    bool m_running = false;
    bool m_draining = false;  // stopped, the last request still awaited
    QString m_stopWhy;
};

}  // namespace overview
