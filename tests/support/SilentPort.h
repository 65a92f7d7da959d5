// A loopback port that never answers a connection: it listens with no room in its accept
// queue, and one connection of our own (never accepted) fills it, so the kernel drops every
// further SYN. A client then waits until its own timeout.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace vantori::test {

class SilentPort {
  public:
    SilentPort() {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listener, 0);
        socklen_t len = sizeof addr;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        connect(m_filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    ~SilentPort() {
        close(m_filler);
        close(m_listener);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    uint16_t Port() const { return m_port; }

  private:
    int m_listener = -1;
    int m_filler = -1;
    uint16_t m_port = 0;
};

}  // namespace vantori::test
