// The window's main port and everything that decides who uses it: the serial line, the paced
// writer of the window's own sends and the tracker that judges them. Bytes read are handed out
// here, once: to the window (received) and then to the lease holder, or else to the tracker
// (judged). Discovery and the overview borrow the port through a Lease.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "protocol/InterfaceMode.h"
#include "protocol/LineSettings.h"
#include "protocol/TransactionTracker.h"
#include "serial/SerialLine.h"
#include "session/Lease.h"
#include "session/PacedWriter.h"

namespace session {

// How the window's next request is judged: its mode and its label (a search's probes carry
// one; empty for a request of the user's).
struct RequestContext {
    vantori::InterfaceMode mode = vantori::InterfaceMode::MODE_RS232;
    std::string_view label;
};

// A borrow's outcome: the lease, or null with the reason it was refused.
struct Borrowed {
    std::unique_ptr<Lease> lease;
    QString refusal;
};

class PortSession : public QObject {
    Q_OBJECT
  public:
    explicit PortSession(QObject* parent = nullptr);
    // A lease still out goes dead (its holder is not called); the port is closed.
    ~PortSession() override;

    vantori::SerialLine& Line() { return m_line; }
    const vantori::SerialLine& Line() const { return m_line; }

    // ---- the window's own use of the port ----
    // The window's line: set on the open port now unless a lease holds it (then when the lease
    // ends); the pacing of the window's sends follows it.
    void SetWindowLine(vantori::InterfaceMode mode, int32_t baud, vantori::Parity parity);
    // Sends the window's bytes with the inter-frame gap kept. While a lease holds the port
    // they are held (up to PacedWriter::kMaxHeldWhilePaused frames, the rest dropped).
    void Submit(std::span<const uint8_t> bytes);
    // Drops the window's held sends; the line counts as idle (the port opened or closed).
    void ClearSends();
    // The window's bytes still going out, or held for the gap or for a lease.
    bool SendsWaiting() const;
    // The window's next request would wait: SendsWaiting, a reply awaited, or the port lent.
    // The one answer to "may the window send a request now".
    bool Busy() const;
    // A request of the window awaits its reply (or a stream runs).
    bool AwaitingReply() const { return m_tracker.Outstanding(); }
    // The mode and label of the window's next whole request frame; unset: VN-RS232, no label.
    void SetRequestContext(std::function<RequestContext()> context);
    // How long a request waits for the first byte of its reply; in force at once.
    void SetReplyTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds ReplyTimeout() const;

    // ---- leases ----
    // Lends the port to `terms.holder`. A whole lease holds the window's sends from now on; it
    // is refused with the reason while another whole lease is out, except that a discovery
    // takes the port from the overview (whose lease ends with the reason). A shared lease
    // (SharesLine) is never refused for another. A closed port is refused.
    Borrowed Borrow(LeaseTerms terms);
    // Whether a whole lease holds the port, and whose.
    bool Lent() const { return m_lease != nullptr; }
    bool LentTo(Holder holder) const { return m_lease && m_lease->Who() == holder; }
    // While a whole lease holds the port: the window's frames held for its end so far, and
    // those dropped past the bound; zero counts when the port is not lent.
    HeldSends Holding() const;
    // Ends every lease out with `why` (each holder is told) and closes the port.
    void Close(const QString& why);

  signals:
    // Bytes read from the line, every one of them, before the holder or the tracker sees them.
    void received(std::span<const uint8_t> bytes);
    // A transaction of the window judged by the main tracker (bytes nobody asked for too).
    void judged(const vantori::Transaction& t);
    // The window's bytes handed to the port: `accepted` of them taken (negative: none).
    void windowWrote(std::span<const uint8_t> bytes, qint64 accepted);
    // A held send of the window went out (by the pacing timer).
    void heldWritten();
    // A lease's write: `accepted` bytes taken (negative: none).
    void leaseWrote(qint64 accepted);
    // A lease ended: whose, and what the window sent meanwhile.
    void released(session::Holder holder, const session::HeldSends& sends);

  private:
    friend class Lease;
    QString ApplyFor(const Lease& lease, int32_t baud, vantori::Parity parity,
                     vantori::StopBits stops);
    bool WriteFor(const Lease& lease, std::span<const uint8_t> bytes);
    HeldSends Release(Lease& lease);
    // Ends every lease out, telling each holder `why`.
    void EndLeases(const QString& why);
    qint64 WriteWindow(std::span<const uint8_t> bytes);
    void ReadArrived();
    void Judge(std::span<const uint8_t> bytes);
    // Asks the line to wake the session once the window's awaited reply can be whole.
    void GatherReply();
    void OnTick();
    void TakeJudged();
    vantori::TrackerTime Now() const;

    vantori::SerialLine m_line;
    PacedWriter m_writer;
    vantori::TransactionTracker m_tracker;
    QElapsedTimer m_clock;
    QTimer m_tick;  // timeouts and silences while a reply is awaited
    std::function<RequestContext()> m_context;
    vantori::InterfaceMode m_mode = vantori::InterfaceMode::MODE_RS232;
    int32_t m_baud = 9600;
    vantori::Parity m_parity = vantori::Parity::None;
    bool m_gatherReply = false;    // the line wakes the session for the awaited MODBUS-RTU reply
                                   // when it can be whole
    Lease* m_lease = nullptr;      // the whole lease out, owned by its holder
    std::vector<Lease*> m_shared;  // the shared leases out, owned by their holders
};

}  // namespace session
