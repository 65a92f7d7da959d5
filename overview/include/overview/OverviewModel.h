// What the overview knows, apart from its window (which is made again in a new language): the
// meters added, their last readings, limits and plotted points, and the buses that poll them,
// one per port. It lives as long as the main window.
#pragma once

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "overview/BusEventQueue.h"
#include "overview/OverviewBus.h"
#include "overview/OverviewRecorder.h"
#include "protocol/Discovery.h"
#include "protocol/MeterProfile.h"
#include "session/PortSession.h"

class QThread;

namespace overview {

// What the overview may ask of the main window. It fills it in before the overview is made.
struct OverviewLink {
    // The main port: its name, whether it is open, and the window's line setting.
    std::function<QString()> mainName;
    std::function<bool()> mainOpen;
    std::function<std::pair<int32_t, vantori::Parity>()> mainLine;
    // The main port's session, borrowed while the main port's bus runs; it outlives the model.
    session::PortSession* mainPort = nullptr;
    // The main window's mode, and the addresses its last address search found (empty while
    // one runs, or when none answered).
    std::function<vantori::InterfaceMode()> mainMode;
    std::function<std::vector<uint8_t>()> searchFinds;
    // The meter profile in force.
    std::function<const vantori::MeterProfile&()> profile;
};

enum class Health { Unknown, Online, Offline, Error };

struct Meter {
    QString name;
    QString port;  // empty: the main port
    vantori::InterfaceMode mode = vantori::InterfaceMode::MODE_MODBUS;
    uint8_t address = 0;
    std::optional<double> low, high;  // limits; a reading outside either is an excursion
    // From a set-up file: the profile file it is read with (its own profile then set), and its
    // own poll interval. Neither given: the main window's profile, the overview's interval.
    QString profilePath;
    std::optional<vantori::MeterProfile> profile;
    std::optional<int> intervalMs;
    bool plotted = true;
    // What polling found.
    Health health = Health::Unknown;
    std::optional<double> scaled;
    std::string unit;  // the scaled value's, from its profile; empty: none stated
    std::optional<uint16_t> point;
    vantori::PointRule rule = vantori::PointRule::None;  // of the profile that read it
    std::optional<vantori::TrackerTime> roundTrip;
    uint64_t polls = 0;   // polls ended, answered or not
    uint64_t errors = 0;  // polls that got no valid reply
    QDateTime lastSeen;
    bool outside = false;         // the last reading is outside the limits in force now
    bool readingOutside = false;  // it was outside the limits in force when it came
    uint64_t excursions = 0;
    std::deque<QPointF> points;  // when (ms since the epoch, UTC), scaled reading
};

// The line a port is polled at.
struct PortLine {
    int32_t baud = 9600;
    vantori::Parity parity = vantori::Parity::None;
};

class OverviewModel : public QObject {
    Q_OBJECT
  public:
    // Points kept per meter for the plot; the oldest go first.
    static constexpr size_t kMaxPoints = 600;

    explicit OverviewModel(OverviewLink link, QObject* parent = nullptr);
    ~OverviewModel() override;

    // Adds the meters at `addresses` on `port` (empty: the main port) in `mode`, the port at
    // `line`; an empty text on success, else why nothing was added (a port already set to
    // another line, polling under way, an address already there).
    QString Add(const QString& port, PortLine line, vantori::InterfaceMode mode,
                const std::vector<uint8_t>& addresses);
    // Adds what a discovery found, on the main port at each find's setting; an empty text when
    // all were added, else why some were not.
    QString AddFinds(const std::vector<vantori::DiscoveryFind>& finds);
    // Adds what the main window's last address search found, on the main port at the window's
    // mode and line; as AddFinds, and a text saying so when it found nothing.
    QString AddSearchFinds();
    // Removes every meter (polling stopped first).
    void Clear();
    // Writes the meters, their ports, names, limits, profile files and intervals and the timing
    // as a bus set-up file (the main port under its name now), the one `vantori-cli monitor
    // --config` reads; an empty text when written, else why not (the file stays as it was).
    QString SaveSetup(const QString& path) const;
    // Replaces the meters with those of the set-up file at `path` (a bus whose port is the
    // main port's name goes on the main port), each with its name, limits, profile (none
    // named: the built-in one, as the cli reads it) and interval, and the file's timing; an
    // empty text when done, else why not (then nothing changed, or, for a bus refused midway,
    // the buses before it were added).
    QString LoadSetup(const QString& path);
    const std::vector<Meter>& Meters() const { return m_meters; }
    Meter& MeterAt(size_t i) { return m_meters[i]; }
    // The limits of meter `i` (nullopt: none); the row is judged again against them.
    void SetLimits(size_t i, std::optional<double> low, std::optional<double> high);
    // The line of each port meters were added on.
    const QMap<QString, PortLine>& Ports() const { return m_ports; }
    const vantori::MeterProfile& Profile() const { return m_link.profile(); }
    // The main window's line setting now.
    PortLine MainLine() const;
    // A port as the table shows it: the main port by its name, marked.
    QString PortText(const QString& port) const;
    // A port as the log and the broker name it: the main port by its name now.
    QString PortName(const QString& port) const;
    // Where each reading goes besides the table.
    OverviewRecorder& Recorder() { return m_recorder; }

    // One bus per port; the main port is lent while its bus runs. The main port's bus runs on
    // this thread, where the main port's session is; every other bus on a thread of its own.
    void Start();
    void Stop();
    bool Running() const;
    // Each bus's state in a line, in the language in force now ("主端口 /dev/pts/3：轮询中，4 台";
    // a stopped one with why).
    QStringList PortStates() const;
    void SetInterval(int ms) { m_timing.intervalMs = ms; }
    int Interval() const { return m_timing.intervalMs; }
    // The timing every bus polls with: the interval above, and a set-up file's timeout,
    // retries, offline-after and re-probe.
    const vantori::BusTiming& Timing() const { return m_timing; }

  signals:
    void metersChanged();  // added or removed
    // Polls ended (told once per meter for those that ended together), or its limits changed.
    void meterUpdated(int meter);
    void statesChanged();  // a bus started or stopped

  private:
    // What the buses pushed since the last time: applied, recorded, and told once per meter.
    void TakeEvents();
    void OnPolled(int meter, const vantori::BusEvent& e);
    // Ends every bus (each on its own thread) and the threads.
    void DeleteBuses();
    void Record(const Meter& m, const vantori::BusEvent& e);
    void OnStopped(const QString& port, const QString& why);
    // The main port for `transport`: bytes read go to it, an end the session decides is its
    // loss.
    session::Borrowed BorrowMain(MainPortTransport& transport);

    OverviewLink m_link;
    std::vector<Meter> m_meters;
    QMap<QString, PortLine> m_ports;
    // What a port's bus did last; written out by PortStates().
    struct PortState {
        enum Kind { NotStarted, Polling, Stopped, Failed } kind = NotStarted;
        size_t meters = 0;
        QString why;  // NotStarted: why not (empty: the main port is closed); Failed: why
    };
    QMap<QString, PortState> m_states;
    std::vector<OverviewBus*> m_buses;
    std::vector<QThread*> m_threads;  // those of the buses on ports of their own
    uint64_t m_run = 0;               // counts the starts: a stop told late is for its own
    BusEventQueue m_events;
    vantori::BusTiming m_timing{500};
    OverviewRecorder m_recorder;
};

}  // namespace overview
