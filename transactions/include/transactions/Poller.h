// The poll loop of the transaction window: one read command sent every interval through the
// main window's own send path, never over a request that still awaits its reply, until
// stopped or the port closes. Each judged poll reply is read under the meter profile in force
// (in every interface mode), and its scaled measurement feeds the statistics and the series.
// Owned by the main window, so a poll runs on while the transaction window is made again.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "protocol/MeterProfile.h"
#include "protocol/MeterReadings.h"
#include "protocol/PollStats.h"
#include "protocol/TransactionTracker.h"
#include "transactions/PollSeries.h"
#include "transactions/WindowLink.h"

namespace transactions {

class Poller : public QObject {
    Q_OBJECT
  public:
    // A text worded when it is shown, so a change of language words it again.
    using Words = std::function<QString()>;

    Poller(WindowLink link, QObject* parent = nullptr);

    // Starts polling `command` every `intervalMs`, the port borrowed for the run: an empty
    // text, else why it did not start (an interval under kMinPollIntervalMs, no port, an
    // address the button would refuse). A tick skips while the port is busy or lent.
    QString Start(vantori::Command command, int intervalMs);
    // Ends a running poll; `why` goes out with stopped() and stays the Status().
    void Stop(Words why);
    void Stop(const QString& why);
    // The loop's state in words, in the language now installed: running, or why it stopped
    // or did not start (empty before anything happened).
    QString Status() const;
    // The port closed under a running poll: it stops, and says so.
    void PortClosed();
    bool Running() const { return m_timer.isActive(); }
    vantori::Command Command() const { return m_command; }
    int IntervalMs() const { return m_timer.interval(); }

    // Every judged transaction of the window: each is read under the profile in force, so a
    // point code a meter reports scales that meter's polls after it; the poll's own replies
    // count.
    void Observe(const vantori::Transaction& t);

    // The profile in force now (the link's, else GenericProfile()).
    const vantori::MeterProfile& ProfileInForce() const;

    const vantori::PollStats& Stats() const { return m_stats; }
    // The unit of the values polled last, as their profile states it; empty when none.
    const QString& Unit() const { return m_unit; }
    const PollSeries& Series() const { return m_series; }
    uint64_t Sent() const { return m_sent; }
    uint64_t Skipped() const { return m_skipped; }
    // Valid replies that carried no measurement to plot (get information; a reply the
    // profile's layout names no measurement in).
    uint64_t WithoutValue() const { return m_withoutValue; }
    // Forgets the series and the statistics (the loop goes on).
    void ClearResults();
    // Writes the series as CSV (QSaveFile, whole or not at all): an empty text, else why not.
    QString ExportCsv(const QString& path) const;

  signals:
    void started();
    void stopped(const QString& why);
    void resultsChanged();

  private:
    void Tick();
    // Why a start of `command` every `intervalMs` is refused before the port is asked; empty
    // when it is not.
    Words Refusal(vantori::Command command, int intervalMs) const;

    WindowLink m_link;
    QTimer m_timer;
    std::unique_ptr<session::Lease> m_lease;  // while polling
    Words m_status;                           // why the loop stopped or did not start
    vantori::Command m_command = vantori::Command::ScanData;
    std::vector<uint8_t> m_inFlight;  // the frame of the poll awaiting its verdict, or empty
    std::optional<vantori::TrackerTime> m_zero;  // when the series' first poll left
    // The meters' point codes are forgotten when the profile in force no longer equals the
    // copy they are read with (compared field by field, so a profile set again with the same
    // name but other fields counts as new, and one set again unchanged does not).
    vantori::MeterReadings m_readings;
    vantori::PollStats m_stats;
    PollSeries m_series;
    uint64_t m_sent = 0;
    uint64_t m_skipped = 0;
    uint64_t m_withoutValue = 0;
    QString m_unit;
};

}  // namespace transactions
