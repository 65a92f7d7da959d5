#include "cli/CliPoll.h"

#include <time.h>

#include <algorithm>
#include <chrono>

#include "cli/Exchange.h"
#include "cli/Pause.h"
#include "protocol/CommandSet.h"
#include "protocol/Frame.h"
#include "protocol/MeterProfile.h"
#include "protocol/ReplyFields.h"
#include "publish/JsonWriter.h"

namespace vantori::cli {
namespace {

const MeterProfile& PlanProfile(const PollPlan& plan) {
    return plan.profile ? *plan.profile : GenericProfile();
}

// One transaction as a line of the plan's output, flushed at once.
void WriteLine(const PollPlan& plan, const Transaction& t, ReplyDecoder& decoder,
               ProfileReader& reader, TrackerTime startedAt, std::FILE* out) {
    const std::vector<ReplyField> fields = decoder.Decode(t);
    const ReadingOutput reading{reader.Read(t), PlanProfile(plan).pointRule, plan.namedProfile};
    std::string text;
    switch (plan.output) {
        case Output::Text:
            text = TransactionText(t, fields, startedAt, &reading);
            break;
        case Output::Csv:
            text = TransactionCsv(t, fields, startedAt, &reading);
            break;
        case Output::Json:
            text = TransactionJson(plan.names, t, fields, startedAt, &reading);
            break;
    }
    std::fprintf(out, "%s\n", text.c_str());
    std::fflush(out);
}

// A command that starts a stream is sent once: every frame the meter sends back is a line of
// its own, until the count, a stop, or a stream that falls silent for the timeout; then stop
// data ends the stream, so the meter is left quiet as it was found.
bool RunStream(LinePort& line, const PollPlan& plan, std::FILE* out,
               const volatile std::sig_atomic_t& stop, PollTally& tally, const char*& lost) {
    constexpr auto kStep = std::chrono::milliseconds(20);
    const TrackerTime timeout = std::chrono::milliseconds(plan.timeoutMs);
    TransactionTracker tracker;
    tracker.SetTimeout(timeout);
    ReplyDecoder decoder;
    ProfileReader reader(PlanProfile(plan));
    line.DropInput();
    if (!line.WriteAll(plan.frame)) {
        lost = "the write failed";
        return false;
    }
    const TrackerTime startedAt = SteadyNow();
    tracker.OnSent(plan.frame, plan.mode, startedAt);
    TrackerTime lastHeard = startedAt;
    int64_t n = 0;
    bool ended = false;
    while (!ended && !stop && (!plan.count || n < *plan.count)) {
        bool failed = false;
        const std::vector<uint8_t> bytes = line.ReadUntil(LinePort::Clock::now() + kStep, failed);
        if (failed) {
            lost = "the port failed or went away";
            return false;
        }
        const TrackerTime now = SteadyNow();
        if (!bytes.empty()) {
            tracker.OnReceived(bytes, now);
            lastHeard = now;
        }
        tracker.OnTick(now);
        for (const Transaction& t : tracker.TakeCompleted()) {
            if (plan.count && n >= *plan.count)
                break;
            WriteLine(plan, t, decoder, reader, startedAt, out);
            // Only the first frame answers the request; later ones come at the meter's pace.
            tally.Add(t, n == 0);
            ++n;
            // No first frame within the timeout is a verdict; a stream that stops is the end.
            ended = ended || t.verdict == vantori::Verdict::NoReply || std::ferror(out);
        }
        if (now - lastHeard > timeout && lastHeard != startedAt)
            ended = true;
    }
    // Stop data, and its answer awaited (the line quiet for a while): the port is not closed
    // on a frame still leaving, and whatever the stream had under way is read off the line.
    constexpr auto kQuiet = std::chrono::milliseconds(150);
    if (const auto stopData = BuildCommand(Command::StopData, plan.mode, {});
        stopData && line.WriteAll(BuildFrame(*stopData))) {
        const auto deadline = LinePort::Clock::now() + std::chrono::milliseconds(plan.timeoutMs);
        bool failed = false;
        for (auto now = LinePort::Clock::now(); now < deadline && !failed;
             now = LinePort::Clock::now()) {
            if (line.ReadUntil(std::min(deadline, now + kQuiet), failed).empty())
                break;
        }
    }
    return true;
}

}  // namespace

void PollTally::Add(const Transaction& t, bool timed) {
    ++counts[t.verdict];
    if (timed && t.toLastByte)
        roundTripsUs.push_back(t.toLastByte->count());
}

int64_t PollTally::Total() const {
    int64_t n = 0;
    for (const auto& [verdict, count] : counts)
        n += count;
    return n;
}

int64_t PollTally::Valid() const {
    const auto it = counts.find(vantori::Verdict::Valid);
    return it == counts.end() ? 0 : it->second;
}

std::string PollSummary(const PollTally& tally) {
    const int64_t total = tally.Total();
    std::string text = std::to_string(total) + (total == 1 ? " command" : " commands");
    const char* separator = ": ";
    for (const auto& [verdict, count] : tally.counts) {
        text += separator + std::to_string(count) + " " + std::string(VerdictKey(verdict));
        separator = ", ";
    }
    text += "\nround trip: ";
    std::vector<int64_t> trips = tally.roundTripsUs;
    if (trips.empty())
        return text + "no reply\n";
    std::sort(trips.begin(), trips.end());
    const size_t mid = trips.size() / 2;
    const int64_t median = trips.size() % 2 ? trips[mid] : (trips[mid - 1] + trips[mid]) / 2;
    return text + "min " + JsonMilliseconds(trips.front()) + " ms, median " +
           JsonMilliseconds(median) + " ms, max " + JsonMilliseconds(trips.back()) + " ms\n";
}

bool RunPoll(LinePort& line, const PollPlan& plan, std::FILE* out,
             const volatile std::sig_atomic_t& stop, PollTally& tally, const char*& lost) {
    if (plan.output == Output::Csv)
        std::fprintf(out, "%s\n", CsvHeader(plan.namedProfile));
    std::fflush(out);
    if (StartsStream(plan.frame, plan.mode))
        return RunStream(line, plan, out, stop, tally, lost);
    const TrackerTime interval = std::chrono::milliseconds(plan.intervalMs);
    const TrackerTime startedAt = SteadyNow();
    TrackerTime next = startedAt;
    // One decoder and one reader for the run: a decimal point read once is in force for later
    // readings.
    ReplyDecoder decoder;
    ProfileReader reader(PlanProfile(plan));
    for (int64_t n = 0; !plan.count || n < *plan.count; ++n) {
        SleepUntil(next, stop);
        if (stop)
            break;
        const auto asked =
            AskWithRetries(line, plan.mode, plan.timeoutMs, plan.retries, plan.frame, lost, &stop);
        if (!asked)
            return false;
        const Transaction& t = *asked;
        WriteLine(plan, t, decoder, reader, startedAt, out);
        tally.Add(t);
        // The reader went away (`poll ... | head`): nobody reads the next line.
        if (std::ferror(out))
            break;
        // Counted from when this command left, so no two leave closer than the interval; a
        // reply slower than that delays the next one, and no burst catches up.
        next = std::max(t.sentAt + interval, SteadyNow());
    }
    return true;
}

}  // namespace vantori::cli
