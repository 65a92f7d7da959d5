// The meter overview on 256 meters: 8 vantori-sim buses of 32 MODBUS-RTU meters at 9600 baud
// on pseudo-terminals, polled back to back (interval 0) for --seconds by, in turn and on the
// same simulators:
//
//   ref:      bench/modbus_ref, a plain libmodbus master, one thread per port (when built);
//   cli:      `vantori-cli monitor`, one thread per bus;
//   overview: the window's overview (its model, buses and window, shown on the offscreen
//             platform) in this process.
//
// Each case is run --rounds times (default 3); printed is the median (min-max) of: the CPU of a
// core (user + system time over the run's length), the CPU per reading, each bus's cycle (the
// run's length over its readings per meter, averaged over the buses) and, for the overview, the
// GUI thread's longest stall: the longest gap between two ticks of a 2 ms timer on it, less the
// 2 ms, and the most CPU time the thread itself spent within one gap (the rest of a gap is the
// system not running it, on a machine others share). Targets: the overview's cycle within 1.1
// times the cli monitor's, its CPU per reading at most 3 times the cli monitor's, no GUI stall
// over 16 ms.
//
// Usage: overview_bench [--seconds S (default 20)] [--rounds N (default 3)]
//                       [--only overview (the overview alone, for a profile)]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "overview/OverviewModel.h"
#include "overview/OverviewWindow.h"
#include "support/Process.h"

namespace {

constexpr int kBuses = 8;
constexpr int kMeters = 32;
using Clock = std::chrono::steady_clock;

// The application, timing each event the GUI thread handles: the longest one says what a
// stall was (its receiver and the event's type).
class TimedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer t;
        t.start();
        const QEvent::Type type = event->type();
        QString what = QString::fromLatin1(receiver->metaObject()->className());
        if (receiver->parent())
            what += QStringLiteral(" in ") +
                    QString::fromLatin1(receiver->parent()->metaObject()->className());
        const bool done = QApplication::notify(receiver, event);
        const qint64 ns = t.nsecsElapsed();
        --m_depth;
        if (ns > longestNs) {
            longestNs = ns;
            longest = QStringLiteral("%1 (event %2)").arg(what).arg(int(type));
        }
        return done;
    }
    qint64 longestNs = 0;
    QString longest;

  private:
    int m_depth = 0;
};

struct Figures {
    double cpuPercent = 0;     // of one core
    double cpuPerReading = 0;  // µs
    double cycleMs = 0;        // mean over the buses
    double worstCycleMs = 0;   // the slowest bus's
    double stallMs = -1;       // the GUI thread's longest gap between ticks; -1: no GUI
    double ownMs = -1;         // the most CPU time it spent between two ticks
    size_t readings = 0;
};

// The calling thread's CPU time.
qint64 ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double CpuMicros(const rusage& r) {
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e6 +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec);
}

// Runs `program` to its end with stdout to a file; its output and its CPU time.
std::string RunChild(const std::string& program, const std::vector<std::string>& args,
                     double& cpuUs) {
    char path[] = "/tmp/overview-bench-XXXXXX";
    const int out = mkstemp(path);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    cpuUs = CpuMicros(usage);
    close(out);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    return text.str();
}

Figures FromCounts(const std::vector<size_t>& perBus, double cpuUs, double seconds) {
    Figures f;
    double sum = 0;
    for (const size_t n : perBus) {
        f.readings += n;
        const double cycle = n ? seconds * 1000 * kMeters / double(n) : 0;
        sum += cycle;
        f.worstCycleMs = std::max(f.worstCycleMs, cycle);
    }
    f.cycleMs = sum / double(perBus.size());
    f.cpuPercent = cpuUs / (seconds * 1e6) * 100;
    f.cpuPerReading = f.readings ? cpuUs / double(f.readings) : 0;
    return f;
}

Figures Ref(const std::vector<std::string>& ports, int seconds) {
    std::vector<std::string> args;
    for (const std::string& p : ports)
        args.insert(args.end(), {"--port", p});
    args.insert(args.end(),
                {"--baud", "9600", "--address", "1-32", "--seconds", std::to_string(int(seconds))});
    double cpuUs = 0;
    const std::string out = RunChild(VANTORI_MODBUS_REF_PATH, args, cpuUs);
    std::vector<size_t> perBus;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" ok=");
        if (line.rfind("port=", 0) == 0 && at != std::string::npos)
            perBus.push_back(size_t(std::atol(line.c_str() + at + 4)));
    }
    if (perBus.size() != ports.size()) {
        std::fprintf(stderr, "overview_bench: modbus_ref said:\n%s\n", out.c_str());
        std::exit(1);
    }
    return FromCounts(perBus, cpuUs, seconds);
}

Figures Cli(const std::vector<std::string>& ports, int seconds) {
    std::vector<std::string> args{"monitor"};
    for (const std::string& p : ports)
        args.insert(args.end(),
                    {"--bus", p, "--mode", "modbus", "--addresses", "01-20", "--baud", "9600"});
    args.insert(args.end(),
                {"--interval", "0", "--seconds", std::to_string(int(seconds)), "--json"});
    double cpuUs = 0;
    const std::string out = RunChild(VANTORI_CLI_PATH, args, cpuUs);
    std::map<std::string, size_t> count;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("\"port\": \"");
        if (at == std::string::npos)
            continue;
        const size_t end = line.find('"', at + 9);
        ++count[line.substr(at + 9, end - at - 9)];
    }
    std::vector<size_t> perBus;
    for (const std::string& p : ports)
        perBus.push_back(count[p]);
    return FromCounts(perBus, cpuUs, seconds);
}

Figures Overview(const std::vector<std::string>& ports, int seconds) {
    overview::OverviewLink link;
    link.mainName = [] { return QStringLiteral("/dev/none"); };
    link.mainOpen = [] { return false; };
    link.mainLine = [] { return std::pair<int32_t, vantori::Parity>{9600, vantori::Parity::None}; };
    link.mainMode = [] { return vantori::InterfaceMode::MODE_MODBUS; };
    link.searchFinds = [] { return std::vector<uint8_t>(); };
    link.profile = []() -> const vantori::MeterProfile& { return vantori::GenericProfile(); };
    overview::OverviewModel model(link);
    std::vector<uint8_t> addresses;
    for (int a = 1; a <= kMeters; ++a)
        addresses.push_back(uint8_t(a));
    for (const std::string& p : ports) {
        const QString refused = model.Add(QString::fromStdString(p), {9600, vantori::Parity::None},
                                          vantori::InterfaceMode::MODE_MODBUS, addresses);
        if (!refused.isEmpty()) {
            std::fprintf(stderr, "overview_bench: %s\n", qPrintable(refused));
            std::exit(1);
        }
    }
    model.SetInterval(0);
    overview::OverviewWindow window(model);
    window.show();
    QApplication::processEvents();

    // The GUI thread's ticks: a stall is a gap between two of them beyond the period.
    constexpr int kTickMs = 2;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0, longestOwnNs = 0, cpuAtTick = ThreadCpuNs();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        // What of the gap the thread spent working, and not waiting for the system to run it.
        const qint64 cpu = ThreadCpuNs();
        longestOwnNs = std::max(longestOwnNs, cpu - cpuAtTick);
        cpuAtTick = cpu;
        sinceTick.restart();
    });

    auto* app = static_cast<TimedApplication*>(QCoreApplication::instance());
    app->longestNs = 0;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = Clock::now();
    model.Start();
    sinceTick.start();
    tick.start(kTickMs);
    QTimer::singleShot(seconds * 1000, [&] {
        tick.stop();
        model.Stop();
        QApplication::quit();
    });
    QApplication::exec();
    const double ran = std::chrono::duration<double>(Clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::map<QString, size_t> count;
    for (const overview::Meter& m : model.Meters())
        count[m.port] += m.polls;
    std::vector<size_t> perBus;
    for (const std::string& p : ports)
        perBus.push_back(count[QString::fromStdString(p)]);
    Figures f = FromCounts(perBus, CpuMicros(after) - CpuMicros(before), ran);
    f.stallMs = std::max(0.0, double(longestGapNs) / 1e6 - kTickMs);
    f.ownMs = double(longestOwnNs) / 1e6;
    std::fprintf(stderr, "  the GUI thread's longest event: %.1f ms, %s\n",
                 double(app->longestNs) / 1e6, qPrintable(app->longest));
    model.Clear();
    return f;
}

struct Spread {
    double median, low, high;
};

Spread Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

std::string Text(const Spread& s, const char* format) {
    char a[32], b[32], c[32], out[128];
    std::snprintf(a, sizeof a, format, s.median);
    std::snprintf(b, sizeof b, format, s.low);
    std::snprintf(c, sizeof c, format, s.high);
    std::snprintf(out, sizeof out, "%s (%s-%s)", a, b, c);
    return out;
}

template <typename Field>
Spread Take(const std::vector<Figures>& rounds, Field field) {
    std::vector<double> v;
    for (const Figures& f : rounds)
        v.push_back(field(f));
    return Of(v);
}

void Row(const char* name, const std::vector<Figures>& rounds) {
    std::printf(
        "| %s | %s %% | %s us | %s ms (slowest bus %s ms) | %s | %s |\n", name,
        Text(Take(rounds, [](const Figures& f) { return f.cpuPercent; }), "%.1f").c_str(),
        Text(Take(rounds, [](const Figures& f) { return f.cpuPerReading; }), "%.0f").c_str(),
        Text(Take(rounds, [](const Figures& f) { return f.cycleMs; }), "%.0f").c_str(),
        Text(Take(rounds, [](const Figures& f) { return f.worstCycleMs; }), "%.0f").c_str(),
        rounds.front().stallMs < 0
            ? "-"
            : (Text(Take(rounds, [](const Figures& f) { return f.stallMs; }), "%.1f") + " ms")
                  .c_str(),
        rounds.front().ownMs < 0
            ? "-"
            : (Text(Take(rounds, [](const Figures& f) { return f.ownMs; }), "%.1f") + " ms")
                  .c_str());
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 20;  // whole seconds, as the cli takes them
    int rounds = 3;
    bool onlyOverview = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--only") == 0)
            onlyOverview = std::strcmp(argv[i + 1], "overview") == 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    std::vector<std::unique_ptr<vantori::test::SimProcess>> sims;
    std::vector<std::string> ports;
    for (int i = 0; i < kBuses; ++i) {
        sims.push_back(std::make_unique<vantori::test::SimProcess>(
            std::vector<std::string>{"--protocol", "modbus", "--address", "1-32"}));
        if (sims.back()->Path().empty()) {
            std::fprintf(stderr, "overview_bench: vantori-sim did not start\n");
            return 1;
        }
        ports.push_back(sims.back()->Path());
    }
    const bool haveRef = std::strlen(VANTORI_MODBUS_REF_PATH) > 0;
    std::vector<Figures> ref, cli, window;
    if (onlyOverview) {
        for (int r = 0; r < rounds; ++r) {
            const Figures f = Overview(ports, seconds);
            std::printf(
                "overview: %.1f %% of a core, %.0f us a reading, cycle %.0f ms, the GUI "
                "thread's longest stall %.1f ms (its own CPU time between two ticks at most %.1f "
                "ms)\n",
                f.cpuPercent, f.cpuPerReading, f.cycleMs, f.stallMs, f.ownMs);
        }
        return 0;
    }
    for (int r = 0; r < rounds; ++r) {
        if (haveRef)
            ref.push_back(Ref(ports, seconds));
        cli.push_back(Cli(ports, seconds));
        window.push_back(Overview(ports, seconds));
        std::fprintf(stderr, "round %d: ref %.0f ms, cli %.0f ms, overview %.0f ms\n", r + 1,
                     haveRef ? ref.back().cycleMs : 0.0, cli.back().cycleMs, window.back().cycleMs);
    }
    std::printf(
        "8 buses x 32 meters at 9600 baud, %d s a case, %d rounds, median (min-max)\n"
        "| | CPU of a core | CPU per reading | cycle per bus | GUI thread's longest stall | "
        "its own CPU time between two ticks, at most |\n"
        "|---|---|---|---|---|---|\n",
        seconds, rounds);
    if (haveRef)
        Row("libmodbus loops (modbus_ref)", ref);
    Row("vantori-cli monitor", cli);
    Row("the window's overview", window);
    const double cycleRatio = Take(window, [](const Figures& f) { return f.cycleMs; }).median /
                              Take(cli, [](const Figures& f) { return f.cycleMs; }).median;
    const double cpuRatio = Take(window, [](const Figures& f) { return f.cpuPerReading; }).median /
                            Take(cli, [](const Figures& f) { return f.cpuPerReading; }).median;
    const double stall = Take(window, [](const Figures& f) { return f.stallMs; }).high;
    const double own = Take(window, [](const Figures& f) { return f.ownMs; }).high;
    std::printf(
        "overview against the cli monitor: cycle %.2f x (target <= 1.1: %s), CPU per "
        "reading %.2f x (target <= 3: %s), the GUI thread's longest stall in any round %.1f ms "
        "(target <= 16 ms: %s; its own CPU time between two ticks at most %.1f ms)\n",
        cycleRatio, cycleRatio <= 1.1 ? "met" : "MISSED", cpuRatio,
        cpuRatio <= 3 ? "met" : "MISSED", stall, stall <= 16 ? "met" : "MISSED", own);
    return 0;
}
