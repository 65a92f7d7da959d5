// The simulator's line on a pseudo-terminal (POSIX): the master side, non-blocking, waited on
// with the stop signals let through only while waiting.
#pragma once

#include <signal.h>

#include "sim/SimLine.h"

namespace vantori::sim {

class PtyLine : public SimLine {
  public:
    // `masterFd` stays the caller's to close; `waitMask` is the signal mask while waiting.
    PtyLine(int masterFd, const sigset_t& waitMask) : m_fd(masterFd), m_waitMask(waitMask) {}

    Wake Wait(std::optional<Clock::duration> timeout) override;
    long Read(uint8_t* buffer, size_t size) override;
    bool Write(const std::vector<uint8_t>& bytes) override;
    // The client's settings of the terminal side, read back through the master side.
    std::optional<uint32_t> ClientBaud() const override;

  private:
    int m_fd;
    sigset_t m_waitMask;
};

}  // namespace vantori::sim
