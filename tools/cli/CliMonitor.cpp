#include "cli/CliMonitor.h"

#include <algorithm>
#include <thread>

#include "cli/Exchange.h"
#include "cli/Pause.h"
#include "monitor/BusMonitor.h"

namespace vantori::cli {
namespace {

LinePort::Clock::time_point OnLineClock(TrackerTime t) {
    return LinePort::Clock::time_point(std::chrono::duration_cast<LinePort::Clock::duration>(t));
}

// Writes what the engine asks for, reads what comes until it wants to be woken, and hands out
// what it judged. Returns why the port was lost, or null when the run ended.
const char* DriveBus(BusMonitor& bus, LinePort& line, SinkList& sinks,
                     const volatile std::sig_atomic_t& stop, std::optional<TrackerTime> end) {
    while (!stop && (!end || SteadyNow() < *end)) {
        if (const std::vector<uint8_t>* frame = bus.Due(SteadyNow())) {
            // What a late reply left behind is no answer to this request.
            line.DropInput();
            if (!line.WriteAll(*frame))
                return "the write failed";
            bus.Written(SteadyNow());
            continue;
        }
        // An engine with nothing to do (no meters) waits for the end or a stop.
        TrackerTime wake = bus.WakeAt().value_or(SteadyNow() + std::chrono::seconds(1));
        if (end)
            wake = std::min(wake, *end);
        if (bus.Outstanding()) {
            bool failed = false;
            const std::vector<uint8_t> bytes = line.ReadUntil(OnLineClock(wake), failed);
            bus.Received(bytes, MonitorNow());
            for (const MbapHeard& h : line.TakeRefused())
                bus.Refused(h, MonitorNow());
            // A line that went away is no verdict on the meter: waiting longer would not help.
            if (failed && bus.Outstanding())
                return "the port failed or went away";
        } else {
            SleepUntil(wake, stop);
        }
        bus.Tick(MonitorNow());
        sinks.Deliver(bus.TakeEvents());
    }
    return nullptr;
}

}  // namespace

MonitorRun RunMonitor(std::vector<MonitorBusLine>& buses, const MonitorArgs& args, SinkList& sinks,
                      const volatile std::sig_atomic_t& stop, std::FILE* err) {
    std::optional<TrackerTime> end;
    if (args.seconds)
        end = SteadyNow() + std::chrono::microseconds(int64_t(*args.seconds * 1e6));
    std::vector<std::string> lost(buses.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < buses.size(); ++i) {
        threads.emplace_back([&, i] {
            MonitorBusLine& b = buses[i];
            BusMonitor bus(b.bus, std::move(b.profiles), args.timing);
            if (const char* what = DriveBus(bus, *b.line, sinks, stop, end)) {
                const std::string why = LostText(*b.line, what);
                lost[i] = b.bus.port + ": " + why;
                // Told at once; the bus's meters are offline for every output.
                std::fprintf(err, "vantori-cli: --bus %s\n", lost[i].c_str());
                std::fflush(err);
                bus.PortLost(why, MonitorNow());
                sinks.Deliver(bus.TakeEvents());
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    MonitorRun run;
    for (const std::string& l : lost) {
        if (!l.empty())
            run.lost.push_back(l);
    }
    return run;
}

}  // namespace vantori::cli
