// The plan of a poll loop: which commands it may repeat, how often at most, what each tick
// does, and which value of a judged reply it plots (the measurement as the profile in force
// reads it, in every interface mode).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "protocol/CommandSet.h"
#include "protocol/MeterProfile.h"
#include "protocol/TransactionTracker.h"

namespace vantori {

// The shortest interval between two polls.
inline constexpr int kMinPollIntervalMs = 10;

// The commands a poll may repeat: the two that only read (scan data, get information).
std::span<const Command> PollableCommands();
bool IsPollable(Command command);

enum class PollTick {
    Send,  // nothing awaited: send the next poll
    Skip,  // a request still awaits its reply (or bytes wait for the line): no poll over it
    Stop,  // the port is closed: the loop ends
};
PollTick DecidePollTick(bool portOpen, bool awaitingReply);

// How a judged poll counts: a value to plot, a failure, or neither (a valid reply that
// carries no measurement, such as get information).
struct PollOutcome {
    bool failed = false;
    std::optional<double> value;  // the measurement scaled under the profile's point rule
    std::optional<int64_t> raw;   // its count, where the reply holds one (not for a Float32)
};
// `reading` is what a ProfileReader read from `t`: a Valid verdict with a measurement gives its
// scaled value (and count), Valid without one neither, any other verdict a failure.
PollOutcome OutcomeOfPoll(const Transaction& t, const Reading& reading);

}  // namespace vantori
