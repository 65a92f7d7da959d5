// A late writer for the tests that give a named pipe where a file is read: a reader that waits
// for a writer is caught, never hung for good.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace vantori::test {

// Opens the named pipe at `path` for writing once `delay` has passed, and only if a reader
// holds it open then (a writer that waited for a reader would hang a test that has none):
// writes a few bytes and closes it.
class LateFifoWriter {
  public:
    LateFifoWriter(const std::string& path, std::chrono::milliseconds delay)
        : m_path(path), m_thread([this, delay] { Run(delay); }) {}
    ~LateFifoWriter() {
        m_stop = true;
        m_thread.join();
    }
    // Whether the writer found a reader and wrote.
    bool Wrote() const { return m_wrote; }

  private:
    void Run(std::chrono::milliseconds delay) {
        const auto until = std::chrono::steady_clock::now() + delay;
        while (!m_stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (m_stop)
            return;
        const int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;  // nobody reads: the window never opened it
        m_wrote = write(fd, "late", 4) == 4;
        close(fd);
    }

    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_wrote{false};
    std::thread m_thread;
};

}  // namespace vantori::test
