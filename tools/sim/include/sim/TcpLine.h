// The simulator's line as a TCP server on 127.0.0.1: raw bytes, one client at a time (the
// next waits until the one before leaves), as a serial device server in raw mode.
#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

#include <memory>
#include <string>

#include "common/Socket.h"
#include "sim/SimLine.h"

namespace vantori::sim {

class TcpLine : public SimLine {
  public:
    // Listens on 127.0.0.1:`port` (0: a free port). nullptr with `error` set when it cannot.
    static std::unique_ptr<TcpLine> Listen(uint16_t port, std::string& error);
    ~TcpLine() override;
    TcpLine(const TcpLine&) = delete;
    TcpLine& operator=(const TcpLine&) = delete;

    uint16_t Port() const { return m_port; }
#ifndef _WIN32
    // The signal mask while waiting (the stop signals let through), as for the terminal.
    void SetWaitMask(const sigset_t& mask) {
        m_waitMask = mask;
    }
#endif

    Wake Wait(std::optional<Clock::duration> timeout) override;
    long Read(uint8_t* buffer, size_t size) override;
    bool Write(const std::vector<uint8_t>& bytes) override;
    std::optional<uint32_t> ClientBaud() const override {
        return std::nullopt;
    }

  private:
    TcpLine(tools::SocketHandle listener, uint16_t port) : m_listener(listener), m_port(port) {}
    void DropClient();

    tools::SocketHandle m_listener;
    tools::SocketHandle m_client = tools::kNoSocket;
    uint16_t m_port;
#ifndef _WIN32
    sigset_t m_waitMask{};
#endif
};

}  // namespace vantori::sim
