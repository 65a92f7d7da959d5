// A serial port opened raw through the POSIX terminal interface: real adapters and
// pseudo-terminals alike.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "protocol/LineSettings.h"

namespace vantori::cli {

class TermiosPort {
  public:
    using Clock = std::chrono::steady_clock;

    // Opens `path` with 8 data bits, `parity` and `stopBits` (one and a half is taken as two)
    // at `baud` (one of kLineSpeeds), and drops whatever was waiting in its input. nullptr with
    // `error` set (the system's reason) when it cannot.
    static std::unique_ptr<TermiosPort> Open(const std::string& path, uint32_t baud, Parity parity,
                                             StopBits stopBits, std::string& error);
    ~TermiosPort();
    TermiosPort(const TermiosPort&) = delete;
    TermiosPort& operator=(const TermiosPort&) = delete;

    // Writes every byte and waits until they have left; false on a write error.
    bool WriteAll(std::span<const uint8_t> bytes);

    // Drops whatever arrived and was not read yet.
    void DropInput();

    // Waits until bytes arrive or `deadline` passes and returns what could be read (empty at
    // the deadline). `failed` is set when the port reported an error or a hang-up.
    std::vector<uint8_t> ReadUntil(Clock::time_point deadline, bool& failed);

  private:
    explicit TermiosPort(int fd) : m_fd(fd) {}
    int m_fd;
};

}  // namespace vantori::cli
