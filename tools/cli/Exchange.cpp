#include "cli/Exchange.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "cli/ReplyWait.h"

namespace vantori::cli {
namespace {

// How long a reply may lag behind an echo of our request: a meter's turnaround at the slowest
// line speed, with room to spare.
constexpr auto kEchoSettle = std::chrono::milliseconds(150);

}  // namespace

TrackerTime SteadyNow() {
    return std::chrono::duration_cast<TrackerTime>(
        std::chrono::steady_clock::now().time_since_epoch());
}

Exchange SendOnce(LinePort& line, InterfaceMode mode, int timeoutMs,
                  const std::vector<uint8_t>& frame) {
    Exchange x;
    if (!line.WriteAll(frame)) {
        x.lost = "the write failed";
        x.sentAt = x.endedAt = SteadyNow();
        return x;
    }
    x.sentAt = SteadyNow();
    ReplyWait reply(mode, frame, x.sentAt, std::chrono::milliseconds(timeoutMs));
    const auto deadline = LinePort::Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto wait = deadline;
    bool failed = false;
    while (!reply.Over() && LinePort::Clock::now() < wait) {
        auto bytes = line.ReadUntil(wait, failed);
        auto refused = line.TakeRefused();
        if (!bytes.empty() || !refused.empty()) {
            x.received.insert(x.received.end(), bytes.begin(), bytes.end());
            const TrackerTime at = SteadyNow();
            reply.Feed(bytes, at);
            for (const MbapHeard& h : refused)
                reply.Refused(h, at);
            x.chunks.push_back({std::move(bytes), at, std::move(refused)});
        }
        if (failed)
            break;
        // Our own frame came back whole: wait only a moment for a reply behind an echo.
        if (!reply.OwnFrameSoFar()) {
            wait = deadline;
        } else if (wait == deadline) {
            wait = std::min(deadline, LinePort::Clock::now() + kEchoSettle);
        }
    }
    x.endedAt = SteadyNow();
    // A line that went away is no verdict on the meter: waiting longer would not have helped.
    if (!reply.Over() && failed)
        x.lost = "the port failed or went away";
    // The timeout is the verdict; what the line held of a reply says why it is one.
    if (!reply.Over() && !failed) {
        if (const std::string why = line.Reason(); !why.empty())
            std::fprintf(stderr, "vantori-cli: no whole reply: %s\n", why.c_str());
    }
    return x;
}

Transaction TrackExchange(InterfaceMode mode, const std::vector<uint8_t>& frame, const Exchange& x,
                          TrackerTime timeout) {
    TransactionTracker tracker;
    tracker.SetTimeout(timeout);
    tracker.OnSent(frame, mode, x.sentAt);
    size_t skip = EchoLength(mode, frame, x.received);
    TrackerTime last = x.sentAt;
    for (const TimedChunk& chunk : x.chunks) {
        const size_t drop = std::min(skip, chunk.bytes.size());
        skip -= drop;
        if (drop < chunk.bytes.size())
            tracker.OnReceived(std::span(chunk.bytes).subspan(drop), chunk.at);
        for (const MbapHeard& h : chunk.refused)
            TellTracker(tracker, h, chunk.at);
        last = std::max(last, chunk.at);
    }
    // The wait is over and every byte read is given: whatever is still open is decided by
    // timeout and silence alike.
    tracker.Settle(std::max(last + tracker.Silence(), x.sentAt + timeout));
    std::vector<Transaction> done = tracker.TakeCompleted();
    for (Transaction& t : done) {
        if (!t.request.empty())
            return std::move(t);
    }
    Transaction none;
    none.mode = mode;
    none.request = frame;
    none.sentAt = x.sentAt;
    return none;
}

std::optional<Transaction> AskWithRetries(LinePort& line, InterfaceMode mode, int timeoutMs,
                                          int retries, const std::vector<uint8_t>& frame,
                                          const char*& lost,
                                          const volatile std::sig_atomic_t* stop) {
    for (int attempt = 0;; ++attempt) {
        // What a stream or a late reply left behind is no answer to this command.
        line.DropInput();
        const Exchange x = SendOnce(line, mode, timeoutMs, frame);
        if (x.lost) {
            lost = x.lost;
            return std::nullopt;
        }
        Transaction t = TrackExchange(mode, frame, x, std::chrono::milliseconds(timeoutMs));
        if (t.verdict != Verdict::NoReply || attempt >= retries || (stop && *stop))
            return t;
    }
}

}  // namespace vantori::cli
