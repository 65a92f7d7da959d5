// The poll loop of the transaction window: one read command sent every interval through the
// main window's own send path, never over a request that still awaits its reply, until
// stopped or the port closes. Each judged poll feeds the statistics and the plotted series.
// Owned by the main window, so a poll runs on while the transaction window is made again.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <vector>

#include "protocol/PollStats.h"
#include "protocol/ReplyFields.h"
#include "protocol/TransactionTracker.h"
#include "transactions/PollSeries.h"
#include "transactions/WindowLink.h"

namespace transactions {

class Poller : public QObject {
    Q_OBJECT
  public:
    Poller(WindowLink link, QObject* parent = nullptr);

    // Starts polling `command` every `intervalMs`: an empty text, else why it did not start
    // (an interval under kMinPollIntervalMs, no port, an address the button would refuse).
    QString Start(vantori::Command command, int intervalMs);
    // Ends a running poll; `why` goes out with stopped().
    void Stop(const QString& why);
    // The port closed under a running poll: it stops, and says so.
    void PortClosed();
    bool Running() const { return m_timer.isActive(); }
    vantori::Command Command() const { return m_command; }
    int IntervalMs() const { return m_timer.interval(); }

    // Every judged transaction of the window; the poll's own replies are taken.
    void Observe(const vantori::Transaction& t);

    const vantori::PollStats& Stats() const { return m_stats; }
    const PollSeries& Series() const { return m_series; }
    uint64_t Sent() const { return m_sent; }
    uint64_t Skipped() const { return m_skipped; }
    // Valid replies that carried no measurement to plot (get information; a VARNO reply,
    // whose data bytes have no layout to read a value by).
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

    WindowLink m_link;
    QTimer m_timer;
    vantori::Command m_command = vantori::Command::ScanData;
    std::vector<uint8_t> m_inFlight;  // the frame of the poll awaiting its verdict, or empty
    std::optional<vantori::TrackerTime> m_zero;  // when the series' first poll left
    vantori::ReplyDecoder m_decoder;
    vantori::PollStats m_stats;
    PollSeries m_series;
    uint64_t m_sent = 0;
    uint64_t m_skipped = 0;
    uint64_t m_withoutValue = 0;
};

}  // namespace transactions
