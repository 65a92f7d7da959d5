// A serial port opened raw through the POSIX terminal interface: real adapters and
// pseudo-terminals alike.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/LinePort.h"
#include "protocol/LineSettings.h"

namespace vantori::cli {

class TermiosPort : public LinePort {
  public:
    // Opens `path` with 8 data bits, `parity` and `stopBits` (one and a half is taken as two)
    // at `baud` (one of kLineSpeeds), and drops whatever was waiting in its input. nullptr with
    // `error` set (the system's reason) when it cannot.
    static std::unique_ptr<TermiosPort> Open(const std::string& path, uint32_t baud, Parity parity,
                                             StopBits stopBits, std::string& error);
    ~TermiosPort() override;
    TermiosPort(const TermiosPort&) = delete;
    TermiosPort& operator=(const TermiosPort&) = delete;

    bool WriteAll(std::span<const uint8_t> bytes) override;
    void DropInput() override;
    std::vector<uint8_t> ReadUntil(Clock::time_point deadline, bool& failed) override;
    bool Setup(uint32_t baud, Parity parity, StopBits stopBits, std::string& error) override;

  private:
    explicit TermiosPort(int fd) : m_fd(fd) {}
    int m_fd;
};

}  // namespace vantori::cli
