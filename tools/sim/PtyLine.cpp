#include "sim/PtyLine.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vantori::sim {
namespace {

// The speed a terminal's settings name, in bits per second; 0 for one we do not know.
uint32_t BaudOf(speed_t speed) {
    static constexpr struct {
        speed_t code;
        uint32_t baud;
    } kSpeeds[] = {{B1200, 1200},     {B2400, 2400},     {B4800, 4800},    {B9600, 9600},
                   {B19200, 19200},   {B38400, 38400},   {B57600, 57600},  {B115200, 115200},
                   {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    for (const auto& s : kSpeeds) {
        if (s.code == speed)
            return s.baud;
    }
    return 0;
}

}  // namespace

SimLine::Wake PtyLine::Wait(std::optional<Clock::duration> timeout) {
    timespec ts{};
    timespec* tsPtr = PollTimeout(timeout, ts);
    pollfd pfd{m_fd, POLLIN, 0};
    const int ready = ppoll(&pfd, 1, tsPtr, &m_waitMask);
    if (ready < 0)
        return errno == EINTR ? Wake::Idle : Wake::Failed;
    if (ready == 0)
        return Wake::Idle;
    if (pfd.revents & POLLIN)
        return Wake::Readable;
    if (pfd.revents & (POLLHUP | POLLERR)) {
        // The caller holds the other side open, so this is unexpected; do not spin on it.
        const timespec pause{0, 10'000'000};
        ppoll(nullptr, 0, &pause, &m_waitMask);
    }
    return Wake::Idle;
}

long PtyLine::Read(uint8_t* buffer, size_t size) {
    for (;;) {
        const ssize_t n = read(m_fd, buffer, size);
        if (n > 0)
            return static_cast<long>(n);
        if (n < 0 && errno == EINTR)
            continue;
        // EIO: no client has the terminal side open; not an end.
        if (n < 0 && errno != EAGAIN && errno != EIO)
            return -1;
        return 0;
    }
}

bool PtyLine::Write(const std::vector<uint8_t>& bytes) {
    const ssize_t n = write(m_fd, bytes.data(), bytes.size());
    return n == static_cast<ssize_t>(bytes.size());
}

std::optional<uint32_t> PtyLine::ClientBaud() const {
    termios t{};
    if (tcgetattr(m_fd, &t) != 0)
        return std::nullopt;
    return BaudOf(cfgetospeed(&t));
}

}  // namespace vantori::sim
