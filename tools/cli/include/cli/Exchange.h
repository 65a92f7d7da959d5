// One sending of a frame and what came back, timed, and the transaction the protocol's
// tracker (the one judge) makes of it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cli/LinePort.h"
#include "protocol/TransactionTracker.h"

namespace vantori::cli {

struct TimedChunk {
    std::vector<uint8_t> bytes;
    TrackerTime at;  // when the read returned, on the steady clock
};

struct Exchange {
    std::vector<uint8_t> received;  // every byte read, echo included
    std::vector<TimedChunk> chunks;
    TrackerTime sentAt{};        // when the write had left
    TrackerTime endedAt{};       // when the wait ended
    const char* lost = nullptr;  // set when the port failed: why
};

// Microseconds on the steady clock, the tracker's time.
TrackerTime SteadyNow();

// Writes `frame` and reads until a whole reply has come (ReplyWait) or `timeoutMs` is over.
Exchange SendOnce(LinePort& line, InterfaceMode mode, int timeoutMs,
                  const std::vector<uint8_t>& frame);

// The transaction the tracker makes of `x`: the request `frame`, the chunks at their times,
// minus an exact echo of the request at their start (EchoLength), judged with `timeout` for
// the first byte. Its verdict is what the cli prints and exits with, in every output.
Transaction TrackExchange(InterfaceMode mode, const std::vector<uint8_t>& frame, const Exchange& x,
                          TrackerTime timeout);

}  // namespace vantori::cli
