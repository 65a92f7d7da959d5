#include "cli/Exchange.h"

#include <algorithm>
#include <chrono>

#include "protocol/ModbusRtu.h"

namespace vantori::cli {
namespace {

// How long a reply may lag behind an echo of our request: a meter's turnaround at the slowest
// line speed, with room to spare.
constexpr auto kEchoSettle = std::chrono::milliseconds(150);

// Bytes at the start of `received` that are our own frame heard back, not the meter.
size_t EchoLength(InterfaceMode mode, const std::vector<uint8_t>& frame,
                  const std::vector<uint8_t>& received) {
    if (frame.empty() || received.size() < frame.size() ||
        !std::equal(frame.begin(), frame.end(), received.begin()))
        return 0;
    if (received.size() > frame.size())
        return frame.size();
    // A write-single reply repeats its request byte for byte: alone, the copy is the answer.
    const bool writeSingle =
        mode == MODE_MODBUS && frame.size() > 1 && frame[1] == kModbusWriteSingle;
    return writeSingle ? 0 : frame.size();
}

}  // namespace

TrackerTime SteadyNow() {
    return std::chrono::duration_cast<TrackerTime>(
        std::chrono::steady_clock::now().time_since_epoch());
}

Exchange SendOnce(LinePort& line, InterfaceMode mode, int timeoutMs,
                  const std::vector<uint8_t>& frame, std::optional<uint8_t> address) {
    Exchange x;
    if (!line.WriteAll(frame)) {
        x.lost = "the write failed";
        x.sentAt = x.endedAt = SteadyNow();
        return x;
    }
    x.sentAt = SteadyNow();
    ReplyJudge judge(mode, frame, address);
    const auto deadline = LinePort::Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::optional<Judgement> judgement;
    auto wait = deadline;
    bool failed = false;
    while (!judgement && LinePort::Clock::now() < wait) {
        auto bytes = line.ReadUntil(wait, failed);
        if (!bytes.empty()) {
            x.received.insert(x.received.end(), bytes.begin(), bytes.end());
            judgement = judge.Feed(bytes);
            x.chunks.push_back({std::move(bytes), SteadyNow()});
        }
        if (failed)
            break;
        // Our own frame came back whole: wait only a moment for a reply behind an echo.
        if (!judge.OwnFrameSoFar()) {
            wait = deadline;
        } else if (wait == deadline) {
            wait = std::min(deadline, LinePort::Clock::now() + kEchoSettle);
        }
    }
    x.endedAt = SteadyNow();
    // A line that went away is no verdict on the meter: waiting longer would not have helped.
    if (!judgement && failed)
        x.lost = "the port failed or went away";
    x.judgement = judgement ? *judgement : judge.AtTimeout(timeoutMs);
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
        last = std::max(last, chunk.at);
    }
    // The wait is over: whatever is still open is decided by timeout and silence alike.
    tracker.OnTick(std::max(last + tracker.Silence(), x.sentAt + timeout));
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

}  // namespace vantori::cli
