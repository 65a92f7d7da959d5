// When the wait for the reply to one command is over. It gives no verdict: the protocol's
// transaction tracker, fed what came, is the judge (see TrackExchange), and the wait ends
// as soon as that judge has a whole reply before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/Echo.h"
#include "protocol/InterfaceMode.h"
#include "protocol/ModbusTcp.h"
#include "protocol/TransactionTracker.h"

namespace vantori::cli {

// Our own frame heard back (see protocol/Echo.h), as the cli's callers name it.
using vantori::EchoLength;

class ReplyWait {
  public:
    // `sent` is the complete frame written at `sentAt`; `timeout` the wait for a first byte.
    ReplyWait(InterfaceMode mode, std::vector<uint8_t> sent, TrackerTime sentAt,
              TrackerTime timeout);

    // Takes bytes read at `at`; true once the tracker has judged a whole reply (bytes after
    // it are no part of the wait). An exact echo of `sent` is left out first.
    bool Feed(std::span<const uint8_t> bytes, TrackerTime at);
    // A reply the Modbus TCP connection refused, heard at `at`: the tracker's verdict on it
    // ends the wait as a reply does.
    bool Refused(const MbapHeard& heard, TrackerTime at);
    bool Over() const { return m_tracker.CompletedCount() > 0; }

    // Whether the bytes so far are exactly our own MODBUS-RTU frame. A write-single reply
    // repeats the request byte for byte, so this may be the reply or an echo: the caller
    // waits a short while for more, and the judge takes it as the reply if nothing follows.
    bool OwnFrameSoFar() const;

  private:
    EchoFilter m_echo;
    TransactionTracker m_tracker;
};

}  // namespace vantori::cli
