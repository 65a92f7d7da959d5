// End-to-end throughput of the serial terminal: the real window (offscreen, shown) opens one
// end of a pseudo-terminal through its own button; a forked child feeds the other end, so the
// CPU time of this process is the window's own.
//
//   burst:  10 MiB of 80-byte text lines as fast as the line takes them, shown in hex and in
//           text: MB/s until the RX counter reaches 10 MiB and the last bytes are in the box,
//           the longest gap of a 5 ms timer (how long the event loop was blocked), idle and
//           peak RSS.
//   paced:  92,160 bytes/s (921,600 baud) for 10 s in hex and in text: CPU % of one core.
//   capture / stamps: the same burst with a raw capture to a file running (the file must
//           then hold exactly the bytes sent), or with timestamps at line starts.
//
// Every figure is the median of 3 runs.
// Usage: terminal_bench [--runs N] [--seconds S] [--case NAME] (NAME as in the first column)
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"
#include "dialogkit/FileDialog.h"
#include "dialogkit/MessageBox.h"
#include "keeping/DataKeeper.h"
#include "protocol/HexText.h"

namespace {

using vantori_app::CVantoriDlg;

constexpr size_t kBurstBytes = 10u << 20;
constexpr double kPacedRate = 92160.0;  // bytes per second

struct Pty {
    int master = -1;
    int slave = -1;
    QString path;
    Pty() {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        termios tio{};
        tcgetattr(slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
        // Only the window holds the device end.
        ::close(slave);
        path = QString::fromLatin1(name);
    }
    ~Pty() { ::close(master); }
};

// 78 printable characters and CR LF per line.
std::vector<char> TextLines(size_t total) {
    std::vector<char> data(total);
    for (size_t i = 0; i < total; ++i) {
        const size_t column = i % 80;
        data[i] = column == 78   ? '\r'
                  : column == 79 ? '\n'
                                 : static_cast<char>('!' + (i / 80 + column) % 94);
    }
    return data;
}

bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0)
            return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// A child that writes `data` once Start() is called: as fast as possible (rate 0) or paced in
// 10 ms slices. It is this program started afresh (--feed), not a fork: a forked child shares
// every page of this process, and each page the window then wrote to would be copied and
// charged to the window.
class Feeder {
  public:
    Feeder(int master, size_t bytes, double rate) {
        if (pipe(m_go) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        fcntl(m_go[1], F_SETFD, FD_CLOEXEC);
        const std::string args[] = {"terminal_bench",       "--feed",
                                    std::to_string(master), std::to_string(m_go[0]),
                                    std::to_string(bytes),  std::to_string(rate)};
        char* argv[] = {const_cast<char*>(args[0].c_str()),
                        const_cast<char*>(args[1].c_str()),
                        const_cast<char*>(args[2].c_str()),
                        const_cast<char*>(args[3].c_str()),
                        const_cast<char*>(args[4].c_str()),
                        const_cast<char*>(args[5].c_str()),
                        nullptr};
        if (posix_spawn(&m_pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) {
            std::perror("posix_spawn");
            std::exit(1);
        }
        ::close(m_go[0]);
    }
    ~Feeder() {
        ::close(m_go[1]);
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    void Start() {
        if (::write(m_go[1], "g", 1) != 1)
            std::perror("write");
    }

    // The child's side: waits for Start(), then writes.
    [[noreturn]] static void Run(int master, int go, size_t bytes, double rate) {
        char c = 0;
        if (::read(go, &c, 1) != 1)
            _exit(1);
        Feed(master, TextLines(bytes), rate);
    }

  private:
    [[noreturn]] static void Feed(int master, const std::vector<char>& data, double rate);
    int m_go[2] = {-1, -1};
    pid_t m_pid = -1;
};

void Feeder::Feed(int master, const std::vector<char>& data, double rate) {
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) & ~O_NONBLOCK);
    if (rate <= 0) {
        _exit(WriteAll(master, data.data(), data.size()) ? 0 : 1);
    }
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const auto slice = static_cast<size_t>(rate / 100);
    for (size_t done = 0; done < data.size();) {
        const size_t n = std::min(slice, data.size() - done);
        if (!WriteAll(master, data.data() + done, n))
            _exit(1);
        done += n;
        next.tv_nsec += 10'000'000;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    _exit(0);
}

double StatusMiB(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void ResetPeakRss() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Result {
    double mbPerSecond = 0;
    double maxGapMs = 0;
    double idleRssMiB = 0;
    double peakRssMiB = 0;
    double cpuPercent = 0;
    bool complete = false;
    bool captureExact = true;  // with a capture: the file holds exactly the bytes sent
};

struct Options {
    bool hex = false;
    bool capture = false;
    bool timestamps = false;
};

// Without the line ends at its end (the window adds one once the line has been quiet).
QString Trimmed(QString text) {
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// What the receive box must end with once the last chunk is in.
QString ExpectedTail(const std::vector<char>& data, bool hex) {
    const size_t n = 64;
    const std::span<const uint8_t> tail(
        reinterpret_cast<const uint8_t*>(data.data()) + data.size() - n, n);
    if (hex) {
        const std::string text = vantori::FormatByteList(tail);
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    }
    // The box ends lines with "\n" alone.
    return QString::fromLatin1(reinterpret_cast<const char*>(tail.data()), qsizetype(n))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

Result Run(const std::vector<char>& data, Options options, double rate) {
    const bool hex = options.hex;
    Pty pty;
    Feeder feeder(pty.master, data.size(), rate);
    CVantoriDlg dlg;
    dlg.SetCommandLinePort(pty.path);
    dlg.Create();
    dlg.show();
    if (!hex)  // the hex display box (IDC_HEX_DISPLAY) starts checked
        QTest::mouseClick(&dlg.m_chkHexDisplay, Qt::LeftButton);
    dlg.m_btnOpen.click();
    QApplication::processEvents();
    if (!dlg.m_bPortOpen) {
        std::fprintf(stderr, "the window could not open %s\n", qPrintable(pty.path));
        std::exit(1);
    }

    Result r;
    dlg.SetTimestamps(options.timestamps);
    QTemporaryDir captureDir;
    const QString capturePath = captureDir.filePath(QStringLiteral("capture.bin"));
    if (options.capture) {
        dialogkit::SetFileDialogHook([&](const dialogkit::FileDialogRequest&) {
            return dialogkit::FileDialogAnswer{capturePath, 0};
        });
        dlg.Keeping().StartCapture();
        dialogkit::SetFileDialogHook({});
        if (!dlg.Keeping().Capturing()) {
            std::fprintf(stderr, "the capture to %s did not start\n", qPrintable(capturePath));
            std::exit(1);
        }
    }
    QTest::qWait(200);
    r.idleRssMiB = StatusMiB("VmRSS:");
    ResetPeakRss();

    // A stamp starts every line: the tail is checked without it.
    const QString tail = Trimmed(ExpectedTail(data, hex)).right(options.timestamps ? 40 : 1 << 20);
    QElapsedTimer wall;
    QElapsedTimer sinceTick;
    QTimer gauge;
    gauge.setTimerType(Qt::PreciseTimer);
    QObject::connect(&gauge, &QTimer::timeout, [&] {
        r.maxGapMs = std::max(r.maxGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.start();
        // Only the end of the box: a copy of all of it would be charged to the window.
        const qsizetype length = dlg.m_editReceive.length();
        if (dlg.m_nRxBytes >= data.size() &&
            Trimmed(dlg.m_editReceive.textRange(length - 4 * tail.size(), length)).endsWith(tail))
            r.complete = true;
    });
    const double cpu0 = CpuSeconds();
    wall.start();
    sinceTick.start();
    // Paced, the 5 ms gauge would wake the process 200 times a second: CPU time it would add
    // is not the window's, so only the completion check runs, slowly.
    gauge.start(rate > 0 ? 100 : 5);
    feeder.Start();
    const int limitMs = rate > 0 ? int(double(data.size()) / rate * 1000) + 10000 : 120000;
    while (!r.complete && wall.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The capture is complete once it is stopped and flushed: that time counts too.
    if (options.capture)
        dlg.Keeping().StopCapture();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = CpuSeconds() - cpu0;
    gauge.stop();

    r.peakRssMiB = StatusMiB("VmHWM:");
    r.mbPerSecond = double(dlg.m_nRxBytes) / seconds / 1e6;
    r.cpuPercent = 100.0 * cpu / seconds;
    if (options.capture) {
        QFile file(capturePath);
        r.captureExact = file.open(QIODevice::ReadOnly) &&
                         file.readAll() == QByteArray(data.data(), qsizetype(data.size()));
    }
    dlg.m_btnOpen.click();
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 6 && std::strcmp(argv[1], "--feed") == 0) {
        Feeder::Run(std::atoi(argv[2]), std::atoi(argv[3]), std::strtoull(argv[4], nullptr, 10),
                    std::atof(argv[5]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vantori_app::CVantoriApp::SetUpApplication();
    // The user's stored choices (timestamps, sent data shown) must not change the figures.
    QTemporaryDir settingsDir;
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settingsDir.path());
    int boxes = 0;
    dialogkit::SetMessageBoxHook([&](const dialogkit::MessageBoxRequest& request) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(request.text));
        ++boxes;
        return int(dialogkit::kIdOk);
    });

    int runs = 3;
    double pacedSeconds = 10;
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at > 0 && at + 1 < args.size())
        runs = std::max(1, args.at(at + 1).toInt());
    if (const qsizetype at = args.indexOf(QStringLiteral("--seconds"));
        at > 0 && at + 1 < args.size())
        pacedSeconds = std::max(1.0, args.at(at + 1).toDouble());

    const std::vector<char> burst = TextLines(kBurstBytes);
    const std::vector<char> paced = TextLines(size_t(kPacedRate * pacedSeconds));

    std::printf(
        "terminal_bench: median of %d runs, 10 MiB burst of 80-byte lines; "
        "%.0f bytes/s for %.0f s\n\n",
        runs, kPacedRate, pacedSeconds);
    std::printf("%-20s %10s %12s %10s %10s %12s %8s\n", "case", "MB/s", "max gap ms", "idle MiB",
                "peak MiB", "CPU % core", "done");
    struct Case {
        const char* name;
        const std::vector<char>* data;
        Options options;
        double rate;
    };
    const Case cases[] = {{"burst hex", &burst, {true, false, false}, 0},
                          {"burst text", &burst, {false, false, false}, 0},
                          {"burst hex capture", &burst, {true, true, false}, 0},
                          {"burst text capture", &burst, {false, true, false}, 0},
                          {"burst hex stamps", &burst, {true, false, true}, 0},
                          {"burst text stamps", &burst, {false, false, true}, 0},
                          {"paced hex", &paced, {true, false, false}, kPacedRate},
                          {"paced text", &paced, {false, false, false}, kPacedRate}};
    bool allComplete = true;
    const qsizetype only = args.indexOf(QStringLiteral("--case"));
    for (const Case& c : cases) {
        if (only > 0 && only + 1 < args.size() && args.at(only + 1) != QLatin1String(c.name))
            continue;
        std::vector<double> mb, gap, idle, peak, cpu;
        bool complete = true;
        for (int i = 0; i < runs; ++i) {
            const Result r = Run(*c.data, c.options, c.rate);
            mb.push_back(r.mbPerSecond);
            gap.push_back(r.maxGapMs);
            idle.push_back(r.idleRssMiB);
            peak.push_back(r.peakRssMiB);
            cpu.push_back(r.cpuPercent);
            complete = complete && r.complete && r.captureExact;
            if (!r.captureExact)
                std::fprintf(stderr, "%s: the capture file differs from the bytes sent\n", c.name);
        }
        allComplete = allComplete && complete;
        // Paced, the gap gauge does not run (see Run) and the line sets the rate.
        const QByteArray gapText = c.rate > 0 ? "-" : QByteArray::number(Median(gap), 'f', 1);
        const QByteArray mbText = c.rate > 0 ? "-" : QByteArray::number(Median(mb), 'f', 1);
        std::printf("%-20s %10s %12s %10.1f %10.1f %12.1f %8s\n", c.name, mbText.constData(),
                    gapText.constData(), Median(idle), Median(peak), Median(cpu),
                    complete ? "yes" : "NO");
        std::fflush(stdout);
    }
    std::printf(
        "\ntargets: burst hex >= 20 MB/s, burst text >= 30 MB/s, max gap <= 50 ms, "
        "peak - idle <= 50 MB (hex burst), paced <= 3 %% of a core;\n"
        "capture and stamps: within 10 %% of the same burst without, capture file exact\n");
    return allComplete && boxes == 0 ? 0 : 1;
}
