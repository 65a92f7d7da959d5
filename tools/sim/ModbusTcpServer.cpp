/*
 * Serves several Modbus TCP clients from one thread, with one set of meters and one fault
 * generator shared by all of them. Run waits on the listener and the clients; Serve reads what a
 * client sent and cuts it into requests; Answer turns each into an RTU frame, asks the meters and
 * wraps the reply again for Send. False from Send, Answer or Serve travels up to Run, which alone
 * closes and removes a client while the server runs.
 */
#include "sim/ModbusTcpServer.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "protocol/HexText.h"
#include "protocol/ModbusRtu.h"

namespace vantori::sim {

using namespace vantori::tools;

ModbusTcpServer::ModbusTcpServer(const SimOptions& options, SocketHandle listener, uint16_t port)
    : m_options(options),
      m_meters(MakeBusMeters(options)),
      m_faults(options.dropRate, options.corruptRate, options.seed),
      m_listener(listener),
      m_port(port),
      m_start(std::chrono::steady_clock::now()) {}

std::unique_ptr<ModbusTcpServer> ModbusTcpServer::Listen(const SimOptions& options, uint16_t port,
                                                         std::string& error) {
    // With port 0 the system picks one, so the port kept is the one really bound, not the one
    // asked for.
    uint16_t bound = 0;
    const SocketHandle s = ListenLoopback(port, bound, error);
    if (s == kNoSocket)
        return nullptr;
    return std::unique_ptr<ModbusTcpServer>(new ModbusTcpServer(options, s, bound));
}

ModbusTcpServer::~ModbusTcpServer() {
    for (Client& c : m_clients)
        CloseSocket(c.socket);
    CloseSocket(m_listener);
}

void ModbusTcpServer::Accept() {
    // Several connections may be waiting behind one wake-up, so this accepts until none is left.
    for (SocketHandle s = AcceptOne(m_listener); s != kNoSocket; s = AcceptOne(m_listener)) {
        if (m_clients.size() >= kMaxClients) {
            CloseSocket(s);  // a server's limit: the client hears the close at once
            continue;
        }
        SetNoDelay(s);
        m_clients.push_back(Client{s, {}});
        if (m_options.verbose)
            std::fprintf(stderr, "client %zu connected\n", m_clients.size());
    }
}

bool ModbusTcpServer::Send(Client& client, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A send may move only part of the bytes; done marks where the next one goes on.
        const long n = SendSome(client.socket, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        const int e = n < 0 ? LastSocketError() : 0;
        if (n < 0 && IsInterrupted(e))
            continue;
        // A client that reads nothing while asking more is dropped, not waited for: the
        // others are served meanwhile.
        return false;
    }
    return true;
}

bool ModbusTcpServer::Answer(Client& client, const MbapCut& request) {
    const std::vector<uint8_t> rtu = RtuFromMbap(request.unit, request.Pdu());
    if (m_options.verbose)
        std::fprintf(stderr, "rx %s\n", FormatByteList(request.bytes).c_str());
    SetBusTime(m_meters, std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - m_start));
    std::vector<uint8_t> reply = AnswerModbus(m_meters, rtu);
    // No reply is still success: the client stays connected and sees only that its request went
    // unanswered.
    if (reply.empty() || m_faults.DropReply())
        return true;
    // A reply damaged on the meter's line does not pass a gateway's CRC check: none comes.
    if (m_faults.MaybeCorrupt(reply) && !ModbusCrcOk(reply))
        return true;
    // The request's transaction id goes back with the reply, so the client can match the two.
    const auto adu = MbapFromRtu(reply, request.transactionId);
    if (!adu)
        return true;
    if (m_options.verbose)
        std::fprintf(stderr, "tx %s\n", FormatByteList(*adu).c_str());
    return Send(client, *adu);
}

bool ModbusTcpServer::Serve(Client& client) {
    uint8_t buf[4096];
    for (;;) {
        const long n = RecvSome(client.socket, buf, sizeof buf);
        if (n == 0)
            return false;
        if (n < 0) {
            const int e = LastSocketError();
            if (IsInterrupted(e))
                continue;
            // Would-block means the input is drained for now and the client stays; other errors
            // end it.
            return IsWouldBlock(e);
        }
        std::span<const uint8_t> rest(buf, size_t(n));
        while (!rest.empty()) {
            // Feed returns how many bytes it took, which may be fewer than given. Two requests in
            // one read are thus cut and answered in turn, and half a request stays in the client's
            // reader until the next read.
            rest = rest.subspan(client.reader.Feed(rest));
            if (!client.reader.Ready())
                continue;
            const MbapCut cut = client.reader.Take();
            // A header we cannot frame leaves the stream without boundaries: the client goes.
            if (cut.kind != MbapCut::Kind::Adu) {
                if (m_options.verbose)
                    std::fprintf(stderr, "bad MBAP header %s: client dropped\n",
                                 FormatByteList(cut.bytes).c_str());
                return false;
            }
            if (!Answer(client, cut))
                return false;
        }
    }
}

int ModbusTcpServer::Run(const volatile std::sig_atomic_t& stop) {
    while (!stop) {
#ifdef _WIN32
        std::vector<WSAPOLLFD> fds{{m_listener, POLLRDNORM, 0}};
        for (const Client& c : m_clients)
            fds.push_back({c.socket, POLLRDNORM, 0});
        // Winsock's wait takes no signal mask: short waits, so a stop is seen soon.
        const int ready = WSAPoll(fds.data(), ULONG(fds.size()), 50);
#else
        std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
        for (const Client& c : m_clients)
            fds.push_back({c.socket, POLLIN, 0});
        // The stop signals are blocked outside this wait, so one that comes after the loop's test
        // of stop is held until here and ends the wait, rather than being missed.
        const int ready = ppoll(fds.data(), fds.size(), nullptr, &m_waitMask);
#endif
        if (ready < 0) {
            if (IsInterrupted(LastSocketError()))
                continue;
            return 1;
        }
        // Clients first, by their place in the wait: one accepted now is not in it yet.
        for (size_t i = fds.size(); i-- > 1;) {
            if (fds[i].revents == 0)
                continue;
            // Slot 0 is the listener, so slot i belongs to client i - 1. Going backwards keeps
            // that true after an erase: with three clients, removing the one in slot 2 moves only
            // the one from slot 3, already served.
            Client& c = m_clients[i - 1];
            if (!Serve(c)) {
                CloseSocket(c.socket);
                m_clients.erase(m_clients.begin() + std::ptrdiff_t(i - 1));
            }
        }
        if (fds[0].revents != 0)
            Accept();
    }
    return 0;
}

}  // namespace vantori::sim
