/*
 * Polls the meters of several buses at once, one thread a bus, and writes each finished poll as a
 * JSON or CSV line. RunMonitor packs what a bus needs into a BusWork, starts RunBus on it, and
 * joins the threads before it gathers the results. In a bus the scheduler names the meter due, and
 * the outcome goes back to it before the reading is written. The buses share the output, the log,
 * the stop flag and the end time.
 */
#include "cli/CliMonitor.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "cli/CliCommand.h"
#include "cli/Exchange.h"
#include "cli/Pause.h"
#include "protocol/Address.h"
#include "protocol/BusPlan.h"
#include "protocol/CommandSet.h"
#include "protocol/Frame.h"
#include "protocol/Verdict.h"
#ifdef VANTORI_HAVE_MQTT
#include "publish/MqttPublisher.h"
#endif

namespace vantori::cli {
namespace {

// The references must outlive the bus's thread. A null mqtt or log turns that output off. lost is
// written by the bus's own thread and read only after the join, so it needs no lock.
struct BusWork {
    MonitorBusLine& bus;
    const MonitorArgs& args;
    std::FILE* out;
    std::mutex& outLock;
    const volatile std::sig_atomic_t& stop;
    std::optional<TrackerTime> end;
    MqttPublisher* mqtt;
    ReadingLog* log;
    std::FILE* err;
    std::string lost;
};

// The row goes to the log under the output's lock, which keeps one writer at a time; a
// failure is told once each time it begins.
void LogReading(BusWork& w, const MonitorReading& r, std::chrono::system_clock::time_point at) {
    // Taken before Append, so a failure that goes on finds the error already set and prints
    // nothing.
    const bool hadFailed = !w.log->Error().empty();
    if (!w.log->Append(ReadingLogRow(r, at)) && !hadFailed && !w.log->Error().empty()) {
        std::fprintf(w.err, "vantori-cli: --log: %s (rows kept until it can write)\n",
                     w.log->Error().c_str());
        std::fflush(w.err);
    }
}

// Runs one bus until the stop flag, the end time or a lost port. The scheduler's meter number
// indexes the addresses, frames, readers and statuses alike, so these lists must keep the order of
// bus.addresses.
void RunBus(BusWork& w) {
    const MonitorBus& bus = w.bus.bus;
    std::vector<BusMeter> meters;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<ProfileReader> readers;
    auto profileOf = [&w](size_t meter) -> const MeterProfile& {
        return w.bus.meterProfiles.empty() ? w.bus.profile : w.bus.meterProfiles[meter];
    };
    // Static, because extraOf returns a reference that must stay good after the call.
    static const MonitorMeter kNone;
    auto extraOf = [&bus](size_t meter) -> const MonitorMeter& {
        return bus.meters.empty() ? kNone : bus.meters[meter];
    };
    for (size_t i = 0; i < bus.addresses.size(); ++i) {
        CommandParams params;
        params.address = bus.addresses[i];
        frames.push_back(BuildFrame(*BuildCommand(Command::ScanData, bus.mode, params)));
        const int interval = extraOf(i).intervalMs.value_or(w.args.intervalMs);
        meters.push_back(
            {bus.addresses[i], frames.back().size(), 0, std::chrono::milliseconds(interval)});
        // One reader a meter: the point code each reads is its own.
        readers.emplace_back(profileOf(i));
    }
    BusTiming timing;
    timing.timeout = std::chrono::milliseconds(w.args.timeoutMs);
    timing.retries = w.args.retries;
    timing.offlineAfter = w.args.offlineAfter;
    timing.reprobe = std::chrono::milliseconds(w.args.reprobeMs);
    BusScheduler scheduler({bus.mode, int32_t(bus.baud), bus.parity}, meters, timing);
    std::vector<std::string> statuses(meters.size());  // as last published
    while (!w.stop && (!w.end || SteadyNow() < *w.end)) {
        const TrackerTime now = SteadyNow();
        const auto meter = scheduler.Next(now);
        if (!meter) {
            // With no meter due, sleep until the scheduler's next time, or 5 ms if it has none,
            // but not past the end: a wake 800 ms off with 300 ms left becomes 300 ms.
            TrackerTime wake = scheduler.NextAt().value_or(now + std::chrono::milliseconds(5));
            if (w.end)
                wake = std::min(wake, *w.end);
            SleepUntil(wake, w.stop);
            continue;
        }
        // What a late reply left behind is no answer to this request.
        w.bus.line->DropInput();
        const Exchange x = SendOnce(*w.bus.line, bus.mode, w.args.timeoutMs, frames[*meter]);
        if (x.lost) {
            w.lost = x.lost;
            return;
        }
        const Transaction t = TrackExchange(bus.mode, frames[*meter], x, timing.timeout);
        // Done comes first: RetryPending and the status read below depend on the outcome it
        // records.
        scheduler.Done(t.verdict == Verdict::Valid, SteadyNow());
        // A retry follows at once: only the outcome of the whole poll is a reading.
        if (scheduler.RetryPending())
            continue;
        const MonitorMeter& extra = extraOf(*meter);
        const auto at = std::chrono::system_clock::now();
        MonitorReading r{IsoTime(at),
                         bus.port,
                         FormatDeviceAddress(bus.mode, bus.addresses[*meter]),
                         t,
                         readers[*meter].Read(t),
                         profileOf(*meter).pointRule,
                         MeterStatusKey(scheduler.State(*meter).status),
                         extra.name,
                         {}};
        if (t.verdict == Verdict::Valid)
            r.limit = LimitKey(r.reading.scaled, extra.low, extra.high);
        const std::string json = MonitorJson(r);
#ifdef VANTORI_HAVE_MQTT
        if (w.mqtt)
            PublishReading(*w.mqtt, r, json, statuses[*meter]);
#endif
        const std::string text = w.args.output == Output::Csv ? MonitorCsv(r) : json;
        // Held to the end of this pass, so no other bus writes between a line and its log row.
        const std::lock_guard<std::mutex> hold(w.outLock);
        std::fprintf(w.out, "%s\n", text.c_str());
        std::fflush(w.out);
        if (w.log)
            LogReading(w, r, at);
    }
}

}  // namespace

MonitorRun RunMonitor(std::vector<MonitorBusLine>& buses, const MonitorArgs& args, std::FILE* out,
                      const volatile std::sig_atomic_t& stop, MqttPublisher* mqtt, ReadingLog* log,
                      std::FILE* err) {
    std::mutex outLock;
    if (args.output == Output::Csv)
        std::fprintf(out, "%s\n", MonitorCsvHeader());
    std::fflush(out);
    std::optional<TrackerTime> end;
    // One deadline for all buses: 1.5 seconds becomes 1500000 microseconds.
    if (args.seconds)
        end = SteadyNow() + std::chrono::microseconds(int64_t(*args.seconds * 1e6));
    std::vector<BusWork> work;
    work.reserve(buses.size());
    for (MonitorBusLine& bus : buses)
        work.push_back({bus, args, out, outLock, stop, end, mqtt, log, err, {}});
    // Started only once work is full: each thread keeps a reference to its element, which a
    // growing vector could move.
    std::vector<std::thread> threads;
    for (BusWork& w : work)
        threads.emplace_back([&w] { RunBus(w); });
    // A lost port ends only its own bus, so this waits until the others finish too.
    for (std::thread& t : threads)
        t.join();
    MonitorRun run;
    for (const BusWork& w : work) {
        if (!w.lost.empty())
            run.lost.push_back(w.bus.bus.port + ": " + w.lost);
    }
    if (log) {
        // Flushed before the error and the dropped count are read, so both take in this last
        // write.
        log->Flush();
        run.logError = log->Error();
        run.logDropped = log->Dropped();
    }
    return run;
}

}  // namespace vantori::cli
