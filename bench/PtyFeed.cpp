// pty_feed: a pseudo-terminal that feeds a terminal program the same lines every time.
//
//   pty_feed paced [--rate BYTES_PER_S] [--seconds S]
//   pty_feed burst [--bytes N]
//
// Opens a raw pty pair and prints the slave's path on the first line of stdout. Then waits
// for a line "go" on stdin and feeds the master:
//   paced  writes rate/100 bytes every 10 ms on an absolute clock (the remainder is carried,
//          so the mean rate is exact) for the given seconds;
//   burst  writes all bytes as fast as the line takes them and waits until the reader has
//          taken them too (the slave's input queue, read through a slave fd held open here,
//          is empty).
// and prints "done SECONDS BYTES" (wall time from "go" to the end). The pair stays open until
// stdin reaches end of file or a line "quit", so the program under test sees no hang-up while
// its CPU time is read. Whatever the program writes to the port is read and dropped.
//
// The bytes are 80-byte lines, 78 printable characters and CR LF: byte i is
// '!' + ((i / 80 + i % 80) % 94), the same text lines as terminal_bench.

#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <poll.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

char LineByte(size_t i) {
    const size_t column = i % 80;
    if (column == 78)
        return '\r';
    if (column == 79)
        return '\n';
    return static_cast<char>('!' + (i / 80 + column) % 94);
}

// Writes bytes [from, from + count) of the line pattern; blocks while the line is full.
bool WriteRange(int fd, size_t from, size_t count) {
    static std::vector<char> buffer;
    buffer.resize(count);
    for (size_t k = 0; k < count; ++k)
        buffer[k] = LineByte(from + k);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = write(fd, buffer.data() + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 10);
                continue;
            }
            std::perror("pty_feed: write");
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

int Queued(int slave) {
    int queued = 0;
    if (ioctl(slave, FIONREAD, &queued) != 0)
        return -1;
    return queued;
}

int Usage() {
    std::cerr << "usage: pty_feed paced [--rate BYTES_PER_S] [--seconds S]\n"
                 "       pty_feed burst [--bytes N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    const std::string mode = argv[1];
    if (mode != "paced" && mode != "burst")
        return Usage();
    double rate = 92160;
    double seconds = 20;
    size_t total = 10u << 20;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rate")
            rate = std::atof(argv[i + 1]);
        else if (option == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (option == "--bytes")
            total = std::strtoull(argv[i + 1], nullptr, 10);
        else
            return Usage();
    }
    if ((argc - 2) % 2 != 0 || rate <= 0 || seconds <= 0 || total == 0)
        return Usage();

    int master = -1;
    int slave = -1;
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B921600);
    cfsetospeed(&raw, B921600);
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        std::perror("pty_feed: openpty");
        return 1;
    }
    std::cout << name << std::endl;

    // Drop whatever the program sends, so its writes or an echo never fill the master's side.
    std::atomic<bool> stop{false};
    std::thread drain([&] {
        char sink[4096];
        while (!stop) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
                if (read(master, sink, sizeof sink) < 0 && errno != EAGAIN && errno != EINTR)
                    break;
            }
        }
    });

    std::string line;
    while (std::getline(std::cin, line) && line != "go") {
    }
    if (line != "go") {
        stop = true;
        drain.join();
        return 1;
    }

    const auto start = Clock::now();
    size_t written = 0;
    bool ok = true;
    if (mode == "paced") {
        const auto slice = std::chrono::milliseconds(10);
        const auto slices = static_cast<long>(seconds * 100 + 0.5);
        for (long k = 1; k <= slices && ok; ++k) {
            const auto due = static_cast<size_t>(rate * static_cast<double>(k) / 100.0);
            ok = WriteRange(master, written, due - written);
            written = due;
            std::this_thread::sleep_until(start + k * slice);
        }
    } else {
        const size_t chunk = 64 * 1024;
        while (written < total && ok) {
            const size_t count = std::min(chunk, total - written);
            ok = WriteRange(master, written, count);
            written += count;
        }
        // Written is not read yet: wait until the slave's queue stays empty for a moment
        // (a byte can still be on its way from the master into that queue).
        int empty = 0;
        while (ok && empty < 3) {
            const int queued = Queued(slave);
            if (queued < 0) {
                std::perror("pty_feed: FIONREAD");
                ok = false;
            }
            empty = queued == 0 ? empty + 1 : 0;
            std::this_thread::sleep_for(std::chrono::microseconds(empty ? 200 : 500));
        }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (ok)
        std::cout << "done " << elapsed << ' ' << written << std::endl;
    else
        std::cout << "failed " << elapsed << ' ' << written << std::endl;

    while (std::getline(std::cin, line) && line != "quit") {
    }
    stop = true;
    drain.join();
    close(slave);
    close(master);
    return ok ? 0 : 1;
}
