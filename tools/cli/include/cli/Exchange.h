// One sending of a frame and what came back, timed: ReplyJudge decides when the wait is over,
// the protocol's transaction tracker judges the transaction from the same bytes and times.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cli/LinePort.h"
#include "cli/ReplyJudge.h"
#include "protocol/TransactionTracker.h"

namespace vantori::cli {

struct TimedChunk {
    std::vector<uint8_t> bytes;
    TrackerTime at;  // when the read returned, on the steady clock
};

struct Exchange {
    std::vector<uint8_t> received;  // every byte read, echo included
    std::vector<TimedChunk> chunks;
    TrackerTime sentAt{};   // when the write had left
    TrackerTime endedAt{};  // when the wait ended
    Judgement judgement;
    const char* lost = nullptr;  // set when the port failed: why
};

// Microseconds on the steady clock, the tracker's time.
TrackerTime SteadyNow();

// Writes `frame` and waits up to `timeoutMs` for the reply from `address` (nullopt: any).
Exchange SendOnce(LinePort& line, InterfaceMode mode, int timeoutMs,
                  const std::vector<uint8_t>& frame, std::optional<uint8_t> address);

// The transaction the tracker makes of `x`: the request `frame`, the chunks at their times,
// minus an exact echo of the request at their start (a lone copy of a write-single request
// is its reply, as ReplyJudge takes it), judged with `timeout` for the first byte.
Transaction TrackExchange(InterfaceMode mode, const std::vector<uint8_t>& frame, const Exchange& x,
                          TrackerTime timeout);

}  // namespace vantori::cli
