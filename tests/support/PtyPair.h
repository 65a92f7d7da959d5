// A pseudo-terminal pair for tests: the code under test opens the device path, the test
// reads and writes the other end. Raw mode, so bytes pass unchanged.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantori::test {

class PtyPair {
  public:
    PtyPair() {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        m_path = name;
        termios tio{};
        tcgetattr(m_slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(m_slave, TCSANOW, &tio);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        // A process the test starts must not inherit our ends: a copy of the master would keep
        // the line up after CloseMaster.
        fcntl(m_master, F_SETFD, FD_CLOEXEC);
        fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    }
    ~PtyPair() {
        CloseMaster();
        if (m_slave >= 0)
            ::close(m_slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // The device path the code under test opens.
    const std::string& Path() const { return m_path; }

    // Keeps our own handle on the device end closed, so the device is gone once the master
    // is closed (only the code under test then holds it).
    void ReleaseSlave() {
        if (m_slave >= 0)
            ::close(m_slave);
        m_slave = -1;
    }

    // Writes every byte; while the line is full, `pump` lets the reader on the device end run.
    void Write(const std::vector<uint8_t>& bytes, const std::function<void()>& pump = {}) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else {
                if (pump)
                    pump();
                pollfd p{m_master, POLLOUT, 0};
                ::poll(&p, 1, pump ? 5 : 100);
            }
        }
    }
    void Write(const std::string& text) { Write(std::vector<uint8_t>(text.begin(), text.end())); }

    // Reads what the code under test wrote, waiting up to `timeout` for `count` bytes.
    std::vector<uint8_t> Read(size_t count, std::chrono::milliseconds timeout,
                              const std::function<void()>& pump = {}) {
        std::vector<uint8_t> out;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
            if (pump)
                pump();
            uint8_t buf[4096];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n > 0) {
                out.insert(out.end(), buf, buf + n);
            } else {
                pollfd p{m_master, POLLIN, 0};
                ::poll(&p, 1, pump ? 5 : 50);
            }
        }
        return out;
    }

    void CloseMaster() {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

  private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

}  // namespace vantori::test
