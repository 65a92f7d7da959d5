#include "cli/CliPoll.h"

#include <time.h>

#include <algorithm>
#include <chrono>

#include "cli/Exchange.h"
#include "cli/JsonWriter.h"
#include "protocol/ReplyFields.h"

namespace vantori::cli {
namespace {

// Sleeps until `until` in short steps, so a stop request is seen within one of them.
void SleepUntil(TrackerTime until, const volatile std::sig_atomic_t& stop) {
    constexpr int64_t kStepUs = 5000;
    for (TrackerTime now = SteadyNow(); now < until && !stop; now = SteadyNow()) {
        const int64_t us = std::min<int64_t>((until - now).count(), kStepUs);
        const timespec ts{0, static_cast<long>(us * 1000)};
        nanosleep(&ts, nullptr);
    }
}

}  // namespace

void PollTally::Add(const Transaction& t) {
    ++counts[t.verdict];
    if (t.toLastByte)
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
        std::fprintf(out, "%s\n", CsvHeader());
    std::fflush(out);
    const TrackerTime interval = std::chrono::milliseconds(plan.intervalMs);
    const TrackerTime timeout = std::chrono::milliseconds(plan.timeoutMs);
    const TrackerTime startedAt = SteadyNow();
    TrackerTime next = startedAt;
    // One decoder for the run: a decimal point read once is in force for later readings.
    ReplyDecoder decoder;
    for (int64_t n = 0; !plan.count || n < *plan.count; ++n) {
        SleepUntil(next, stop);
        if (stop)
            break;
        Transaction t;
        for (int attempt = 0;; ++attempt) {
            // What a stream or a late reply left behind is no answer to this command.
            line.DropInput();
            const Exchange x = SendOnce(line, plan.mode, plan.timeoutMs, plan.frame, plan.address);
            if (x.lost) {
                lost = x.lost;
                return false;
            }
            t = TrackExchange(plan.mode, plan.frame, x, timeout);
            if (x.judgement.verdict != cli::Verdict::Timeout || attempt >= plan.retries || stop)
                break;
        }
        const std::vector<ReplyField> fields = decoder.Decode(t);
        std::string text;
        switch (plan.output) {
            case Output::Text:
                text = TransactionText(t, fields, startedAt);
                break;
            case Output::Csv:
                text = TransactionCsv(t, fields, startedAt);
                break;
            case Output::Json:
                text = TransactionJson(plan.names, t, fields, startedAt);
                break;
        }
        std::fprintf(out, "%s\n", text.c_str());
        std::fflush(out);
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
