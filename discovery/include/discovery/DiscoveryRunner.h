// Runs a discovery plan on the main port, borrowed from the port session for the run: applies
// each probe's setting, writes the probe, collects what arrives until its wait is over (or a
// whole reply was judged), and reports. Timers drive it; the window keeps running meanwhile.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "protocol/Discovery.h"
#include "protocol/TransactionTracker.h"
#include "session/PortSession.h"

namespace discovery {

class DiscoveryRunner : public QObject {
    Q_OBJECT
  public:
    // Probes on `port`, which outlives the runner.
    explicit DiscoveryRunner(session::PortSession& port, QObject* parent = nullptr);

    // Starts `choice` (it must pass DiscoveryRefusal); a run under way ends first. The port is
    // borrowed for the run (taken from the overview if it polls there); when it cannot be,
    // finished follows at once with the reason.
    void Start(const vantori::DiscoveryChoice& choice);
    // Ends a run under way and gives the port back: finished follows with `why`.
    void Stop(const QString& why);
    bool IsRunning() const { return m_running; }
    // The plan of the run under way or the last one (nullptr before the first).
    const vantori::DiscoveryPlanner* Planner() const { return m_planner ? &*m_planner : nullptr; }
    // The settings the line refused in that run, each with the port's reason.
    struct Skip {
        vantori::DiscoverySetting setting;
        QString why;
    };
    const std::vector<Skip>& Skips() const { return m_skips; }
    // How the last run ended, as finished told it (empty: the plan ended); nullopt while one
    // runs or before the first.
    const std::optional<QString>& LastEnd() const { return m_lastEnd; }

  signals:
    void probing(const vantori::DiscoveryProbe& probe);
    void found(const vantori::DiscoveryFind& find);
    void skipped(const vantori::DiscoverySetting& setting, const QString& why);
    // The run is over: `why` is empty when the plan ended, else the reason it was ended.
    void finished(const QString& why);

  private:
    void SendNext();
    void EndProbe();
    // Bytes the borrowed port received; taken while a probe waits, passed over otherwise.
    void Receive(std::span<const uint8_t> bytes);
    // The run is over: the port given back, then finished with `why`.
    void Finish(const QString& why);

    session::PortSession& m_port;
    std::unique_ptr<session::Lease> m_lease;  // held while a run is under way
    std::optional<vantori::DiscoveryPlanner> m_planner;
    std::optional<vantori::DiscoveryProbe> m_probe;  // the probe whose answer is awaited
    vantori::TransactionTracker m_tracker;           // ends the wait once a reply is whole
    std::vector<uint8_t> m_heard;
    QTimer m_wait;
    bool m_running = false;
    bool m_lineSet = false;
    vantori::DiscoverySetting m_set;
    std::vector<Skip> m_skips;
    std::optional<QString> m_lastEnd;
};

}  // namespace discovery
