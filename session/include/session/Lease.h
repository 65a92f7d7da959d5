// A lease of the main port. A discovery's or the overview's holds the port whole: its holder
// sets the line and writes directly, the bytes read go to it, and the window's own sends wait;
// ending it (End() or destruction) gives the port back to the window with the window's line.
// A poll loop's lease (the transaction poller, the register grid) shares the window's line and
// sends: it says when the loop may send, and ends when the port goes.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "protocol/LineSettings.h"

namespace session {

class PortSession;

// Who borrows the main port. A discovery may take the port from the overview; a second of
// these two is otherwise refused. The poll loops share the port and wait while it is lent.
enum class Holder { Discovery, Overview, Poller, RegisterGrid };

// The poll loops' leases share the window's line; the others hold the port whole.
constexpr bool SharesLine(Holder holder) {
    return holder == Holder::Poller || holder == Holder::RegisterGrid;
}

// What a borrower gives the session.
struct LeaseTerms {
    Holder holder = Holder::Overview;
    // Bytes read from the line while the lease holds it, as they arrived (a shared lease gets
    // none: the window's tracker judges them).
    std::function<void(std::span<const uint8_t>)> received;
    // The session ended the lease (the port closed or was lost, a discovery took the port):
    // why, in words. The lease is inactive when this runs.
    std::function<void(const QString& why)> ended;
};

// What the window sent while a lease held the port: frames kept and sent once it ended, and
// frames dropped past the bound (PacedWriter::kMaxHeldWhilePaused).
struct HeldSends {
    size_t held = 0;
    size_t dropped = 0;
    friend bool operator==(const HeldSends&, const HeldSends&) = default;
};

class Lease {
  public:
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // Sets the line for the holder; an empty text on success, else the port's reason. An
    // ended or shared lease is refused.
    QString Apply(int32_t baud, vantori::Parity parity, vantori::StopBits stops);
    // Hands the whole of `bytes` to the port at once, past the window's pacing; false when
    // the port took less (or the lease has ended or is shared). Counted as the window's TX.
    bool Write(std::span<const uint8_t> bytes);
    // A shared lease: whether its loop may send a request through the window now (the port
    // lent to no one else, nothing of the window's waiting, no reply awaited). A whole lease:
    // whether it is active.
    bool MaySend() const;
    // Gives the port back: the window's line set again, its held sends written. What the
    // window sent meanwhile; zero counts when the lease had ended already.
    HeldSends End();
    // Whether the lease still holds the port.
    bool Active() const { return m_session != nullptr; }
    Holder Who() const { return m_terms.holder; }

  private:
    friend class PortSession;
    Lease(PortSession& session, LeaseTerms terms);

    PortSession* m_session;  // null once ended
    LeaseTerms m_terms;
};

}  // namespace session
