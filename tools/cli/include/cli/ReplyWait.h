// When the wait for the reply to one command is over. It gives no verdict: the protocol's
// transaction tracker, fed what came, is the judge (see TrackExchange), and the wait ends
// as soon as that judge has a whole reply before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/InterfaceMode.h"
#include "protocol/TransactionTracker.h"

namespace vantori::cli {

// Bytes at the start of `received` that are our own `frame` heard back (an RS-485 adapter
// that hears itself), not the meter. A lone copy of a MODBUS-RTU write-single request is not
// one: such a reply repeats its request byte for byte.
size_t EchoLength(InterfaceMode mode, std::span<const uint8_t> frame,
                  std::span<const uint8_t> received);

class ReplyWait {
  public:
    // `sent` is the complete frame written at `sentAt`; `timeout` the wait for a first byte.
    ReplyWait(InterfaceMode mode, std::vector<uint8_t> sent, TrackerTime sentAt,
              TrackerTime timeout);

    // Takes bytes read at `at`; true once the tracker has judged a whole reply (bytes after
    // it are no part of the wait). An exact echo of `sent` is left out first.
    bool Feed(std::span<const uint8_t> bytes, TrackerTime at);
    bool Over() const { return m_tracker.CompletedCount() > 0; }

    // Whether the bytes so far are exactly our own MODBUS-RTU frame. A write-single reply
    // repeats the request byte for byte, so this may be the reply or an echo: the caller
    // waits a short while for more, and the judge takes it as the reply if nothing follows.
    bool OwnFrameSoFar() const;

  private:
    InterfaceMode m_mode;
    std::vector<uint8_t> m_sent;
    std::vector<uint8_t> m_held;  // bytes that may still be our echo
    bool m_passing = false;       // the echo is decided: bytes go straight to the tracker
    TransactionTracker m_tracker;
};

}  // namespace vantori::cli
