// Sent frames, received chunks and ticks in any order and at any pace, as a script: each op
// byte says what happens (low 3 bits) and how much time passes before it (high 5 bits); a
// reply refused by a Modbus TCP connection among them.
// Whatever comes, held bytes and completed transactions stay within their caps and every
// transaction reads back sanely.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/ReplyFields.h"
#include "protocol/TransactionTracker.h"
#include "protocol/VarnoFrame.h"

namespace {

using vantori::TrackerTime;

void Check(bool ok) {
    if (!ok)
        std::abort();
}

void Drain(vantori::TransactionTracker& tracker, vantori::ReplyDecoder& decoder) {
    for (const auto& t : tracker.TakeCompleted()) {
        Check(t.reply.size() <= vantori::kTrackerMaxHeld);
        Check(t.request.size() <= vantori::kTrackerMaxHeld);
        Check(t.toFirstByte.has_value() == !t.reply.empty());
        Check(!t.toFirstByte ||
              (*t.toFirstByte >= TrackerTime(0) && *t.toFirstByte <= *t.toLastByte));
        Check(t.verdict != vantori::Verdict::Unsolicited || t.request.empty());
        // Bytes nobody asked for are timed from their own first byte, in a stream too.
        Check(t.verdict != vantori::Verdict::Unsolicited || t.toFirstByte == TrackerTime(0));
        // Only a stream's frame after its first carries an interval: never negative, and never
        // longer than the time since the request that started the stream.
        Check(!t.sincePrevious ||
              (t.fromStream && !t.request.empty() && t.verdict != vantori::Verdict::NoReply &&
               *t.sincePrevious >= TrackerTime(0) && *t.sincePrevious <= *t.toFirstByte));
        // A VARNO frame that was judged has its body after its header, within what came; a
        // valid one holds at least its length byte there.
        const bool varnoFrame = t.mode != vantori::InterfaceMode::MODE_MODBUS &&
                                t.verdict != vantori::Verdict::NoReply &&
                                t.verdict != vantori::Verdict::Unsolicited;
        Check(!varnoFrame ||
              (t.bodyStart >= vantori::varno::kHeaderSize && t.bodyStart <= t.reply.size()));
        Check(!varnoFrame || t.verdict != vantori::Verdict::Valid || t.bodyStart < t.reply.size());
        Check(!vantori::VerdictText(t, vantori::Language::English).empty());
        Check(!vantori::VerdictText(t, vantori::Language::Chinese).empty());
        for (const auto& field : decoder.Decode(t))
            Check(!field.name.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantori::TransactionTracker tracker;
    vantori::ReplyDecoder decoder;
    TrackerTime now{1'000'000};
    std::span<const uint8_t> lastChunk;
    size_t i = 0;
    const auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    const auto run = [&](size_t n) {
        n = std::min(n, size - i);
        const std::span<const uint8_t> out(data + i, n);
        i += n;
        return out;
    };
    while (i < size) {
        const uint8_t op = next();
        now += TrackerTime((op >> 3) * 997);  // up to 31 ms, not a round number of them
        switch (op & 7) {
            case 0:
            case 1: {
                const auto mode = static_cast<vantori::InterfaceMode>(next() % 3);
                tracker.OnSent(run(next()), mode, now);
                break;
            }
            case 2:
            case 3:
            case 4:
                lastChunk = run(next());
                tracker.OnReceived(lastChunk, now);
                break;
            case 5:
                switch (next() % 3) {
                    case 0:
                        tracker.Settle(now);
                        break;
                    case 1:
                        tracker.OnTick(now);
                        break;
                    default: {  // a reply a Modbus TCP connection refused
                        constexpr vantori::Verdict kRefusals[] = {
                            vantori::Verdict::WrongTransaction, vantori::Verdict::BadProtocolId,
                            vantori::Verdict::BadMbapLength};
                        const vantori::Verdict verdict = kRefusals[next() % 3];
                        tracker.OnFault(verdict, run(next()), now);
                        break;
                    }
                }
                break;
            case 6:
                tracker.SetTimeout(TrackerTime((next() + 1) * 4000));
                tracker.SetSilence(TrackerTime((next() + 1) * 1000));
                break;
            case 7:  // a flood: the last chunk up to 15 times more, 0.1 ms apart
                for (int n = next() % 16; n > 0; --n) {
                    now += TrackerTime(100);
                    tracker.OnReceived(lastChunk, now);
                    Check(tracker.HeldBytes() <= vantori::kTrackerMaxHeld);
                }
                break;
        }
        Check(tracker.HeldBytes() <= vantori::kTrackerMaxHeld);
        Check(tracker.CompletedCount() <= vantori::kTrackerMaxCompleted);
        if (tracker.CompletedCount() > 64)
            Drain(tracker, decoder);
    }
    tracker.Settle(now + TrackerTime(10'000'000));
    Drain(tracker, decoder);
    return 0;
}
