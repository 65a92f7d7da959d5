// One sending of a frame and what came back, timed, and the transaction the protocol's
// tracker (the one judge) makes of it.
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>
#include <vector>

#include "cli/LinePort.h"
#include "protocol/ModbusTcp.h"
#include "protocol/TransactionTracker.h"

namespace vantori::cli {

struct TimedChunk {
    std::vector<uint8_t> bytes;
    TrackerTime at;  // when the read returned, on the steady clock
    // Modbus TCP: replies the connection refused in that read (judged after `bytes`).
    std::vector<MbapHeard> refused;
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

// One command: stale input dropped, `frame` sent and judged (SendOnce, TrackExchange), sent
// again after a silence up to `retries` times, and no more once `stop` (when given) is set.
// nullopt when the port failed: `lost` says why.
std::optional<Transaction> AskWithRetries(LinePort& line, InterfaceMode mode, int timeoutMs,
                                          int retries, const std::vector<uint8_t>& frame,
                                          const char*& lost,
                                          const volatile std::sig_atomic_t* stop = nullptr);

}  // namespace vantori::cli
