/*
 * Holds the rules for repeated polling: which commands may repeat, what one tick does, and what a
 * finished transaction yields. The functions keep no state.
 */
#include "protocol/PollPlan.h"

#include <algorithm>
#include <array>

namespace vantori {
namespace {
constexpr std::array kPollable{Command::ScanData, Command::GetInfo};
}  // namespace

std::span<const Command> PollableCommands() {
    return kPollable;
}

bool IsPollable(Command command) {
    return std::find(kPollable.begin(), kPollable.end(), command) != kPollable.end();
}

PollTick DecidePollTick(bool portOpen, bool awaitingReply) {
    // A closed port wins over an awaited reply, so polling stops instead of skipping.
    if (!portOpen)
        return PollTick::Stop;
    return awaitingReply ? PollTick::Skip : PollTick::Send;
}

PollOutcome OutcomeOfPoll(const Transaction& t, const Reading& reading) {
    PollOutcome out;
    if (t.verdict != Verdict::Valid) {
        out.failed = true;
        return out;
    }
    out.value = reading.scaled;
    // A raw value is passed on only beside a scaled one.
    if (reading.scaled)
        out.raw = reading.raw;
    return out;
}

}  // namespace vantori
