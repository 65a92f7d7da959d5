// The bus monitor end to end, in this process, against vantori-sim buses on pseudo-terminals:
//
//   cycle:    one bus of 32 simulated meters at 9600 baud polled for scan data by the
//             monitor's loop (RunMonitor, interval 0): the mean cycle (every meter read once)
//             against the line time this set-up imposes on it (PtyCycleMs: what the simulator
//             waits and paces, and the monitor's own gap; a pseudo-terminal passes the request
//             at once); target at most 1.15 times that bound.
//   buses:    8 such buses at once (8 simulators): each bus's cycle against the lone bus's;
//             target within 5 %.
//   mqtt:     the monitor publishing to a real mosquitto on loopback, a subscriber in this
//             process: from the reading's time (taken when the reply was judged, written in
//             whole milliseconds, so the figure is an upper bound by up to 1 ms) to its
//             arrival at the subscriber; p50 and p99, target p99 at most 5 ms.
//   soak:     256 meters (8 buses of 32) with the reading log on, for --soak seconds: the
//             resident size after a warm-up and at the end; target growth at most 5 MB.
//   log:      the reading log writer alone: 2,000,000 rows, files rotated by size; rows per
//             second, target at least 100,000.
//   config:   a set-up file of 70,090 buses with one meter each (just under 4 MiB, the
//             reader's limit) read and checked whole; target at most 1 s.
//
// Usage: bus_bench [--seconds S (cycle, buses, mqtt; default 10)] [--soak S (default 30)]
//                  [--only log|config|mqtt|soak|cycle (cycle: with buses)]
#include <mosquitto.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "buses/BusConfig.h"
#include "buses/ReadingLog.h"
#include "cli/CliMonitor.h"
#include "cli/Exchange.h"
#include "cli/LinePort.h"
#include "monitor/LineSink.h"
#include "monitor/LogSink.h"
#include "protocol/BusPlan.h"
#include "protocol/CommandSet.h"
#include "protocol/Frame.h"
#include "protocol/LineSettings.h"
#include "publish/MqttPublisher.h"
#include "publish/MqttSink.h"
#include "sim/LineClock.h"
#include "support/LoopbackPort.h"
#include "support/Process.h"
#include "support/TempFolder.h"

namespace {

using namespace vantori;
using namespace vantori::cli;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kMeters = 32;
constexpr int kBuses = 8;

volatile std::sig_atomic_t g_stop = 0;

struct Sims {
    std::vector<std::unique_ptr<test::SimProcess>> sims;
    explicit Sims(int count) {
        for (int i = 0; i < count; ++i)
            sims.push_back(std::make_unique<test::SimProcess>(
                std::vector<std::string>{"--protocol", "modbus", "--address", "1-32"}));
    }
};

std::vector<MonitorBusLine> OpenBuses(const Sims& s) {
    std::vector<MonitorBusLine> buses;
    for (const auto& sim : s.sims) {
        BusSetup bus{sim->Path(), InterfaceMode::MODE_MODBUS, 9600, Parity::None, {}};
        for (int a = 1; a <= kMeters; ++a)
            bus.meters.push_back({uint8_t(a), {}, {}, {}, {}, {}});
        std::string error;
        auto line = OpenLinePort(bus.port, 9600, Parity::None, StopBits::Two, error);
        if (!line) {
            std::fprintf(stderr, "bus_bench: %s: %s\n", bus.port.c_str(), error.c_str());
            std::exit(1);
        }
        buses.push_back({bus, std::move(line), {}});
    }
    return buses;
}

MonitorArgs Args(double seconds) {
    MonitorArgs a;
    a.timing.intervalMs = 0;
    a.seconds = seconds;
    return a;
}

// Readings per port in what RunMonitor wrote to `out`.
std::map<std::string, size_t> ReadingsPerPort(std::FILE* out) {
    std::map<std::string, size_t> count;
    std::rewind(out);
    char line[1024];
    while (std::fgets(line, sizeof line, out)) {
        const char* port = std::strstr(line, "\"port\": \"");
        if (!port)
            continue;
        port += 9;
        ++count[std::string(port, std::strchr(port, '"'))];
    }
    return count;
}

// The mean cycle of each bus over `seconds`: the run's length over its readings per meter.
std::vector<double> CycleMs(const Sims& sims, double seconds) {
    std::vector<MonitorBusLine> buses = OpenBuses(sims);
    std::FILE* out = std::tmpfile();
    const auto start = Clock::now();
    SinkList sinks;
    sinks.Add(std::make_unique<LineSink>(out, LineFormat::Json));
    RunMonitor(buses, Args(seconds), sinks, g_stop);
    sinks.Close();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const auto count = ReadingsPerPort(out);
    std::fclose(out);
    std::vector<double> cycles;
    for (const auto& sim : sims.sims) {
        const size_t n = count.count(sim->Path()) ? count.at(sim->Path()) : 0;
        cycles.push_back(n ? ms * kMeters / double(n) : 0);
    }
    return cycles;
}

// The line time a cycle of 32 meters takes here at the least, from the request and the reply as
// the first meter sends them. Per meter: the simulator takes a request as ended after its
// frame's silence, sends the reply a character at a time at the line's speed, and the monitor
// keeps the inter-frame gap after the reply before its next request. A pseudo-terminal charges
// nothing for the request's characters and the simulator takes no turnaround of its own.
struct PtyBound {
    double cycleMs = 0;
    double silenceMs = 0, replyMs = 0, gapMs = 0, requestMs = 0;  // per meter
    size_t requestBytes = 0, replyBytes = 0;
};

PtyBound PtyCycleMs(const Sims& sims) {
    CommandParams params;
    params.address = 1;
    const auto frame =
        BuildFrame(*BuildCommand(Command::ScanData, InterfaceMode::MODE_MODBUS, params));
    std::string error;
    auto line = OpenLinePort(sims.sims[0]->Path(), 9600, Parity::None, StopBits::Two, error);
    const Exchange x = SendOnce(*line, InterfaceMode::MODE_MODBUS, 1000, frame);
    using Ms = std::chrono::duration<double, std::milli>;
    const int bits = BitsPerCharacter(Parity::None, StopBits::Two);
    PtyBound b;
    b.requestBytes = frame.size();
    b.replyBytes = x.received.size();
    b.silenceMs = Ms(sim::FrameGap(9600)).count();
    b.replyMs = Ms(sim::CharTime(9600, bits)).count() * double(b.replyBytes);
    b.gapMs = Ms(InterFrameGap(InterfaceMode::MODE_MODBUS, 9600, Parity::None)).count();
    b.requestMs = Ms(sim::CharTime(9600, bits)).count() * double(b.requestBytes);
    b.cycleMs = kMeters * (b.silenceMs + b.replyMs + b.gapMs);
    return b;
}

long RssKiB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// "2026-12-15T09:25:24.588Z" as a time point.
std::chrono::system_clock::time_point ParseIso(const char* text) {
    int y, mo, d, h, mi, s, ms;
    if (std::sscanf(text, "%d-%d-%dT%d:%d:%d.%dZ", &y, &mo, &d, &h, &mi, &s, &ms) != 7)
        return {};
    using namespace std::chrono;
    return sys_days{year{y} / month{unsigned(mo)} / day{unsigned(d)}} + hours{h} + minutes{mi} +
           seconds{s} + milliseconds{ms};
}

struct Arrivals {
    std::mutex lock;
    std::vector<double> latencyMs;
};

void OnMessage(mosquitto*, void* self, const mosquitto_message* m) {
    const auto now = std::chrono::system_clock::now();
    const std::string payload(static_cast<const char*>(m->payload), size_t(m->payloadlen));
    const size_t at = payload.find("\"time\": \"");
    if (at == std::string::npos)
        return;
    const auto sent = ParseIso(payload.c_str() + at + 9);
    auto* arrivals = static_cast<Arrivals*>(self);
    const std::lock_guard<std::mutex> hold(arrivals->lock);
    arrivals->latencyMs.push_back(std::chrono::duration<double, std::milli>(now - sent).count());
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void Mqtt(const Sims& sims, double seconds) {
    test::TempFolder folder;
    const int port = test::FreeLoopbackPort();
    const std::string config = folder.Write(
        "broker.conf",
        "listener " + std::to_string(port) +
            " 127.0.0.1\nallow_anonymous true\npersistence false\nset_tcp_nodelay true\n");
    test::Background broker("/usr/sbin/mosquitto", {"-c", config});
    Arrivals arrivals;
    mosquitto_lib_init();
    mosquitto* sub = mosquitto_new("bus-bench-sub", true, &arrivals);
    mosquitto_message_callback_set(sub, &OnMessage);
    bool connected = false;
    for (int i = 0; i < 100 && !connected; ++i) {
        connected = mosquitto_connect(sub, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS;
        if (!connected)
            std::this_thread::sleep_for(50ms);
    }
    if (!connected) {
        std::printf("mqtt: the broker did not start\n");
        return;
    }
    mosquitto_subscribe(sub, nullptr, "bench/+/+", 0);
    mosquitto_loop_start(sub);
    std::string error;
    auto owned = std::make_unique<MqttPublisher>(
        *ParseMqttUrl("mqtt://127.0.0.1:" + std::to_string(port) + "/bench", error));
    MqttPublisher& publisher = *owned;
    publisher.Start(error);
    for (int i = 0; i < 100 && !publisher.Connected(); ++i)
        std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(200ms);  // the subscription in place
    std::vector<MonitorBusLine> buses = OpenBuses(sims);
    std::FILE* out = std::fopen("/dev/null", "w");
    SinkList sinks;
    sinks.Add(std::make_unique<MqttSink>(std::move(owned)));
    sinks.Add(std::make_unique<LineSink>(out, LineFormat::Json));
    RunMonitor(buses, Args(seconds), sinks, g_stop);
    std::fclose(out);
    std::this_thread::sleep_for(300ms);
    mosquitto_loop_stop(sub, true);
    mosquitto_destroy(sub);
    const std::lock_guard<std::mutex> hold(arrivals.lock);
    std::printf(
        "mqtt: %zu readings, reply to subscriber p50 %.2f ms, p99 %.2f ms, max %.2f ms "
        "(target p99 <= 5 ms: %s)\n",
        arrivals.latencyMs.size(), Percentile(arrivals.latencyMs, 0.5),
        Percentile(arrivals.latencyMs, 0.99), Percentile(arrivals.latencyMs, 1.0),
        Percentile(arrivals.latencyMs, 0.99) <= 5 ? "met" : "MISSED");
}

void Soak(const Sims& sims, double seconds) {
    test::TempFolder folder;
    ReadingLogOptions options;
    options.folder = folder.Path();
    options.maxBytes = 8 << 20;
    SinkList sinks;
    sinks.Add(std::make_unique<LogSink>(options));
    std::vector<MonitorBusLine> buses = OpenBuses(sims);
    std::FILE* out = std::fopen("/dev/null", "w");
    const double warmUp = std::min(10.0, seconds / 3);
    long startKiB = 0, peakKiB = 0;
    std::thread sampler([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(warmUp));
        startKiB = RssKiB();
        for (auto end = Clock::now() + std::chrono::duration<double>(seconds);
             Clock::now() < end && !g_stop; std::this_thread::sleep_for(500ms))
            peakKiB = std::max(peakKiB, RssKiB());
    });
    sinks.Add(std::make_unique<LineSink>(out, LineFormat::Json));
    RunMonitor(buses, Args(warmUp + seconds), sinks, g_stop);
    sinks.Close();
    sampler.join();
    const long endKiB = RssKiB();
    std::fclose(out);
    uint64_t logged = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
        logged += std::filesystem::file_size(e.path());
    std::printf(
        "soak: 256 meters for %.0f s after %.0f s warm-up: RSS %.1f MB -> %.1f MB (peak "
        "%.1f MB), growth %.2f MB (target <= 5 MB: %s); log %.1f MB\n",
        seconds, warmUp, startKiB / 1024.0, endKiB / 1024.0, peakKiB / 1024.0,
        (endKiB - startKiB) / 1024.0, (endKiB - startKiB) <= 5 * 1024 ? "met" : "MISSED",
        double(logged) / 1e6);
}

void LogWriter() {
    test::TempFolder folder;
    ReadingLogOptions options;
    options.folder = folder.Path();
    options.maxBytes = 32 << 20;
    constexpr int kRows = 2'000'000;
    std::vector<std::string> addresses;
    for (int a = 1; a <= kMeters; ++a) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X", a);
        addresses.push_back(text);
    }
    const auto t0 = std::chrono::system_clock::now();
    const auto start = Clock::now();
    {
        ReadingLog log(options);
        for (int i = 0; i < kRows; ++i) {
            log.Append({t0 + std::chrono::microseconds(i * 50), "/dev/ttyUSB0",
                        addresses[size_t(i % kMeters)], std::to_string(1000 + i % 977),
                        std::to_string(100 + i % 977) + ".5", "valid"});
        }
    }
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
        files += e.is_regular_file();
    std::printf("log: %d rows in %.3f s, %.0f rows/s into %zu files (target >= 100,000: %s)\n",
                kRows, s, kRows / s, files, kRows / s >= 100'000 ? "met" : "MISSED");
}

void ConfigReader() {
    test::TempFolder folder;
    constexpr int kSetUpBuses = 70'090;
    std::string text;
    for (int i = 0; i < kSetUpBuses; ++i) {
        char bus[64];
        std::snprintf(bus, sizeof bus,
                      "[[bus]]\nport=\"p%05d\"\nmode=\"rs485\"\n[[bus.meter]]\naddress=1\n", i);
        text += bus;
    }
    const std::string path = folder.Write("plant.toml", text);
    const auto start = Clock::now();
    const BusConfigResult read = ReadBusConfigFile(path);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("config: %d buses, %zu bytes read in %.3f s%s (target <= 1 s: %s)\n", kSetUpBuses,
                text.size(), s, read.config ? "" : (", " + read.error).c_str(),
                read.config && s <= 1 ? "met" : "MISSED");
}

// The lone bus's cycle against its bound, then the 8 buses at once against the lone one.
void Cycles(const Sims& sims, const Sims& lone, double seconds) {
    const PtyBound bound = PtyCycleMs(sims);
    const double loneMs = CycleMs(lone, seconds)[0];
    const double ratio = loneMs / bound.cycleMs;
    std::printf(
        "cycle: 32 meters at 9600 baud: %.1f ms a cycle against the %.1f ms this set-up's line "
        "takes, %.3f x (target <= 1.15: %s)\n"
        "  the line time per meter: the simulator's silence before it answers %.2f ms + its "
        "%zu-byte reply paced at 9600 baud %.2f ms + the monitor's gap before the next "
        "request %.2f ms\n"
        "  not in it: the %zu-byte request (%.2f ms on a wire, none on a pseudo-terminal) and "
        "a meter's own turnaround (none in the simulator)\n",
        loneMs, bound.cycleMs, ratio, ratio <= 1.15 ? "met" : "MISSED", bound.silenceMs,
        bound.replyBytes, bound.replyMs, bound.gapMs, bound.requestBytes, bound.requestMs);
    const std::vector<double> each = CycleMs(sims, seconds);
    double worst = 0;
    std::printf("buses: 8 at once:");
    for (const double ms : each) {
        std::printf(" %.1f", ms);
        worst = std::max(worst, std::abs(ms - loneMs) / loneMs);
    }
    std::printf(" ms; worst %.2f %% from the lone bus (target <= 5 %%: %s)\n", worst * 100,
                worst <= 0.05 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10, soak = 30;
    std::string only;  // one part by its name; empty: all
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--soak") == 0)
            soak = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--only") == 0)
            only = argv[i + 1];
    }
    auto run = [&only](const char* part) { return only.empty() || only == part; };
    std::signal(SIGPIPE, SIG_IGN);
    if (run("log"))
        LogWriter();
    if (only == "config")
        ConfigReader();
    if (only == "log" || only == "config")
        return 0;
    Sims sims(only == "mqtt" ? 1 : kBuses);
    for (const auto& s : sims.sims) {
        if (s->Path().empty()) {
            std::fprintf(stderr, "bus_bench: vantori-sim did not start\n");
            return 1;
        }
    }
    Sims lone(1);
    if (run("mqtt"))
        Mqtt(lone, seconds);
    if (run("soak"))
        Soak(sims, soak);
    if (run("cycle"))
        Cycles(sims, lone, seconds);
    // The set-up reader last: the heap its 70,090 buses took stays with the process, and the
    // soak would count it as the monitor's.
    if (run("config"))
        ConfigReader();
    return 0;
}
