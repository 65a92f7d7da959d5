// Network ports behind ser2net on loopback, against the baselines they are judged by:
//
//   burst:      10 MiB written into a pseudo-terminal as fast as it takes them, bridged by
//               ser2net to raw TCP; read by the window's port adapter (SerialLine with a
//               tcp:// name, on its event loop) and by a plain blocking socket reader on the
//               same ser2net port. MB/s of each and the ratio.
//   flood:      a server on loopback sends as fast as it can for 3 s to the port adapter
//               (tcp://), whose reader stays busy 5 ms after each read, as the window is
//               while it shows what came: MB/s read and how far the peak resident size grew.
//   round trip: get-info (rs232) to vantori-sim, answered and read whole, straight on its
//               pseudo-terminal and through ser2net raw TCP (the cli's ports): median and the
//               difference.
//
// Every figure is the median of --runs runs (default 3; round trips: 200 per run).
// Usage: net_bench [--runs N]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cli/LinePort.h"
#include "serial/SerialLine.h"
#include "support/Process.h"
#include "support/Ser2Net.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kBurstBytes = 10u << 20;
constexpr int kRoundTrips = 200;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A child that writes the burst into the pty's master end and ends.
pid_t StartWriter(int master) {
    const pid_t pid = fork();
    if (pid == 0) {
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) & ~O_NONBLOCK);
        std::vector<char> data(64 * 1024);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>('!' + i % 94);
        size_t done = 0;
        while (done < kBurstBytes) {
            const ssize_t n = write(master, data.data(), std::min(data.size(), kBurstBytes - done));
            if (n <= 0)
                _exit(1);
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    return pid;
}

void Settle() {
    // ser2net opens and releases the device asynchronously around each connection.
    QTest::qWait(300);
}

double PlainSocketBurst(uint16_t port, int master) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::perror("connect");
        std::exit(1);
    }
    Settle();
    const auto start = Clock::now();
    const pid_t writer = StartWriter(master);
    size_t got = 0;
    std::vector<char> buf(64 * 1024);
    while (got < kBurstBytes) {
        const ssize_t n = recv(fd, buf.data(), buf.size(), 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close(fd);
    waitpid(writer, nullptr, 0);
    Settle();
    return got == kBurstBytes ? kBurstBytes / seconds / 1e6 : 0;
}

double SerialLineBurst(const QString& name, int master) {
    vantori::SerialLine line;
    bool opened = false;
    QObject::connect(
        &line, &vantori::SerialLine::OpenFinished,
        [&](const QString&, const vantori::SerialLine::OpenResult& r) { opened = r.Ok(); });
    size_t got = 0;
    // Read as the window reads: everything there is, on each notification.
    QObject::connect(&line, &vantori::SerialLine::Notify, [&](quint32, quint32) {
        char buf[2047];
        qint64 n;
        while ((n = line.Read(buf, sizeof buf)) > 0)
            got += static_cast<size_t>(n);
    });
    line.Open(name);
    if (!QTest::qWaitFor([&] { return opened; }, 5000)) {
        std::fprintf(stderr, "net_bench: %s did not open\n", qPrintable(name));
        std::exit(1);
    }
    Settle();
    const auto start = Clock::now();
    const pid_t writer = StartWriter(master);
    (void)QTest::qWaitFor([&] { return got >= kBurstBytes; }, 60000);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    line.Close();
    waitpid(writer, nullptr, 0);
    Settle();
    return got == kBurstBytes ? kBurstBytes / seconds / 1e6 : 0;
}

// Peak resident size of this process so far, in KiB.
long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A server that floods its one client for `seconds` and then closes; MB/s read by the adapter,
// and the growth of the peak resident size in KiB.
std::pair<double, long> Flood(double seconds) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::perror("net_bench: flood server");
        std::exit(1);
    }
    std::thread server([listener, seconds] {
        const int fd = accept(listener, nullptr, nullptr);
        std::vector<char> data(64 * 1024, '\x5A');
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (fd >= 0 && Clock::now() < end) {
            if (send(fd, data.data(), data.size(), MSG_NOSIGNAL) <= 0)
                break;
        }
        close(fd);
    });
    const long before = PeakRssKb();
    vantori::SerialLine line;
    size_t got = 0;
    bool ended = false;
    QObject::connect(&line, &vantori::SerialLine::Notify, [&](quint32, quint32) {
        char buf[2047];
        qint64 n;
        while ((n = line.Read(buf, sizeof buf)) > 0)
            got += static_cast<size_t>(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    QObject::connect(&line, &vantori::SerialLine::PortLost, [&] { ended = true; });
    const auto start = Clock::now();
    line.Open(QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(addr.sin_port)));
    (void)QTest::qWaitFor([&] { return ended; }, int(seconds * 1000) + 30000);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    server.join();
    close(listener);
    return {got / took / 1e6, PeakRssKb() - before};
}

// Median get-info round trip in milliseconds over `name`.
double RoundTripMs(const std::string& name) {
    std::string error;
    auto line = vantori::cli::OpenLinePort(name, 115200, vantori::Parity::None,
                                           vantori::StopBits::One, error);
    if (!line) {
        std::fprintf(stderr, "net_bench: %s: %s\n", name.c_str(), error.c_str());
        std::exit(1);
    }
    const std::vector<uint8_t> getInfo{0xAA, 0x55, 0x02, 0xF4, 0x00, 0xF6};
    std::vector<double> ms;
    for (int i = 0; i < kRoundTrips; ++i) {
        const auto start = Clock::now();
        line->WriteAll(getInfo);
        size_t got = 0;
        bool failed = false;
        while (got < 14 && !failed) {
            got += line->ReadUntil(start + std::chrono::seconds(1), failed).size();
            if (Clock::now() > start + std::chrono::seconds(1))
                break;
        }
        if (got != 14) {
            std::fprintf(stderr, "net_bench: %s: reply of %zu bytes\n", name.c_str(), got);
            std::exit(1);
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Median(ms);
}

// The same through the window's port adapter, on its event loop.
double AdapterRoundTripMs(const QString& name) {
    vantori::SerialLine line;
    bool opened = false;
    QObject::connect(
        &line, &vantori::SerialLine::OpenFinished,
        [&](const QString&, const vantori::SerialLine::OpenResult& r) { opened = r.Ok(); });
    line.Open(name);
    if (!QTest::qWaitFor([&] { return opened; }, 5000)) {
        std::fprintf(stderr, "net_bench: %s did not open\n", qPrintable(name));
        std::exit(1);
    }
    line.Setup(115200, 8, vantori::Parity::None, vantori::StopBits::One);
    QTest::qWait(100);
    const char getInfo[] = {'\xAA', '\x55', '\x02', '\xF4', '\x00', '\xF6'};
    std::vector<double> ms;
    for (int i = 0; i < kRoundTrips; ++i) {
        QEventLoop loop;
        size_t got = 0;
        auto c = QObject::connect(&line, &vantori::SerialLine::Notify, [&](quint32, quint32) {
            char buf[64];
            qint64 n;
            while ((n = line.Read(buf, sizeof buf)) > 0)
                got += static_cast<size_t>(n);
            if (got >= 14)
                loop.quit();
        });
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        const auto start = Clock::now();
        line.Write(getInfo, sizeof getInfo);
        loop.exec();
        QObject::disconnect(c);
        if (got != 14) {
            std::fprintf(stderr, "net_bench: %s: reply of %zu bytes\n", qPrintable(name), got);
            std::exit(1);
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Median(ms);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (vantori::test::Ser2Net::Program().empty()) {
        std::fprintf(stderr, "net_bench: ser2net is not installed\n");
        return 1;
    }

    // The flood first: the peak resident size only grows, and nothing before it has raised it.
    {
        std::vector<double> rates;
        long grew = 0;
        for (int r = 0; r < runs; ++r) {
            const auto [rate, kb] = Flood(3.0);
            rates.push_back(rate);
            grew = std::max(grew, kb);
        }
        std::printf(
            "flood 3 s on tcp:// (reader busy 5 ms per read): %.1f MB/s read, peak "
            "resident size grew %ld KiB\n",
            Median(rates), grew);
    }

    // The burst: the same pty and ser2net port for both readers, taking turns.
    int master = -1, slave = -1;
    char name[256] = {};
    openpty(&master, &slave, name, nullptr, nullptr);
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    {
        vantori::test::Ser2Net server(name);
        if (!server.Error().empty()) {
            std::fprintf(stderr, "net_bench: %s\n", server.Error().c_str());
            return 1;
        }
        std::vector<double> plain, adapter;
        // Taking turns in both orders, so neither reader always meets a fresh server.
        for (int r = 0; r < runs; ++r) {
            if (r % 2)
                adapter.push_back(
                    SerialLineBurst(QString::fromStdString(server.RawName()), master));
            plain.push_back(PlainSocketBurst(server.RawPort(), master));
            if (r % 2 == 0)
                adapter.push_back(
                    SerialLineBurst(QString::fromStdString(server.RawName()), master));
        }
        const double p = Median(plain), a = Median(adapter);
        std::printf(
            "burst 10 MiB via ser2net raw: plain socket %.1f MB/s, SerialLine %.1f MB/s "
            "(%.0f %%)\n",
            p, a, p > 0 ? 100 * a / p : 0);
    }
    close(master);
    close(slave);

    // The round trip: the simulator on its pty, alone and behind ser2net.
    vantori::test::SimProcess sim{{"--protocol", "auto", "--baud", "115200"}};
    if (sim.Path().empty()) {
        std::fprintf(stderr, "net_bench: vantori-sim did not start\n");
        return 1;
    }
    std::vector<double> direct, bridged, quick, quickTelnet, adapterDefault, adapterQuick;
    for (int r = 0; r < runs; ++r) {
        direct.push_back(RoundTripMs(sim.Path()));
        for (const bool chardelay : {true, false}) {
            vantori::test::Ser2Net server(sim.Path(), 115200, chardelay);
            if (!server.Error().empty()) {
                std::fprintf(stderr, "net_bench: %s\n", server.Error().c_str());
                return 1;
            }
            (chardelay ? bridged : quick).push_back(RoundTripMs(server.RawName()));
            Settle();
            (chardelay ? adapterDefault : adapterQuick)
                .push_back(AdapterRoundTripMs(QString::fromStdString(server.TelnetName())));
            if (!chardelay) {
                Settle();
                quickTelnet.push_back(RoundTripMs(server.TelnetName()));
            }
            Settle();
        }
    }
    const double d = Median(direct);
    std::printf(
        "get-info round trip at 115200: pty %.3f ms; via ser2net raw %.3f ms (+%.3f ms) with its "
        "default chardelay, %.3f ms (+%.3f ms) with chardelay: false, nodelay; rfc2217 %.3f ms "
        "(+%.3f ms)\n",
        d, Median(bridged), Median(bridged) - d, Median(quick), Median(quick) - d,
        Median(quickTelnet), Median(quickTelnet) - d);
    std::printf(
        "get-info round trip through SerialLine (rfc2217): %.3f ms (+%.3f ms) with the "
        "default chardelay, %.3f ms (+%.3f ms) with chardelay: false, nodelay\n",
        Median(adapterDefault), Median(adapterDefault) - d, Median(adapterQuick),
        Median(adapterQuick) - d);
    return 0;
}
