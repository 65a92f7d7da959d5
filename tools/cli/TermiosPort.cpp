/*
 * Talks to a local serial device through POSIX termios and poll. Open gets the descriptor, has
 * Setup make the line raw at the wanted settings and discards stale input before handing the port
 * over; the destructor closes it. The descriptor is non-blocking, so WriteAll and ReadUntil wait
 * in poll, each call moving whatever part of the data is ready.
 */
#include "cli/TermiosPort.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vantori::cli {
namespace {

speed_t SpeedConstant(uint32_t baud) {
    switch (baud) {
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 921600:
            return B921600;
        default:
            return B0;
    }
}

}  // namespace

std::unique_ptr<TermiosPort> TermiosPort::Open(const std::string& path, uint32_t baud,
                                               Parity parity, StopBits stopBits,
                                               std::string& error) {
    // O_NONBLOCK keeps the open from waiting for a carrier and stays in force for later reads and
    // writes; O_NOCTTY keeps the device from becoming the controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
#ifdef __linux__
        // Serial devices belong to the dialout group: a user outside it is refused.
        if (errno == EACCES) {
            error +=
                " (add your user to the dialout group: sudo usermod -aG dialout $USER, "
                "then log out and in again)";
        }
#endif
        return nullptr;
    }
    // The object owns fd from here: when Setup fails, returning nullptr destroys it and closes the
    // descriptor.
    std::unique_ptr<TermiosPort> line(new TermiosPort(fd));
    if (!line->Setup(baud, parity, stopBits, error))
        return nullptr;
    // Bytes a meter sent before we came (a stream nobody read) are not the reply we wait for.
    tcflush(fd, TCIFLUSH);
    return line;
}

bool TermiosPort::Setup(uint32_t baud, Parity parity, StopBits stopBits, std::string& error) {
    termios tio{};
    if (tcgetattr(m_fd, &tio) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // Comes before the flags below, since it sets 8 data bits and clears PARENB, which would undo
    // a parity set earlier.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // tio began as the device's present settings, so what an earlier user left is cleared before
    // the wanted flags go in.
    tio.c_cflag &= ~(PARENB | PARODD | CSTOPB | CRTSCTS);
    if (parity != Parity::None)
        tio.c_cflag |= PARENB;
    if (parity == Parity::Odd)
        tio.c_cflag |= PARODD;
    if (parity != Parity::None)
        tio.c_iflag |= INPCK;
    if (stopBits != StopBits::One)
        tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, SpeedConstant(baud));
    cfsetospeed(&tio, SpeedConstant(baud));
    if (tcsetattr(m_fd, TCSANOW, &tio) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

TermiosPort::~TermiosPort() {
    close(m_fd);
}

void TermiosPort::DropInput() {
    tcflush(m_fd, TCIFLUSH);
}

bool TermiosPort::WriteAll(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
        // A write may take only part: if 5 of 8 bytes go, the next call offers the last 3.
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The output queue is full: wait up to a second for room, then give up.
        if (n < 0 && errno == EAGAIN) {
            pollfd pfd{m_fd, POLLOUT, 0};
            if (poll(&pfd, 1, 1000) <= 0)
                return false;
            continue;
        }
        return false;
    }
    tcdrain(m_fd);
    return true;
}

std::vector<uint8_t> TermiosPort::ReadUntil(Clock::time_point deadline, bool& failed) {
    std::vector<uint8_t> out;
    for (;;) {
        // Rounded up, so 0.4 ms left waits 1 ms instead of returning before the deadline. A past
        // deadline is held at 0, as poll takes a negative timeout as endless; bytes already queued
        // are still read.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd pfd{m_fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return out;
        if (pfd.revents & POLLIN) {
            uint8_t buf[2048];
            const ssize_t n = read(m_fd, buf, sizeof buf);
            if (n > 0) {
                out.assign(buf, buf + n);
                return out;
            }
        }
        // Checked after the read, so bytes that came with a hang-up are returned first and a later
        // call reports the failure.
        if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            failed = true;
            return out;
        }
    }
}

}  // namespace vantori::cli
