// One command sent again and again, a line per transaction, and what the run came to.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/LinePort.h"
#include "cli/TransactionOutput.h"
#include "protocol/TransactionTracker.h"

namespace vantori::cli {

// The verdicts of a poll and the round trips (to the last reply byte) of its replies.
struct PollTally {
    std::map<vantori::Verdict, int64_t> counts;  // in the verdicts' order
    std::vector<int64_t> roundTripsUs;           // one per transaction with a reply
    // `timed`: the transaction's round trip counts (not so for a stream's later frames).
    void Add(const Transaction& t, bool timed = true);
    int64_t Total() const;
    int64_t Valid() const;
};

// Two lines for stderr, each ending in a newline:
// "5 commands: 4 valid, 1 no_reply" and "round trip: min 3.112 ms, median 3.402 ms,
// max 4.010 ms" ("round trip: no reply" when none came). The median of an even number of
// round trips is the mean of the middle two.
std::string PollSummary(const PollTally& tally);

struct PollPlan {
    InterfaceMode mode = InterfaceMode::MODE_RS232;
    std::vector<uint8_t> frame;
    CommandNames names;
    Output output = Output::Text;
    int intervalMs = 1000;         // from one sending to the next, unless a reply is slower
    std::optional<int64_t> count;  // nullopt: until `stop`
    int timeoutMs = 500;
    int retries = 0;  // sendings again after silence, within one command
    // Reads each reply (one reader for the run, so a point code read once scales later
    // measurements); nullptr: the built-in profile.
    const MeterProfile* profile = nullptr;
    bool namedProfile = false;  // --profile given: the reading in every output (ReadingOutput)
};

// Sends plan.frame every plan.intervalMs and writes a line per command to `out` (the CSV
// header first; the last attempt when retries were needed), flushed as it goes. Ends after
// plan.count commands, or when `stop` turns non-zero (a signal handler sets it; the command
// under way is finished first), or when `out` fails (its reader has gone). Returns false, with
// `lost` set, when the port failed.
// A frame that starts a stream (StartsStream) is sent once instead: each frame of the stream is
// a line (plan.count counts frames), the run also ends when the stream is silent for
// plan.timeoutMs, and stop data is sent at the end.
bool RunPoll(LinePort& line, const PollPlan& plan, std::FILE* out,
             const volatile std::sig_atomic_t& stop, PollTally& tally, const char*& lost);

}  // namespace vantori::cli
