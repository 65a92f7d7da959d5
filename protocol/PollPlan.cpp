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
    if (!portOpen)
        return PollTick::Stop;
    return awaitingReply ? PollTick::Skip : PollTick::Send;
}

PollOutcome OutcomeOfPoll(const Transaction& t, const std::vector<ReplyField>& fields) {
    PollOutcome out;
    if (t.verdict != Verdict::Valid) {
        out.failed = true;
        return out;
    }
    for (const ReplyField& f : fields) {
        if (f.name == "measurement" && f.raw) {
            out.value = static_cast<double>(*f.raw);
            break;
        }
    }
    return out;
}

}  // namespace vantori
