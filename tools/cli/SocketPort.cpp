#include "cli/SocketPort.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vantori::cli {
namespace {

int WaitMs(LinePort::Clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - LinePort::Clock::now());
    return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

// A non-blocking connection to one address, finished within `deadline`; the socket, or -1
// with `error` set.
int ConnectOne(const addrinfo* ai, LinePort::Clock::time_point deadline, std::string& error) {
    const int fd =
        socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    if (connect(fd, ai->ai_addr, ai->ai_addrlen) != 0 && errno != EINPROGRESS) {
        error = errno == ECONNREFUSED ? "connection refused" : std::strerror(errno);
        close(fd);
        return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int ready;
    while ((ready = poll(&p, 1, WaitMs(deadline))) < 0 && errno == EINTR) {
    }
    if (ready <= 0) {
        error = "timed out";
        close(fd);
        return -1;
    }
    int soError = 0;
    socklen_t len = sizeof soError;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
    if (soError != 0) {
        error = soError == ECONNREFUSED ? "connection refused" : std::strerror(soError);
        close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

}  // namespace

SocketPort::SocketPort(int fd, bool telnet) : m_fd(fd) {
    if (telnet)
        m_telnet = std::make_unique<telnet::ComPortClient>();
}

SocketPort::~SocketPort() {
    close(m_fd);
}

std::unique_ptr<SocketPort> SocketPort::Open(const NetPortName& name, uint32_t baud, Parity parity,
                                             StopBits stopBits, std::chrono::milliseconds timeout,
                                             std::string& error) {
    const auto deadline = Clock::now() + timeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(name.port);
    if (const int rc = getaddrinfo(name.host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = (rc == EAI_NONAME || rc == EAI_FAIL ? "unknown host " + name.host
                                                    : std::string(gai_strerror(rc)));
        return nullptr;
    }
    int fd = -1;
    std::string why = "no address";
    for (const addrinfo* ai = found; ai && fd < 0; ai = ai->ai_next)
        fd = ConnectOne(ai, deadline, why);
    freeaddrinfo(found);
    if (fd < 0) {
        error = why;
        return nullptr;
    }
    std::unique_ptr<SocketPort> line(new SocketPort(fd, name.scheme == NetScheme::ComPortTelnet));
    if (!line->m_telnet)
        return line;

    // Telnet: the option first, then the settings, each answered before the deadline.
    std::vector<uint8_t> data;
    if (!line->SendRaw(line->m_telnet->Start())) {
        error = "the connection failed";
        return nullptr;
    }
    using State = telnet::ComPortClient::State;
    while (line->m_telnet->GetState() == State::Negotiating && Clock::now() < deadline) {
        if (!line->ReadSome(deadline, data)) {
            error = "the server closed the connection";
            return nullptr;
        }
    }
    if (line->m_telnet->GetState() != State::Ready) {
        error = (line->m_telnet->GetState() == State::Refused
                     ? "the server refuses the COM port control option"
                     : "no answer to the Telnet negotiation");
        return nullptr;
    }
    if (!line->SetLine(baud, parity, stopBits, deadline, error))
        return nullptr;
    return line;
}

bool SocketPort::Setup(uint32_t baud, Parity parity, StopBits stopBits, std::string& error) {
    if (!m_telnet) {
        error = "the server holds the line settings of a raw TCP port";
        return false;
    }
    return SetLine(baud, parity, stopBits, Clock::now() + kNetOpenTimeout, error);
}

bool SocketPort::SetLine(uint32_t baud, Parity parity, StopBits stopBits,
                         Clock::time_point deadline, std::string& error) {
    // Data that arrives before the acknowledgements belongs to the old setting: dropped.
    std::vector<uint8_t> data;
    if (!SendRaw(m_telnet->RequestSettings(baud, 8, parity, stopBits))) {
        error = "the connection failed";
        return false;
    }
    while (m_telnet->AwaitingAcks() && m_telnet->SettingsError().empty() &&
           Clock::now() < deadline) {
        if (!ReadSome(deadline, data)) {
            error = "the server closed the connection";
            return false;
        }
    }
    if (!m_telnet->SettingsError().empty()) {
        error = m_telnet->SettingsError();
        return false;
    }
    if (m_telnet->AwaitingAcks()) {
        error = "the server did not acknowledge " + m_telnet->FirstUnanswered();
        return false;
    }
    return true;
}

bool SocketPort::SendRaw(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{m_fd, POLLOUT, 0};
            if (poll(&p, 1, 1000) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

bool SocketPort::WriteAll(std::span<const uint8_t> bytes) {
    return m_telnet ? SendRaw(telnet::EscapeIac(bytes)) : SendRaw(bytes);
}

bool SocketPort::ReadSome(Clock::time_point deadline, std::vector<uint8_t>& data) {
    pollfd p{m_fd, POLLIN, 0};
    const int ready = poll(&p, 1, WaitMs(deadline));
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return true;
    uint8_t buf[4096];
    const ssize_t n = recv(m_fd, buf, sizeof buf, 0);
#ifdef TCP_QUICKACK
    // A server that sends a reply in pieces and waits for our acknowledgement before the next
    // one (Nagle) would otherwise wait out our delayed acknowledgement: 40 ms per exchange.
    const int one = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
#endif
    if (n == 0)
        return false;  // the server closed
    if (n < 0)
        return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    if (!m_telnet) {
        data.insert(data.end(), buf, buf + n);
        return true;
    }
    std::vector<uint8_t> reply;
    m_telnet->Receive(std::span<const uint8_t>(buf, static_cast<size_t>(n)), data, reply);
    return reply.empty() || SendRaw(reply);
}

void SocketPort::DropInput() {
    std::vector<uint8_t> dropped;
    // Only what is already here: a deadline now reads nothing new.
    for (int i = 0; i < 64; ++i) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !ReadSome(Clock::now(), dropped))
            return;
        dropped.clear();
    }
}

std::vector<uint8_t> SocketPort::ReadUntil(Clock::time_point deadline, bool& failed) {
    std::vector<uint8_t> data;
    // Telnet messages alone are no data: keep waiting until data comes or time is up.
    do {
        if (!ReadSome(deadline, data)) {
            failed = true;
            return data;
        }
    } while (data.empty() && Clock::now() < deadline);
    return data;
}

}  // namespace vantori::cli
