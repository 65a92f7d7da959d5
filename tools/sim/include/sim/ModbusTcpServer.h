// The simulator as a Modbus TCP server on 127.0.0.1: every meter of the bus (each --address)
// answers as the unit id its address is, on every connection, several clients at once. A
// request is answered at once (the pacing of a serial line has no place here); a request no
// live meter answers gets no reply, as a gateway whose meter is silent.
#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "common/Socket.h"
#include "protocol/ModbusTcp.h"
#include "sim/BusMeters.h"
#include "sim/Faults.h"
#include "sim/SimOptions.h"

namespace vantori::sim {

class ModbusTcpServer {
  public:
    // Connections served at once; one more is accepted and closed at once.
    static constexpr size_t kMaxClients = 16;

    // Listens on 127.0.0.1:`port` (0: a free port). nullptr with `error` set when it cannot.
    static std::unique_ptr<ModbusTcpServer> Listen(const SimOptions& options, uint16_t port,
                                                   std::string& error);
    ~ModbusTcpServer();
    ModbusTcpServer(const ModbusTcpServer&) = delete;
    ModbusTcpServer& operator=(const ModbusTcpServer&) = delete;

    uint16_t Port() const { return m_port; }
#ifndef _WIN32
    // The signal mask while waiting (the stop signals let through).
    void SetWaitMask(const sigset_t& mask) {
        m_waitMask = mask;
    }
#endif
    // Serves until `stop` becomes non-zero. 0, or 1 after a wait that failed.
    int Run(const volatile std::sig_atomic_t& stop);

  private:
    struct Client {
        tools::SocketHandle socket = tools::kNoSocket;
        MbapReader reader;
    };
    ModbusTcpServer(const SimOptions& options, tools::SocketHandle listener, uint16_t port);
    void Accept();
    // Reads what the client sent and answers each whole request; false when it is to go.
    bool Serve(Client& client);
    // False when the reply could not be written whole (the client is to go).
    bool Answer(Client& client, const MbapCut& request);
    bool Send(Client& client, const std::vector<uint8_t>& bytes);

    SimOptions m_options;
    std::vector<BusMeter> m_meters;
    Faults m_faults;
    tools::SocketHandle m_listener;
    uint16_t m_port;
    std::vector<Client> m_clients;
    std::chrono::steady_clock::time_point m_start;
#ifndef _WIN32
    sigset_t m_waitMask{};
#endif
};

}  // namespace vantori::sim
