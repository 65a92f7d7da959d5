/*
 * Carries a line's bytes over a TCP connection as raw data, as Telnet with COM port control, or as
 * Modbus TCP. At most one of m_telnet and m_mbap is set, and which one it is picks the path for
 * writing and reading. Opening connects first and, for Telnet, negotiates and applies the line
 * settings before the port is handed out. Everything received passes through ReadSome, which the
 * negotiation, the dropping of old input and the wait for a reply share.
 */
#include "cli/SocketPort.h"

#ifdef __linux__
#include <netinet/in.h>
#include <netinet/tcp.h>
#endif

#include <algorithm>
#include <utility>

namespace vantori::cli {
namespace {

using namespace vantori::tools;

// Rounds up, so 0.3 ms left gives a wait of 1 and not a string of zero waits until the deadline. A
// deadline 5 ms in the past gives 0, never a negative number.
int WaitMs(LinePort::Clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - LinePort::Clock::now());
    return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

// A non-blocking connection to one address, finished within `deadline`; the socket, or
// kNoSocket with `error` set.
SocketHandle ConnectOne(const addrinfo* ai, LinePort::Clock::time_point deadline,
                        std::string& error) {
    const SocketHandle s = OpenStreamSocket(ai->ai_family);
    if (s == kNoSocket) {
        error = SocketErrorText(LastSocketError());
        return kNoSocket;
    }
    // On a non-blocking socket "in progress" is the normal answer, and the wait below finishes the
    // attempt. A connection made at once takes the same path.
    if (connect(s, ai->ai_addr, static_cast<socklen_t>(ai->ai_addrlen)) != 0) {
        const int e = LastSocketError();
        if (!IsInProgress(e)) {
            error = SocketErrorText(e);
            CloseSocket(s);
            return kNoSocket;
        }
    }
    SocketWait ready;
    // An interrupted wait starts again with the time still left, so signals do not push the
    // deadline out.
    while ((ready = WaitSocket(s, true, WaitMs(deadline))) == SocketWait::Failed &&
           IsInterrupted(LastSocketError())) {
    }
    if (ready != SocketWait::Ready) {
        error = "timed out";
        CloseSocket(s);
        return kNoSocket;
    }
    // Writable only means that the attempt has ended. SO_ERROR tells how: 0 for connected, else
    // the error that stopped it.
    int soError = 0;
    socklen_t len = sizeof soError;
    getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len);
    if (soError != 0) {
        error = SocketErrorText(soError);
        CloseSocket(s);
        return kNoSocket;
    }
    SetNoDelay(s);
    return s;
}

}  // namespace

// Takes over the socket, which the destructor closes. Any other scheme leaves both pointers null,
// and bytes then pass unchanged.
SocketPort::SocketPort(SocketHandle socket, NetScheme scheme) : m_socket(socket) {
    if (scheme == NetScheme::ComPortTelnet)
        m_telnet = std::make_unique<telnet::ComPortClient>();
    else if (scheme == NetScheme::ModbusTcp)
        m_mbap = std::make_unique<ModbusTcpClient>();
}

SocketPort::~SocketPort() {
    CloseSocket(m_socket);
}

std::unique_ptr<SocketPort> SocketPort::Open(const NetPortName& name, uint32_t baud, Parity parity,
                                             StopBits stopBits, std::chrono::milliseconds timeout,
                                             std::string& error) {
    // One deadline covers the whole opening: of a 3000 ms timeout, a connection that took 1000 ms
    // leaves 2000 ms for the Telnet negotiation and settings together.
    const auto deadline = Clock::now() + timeout;
    StartSockets();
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
    SocketHandle s = kNoSocket;
    std::string why = "no address";
    // Addresses are tried in the resolver's order until one connects. They share the deadline, and
    // `why` keeps only the last failure.
    for (const addrinfo* ai = found; ai && s == kNoSocket; ai = ai->ai_next)
        s = ConnectOne(ai, deadline, why);
    freeaddrinfo(found);
    if (s == kNoSocket) {
        error = why;
        return nullptr;
    }
    // From here the object owns the socket, so each early return below also closes the connection.
    std::unique_ptr<SocketPort> line(new SocketPort(s, name.scheme));
    if (!line->m_telnet)
        return line;

    // Telnet: the option first, then the settings, each answered before the deadline.
    std::vector<uint8_t> data;
    if (!line->SendRaw(line->m_telnet->Start())) {
        error = "the connection failed";
        return nullptr;
    }
    using State = telnet::ComPortClient::State;
    // ReadSome also returns true when nothing came in time, so the state has to be looked at again
    // after the loop.
    while (line->m_telnet->GetState() == State::Negotiating && Clock::now() < deadline) {
        if (!line->ReadSome(deadline, data)) {
            error = "the server closed the connection";
            return nullptr;
        }
    }
    // Neither Ready nor Refused here means that the time ran out.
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
    if (m_mbap)
        return true;  // the gateway's serial side is its own business
    if (!m_telnet) {
        error = "the server holds the line settings of a raw TCP port";
        return false;
    }
    // Open's deadline belongs to the opening alone; a later change of settings gets its own time.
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
    // Ends when all is acknowledged, when a setting is in error, or when time is up. The checks
    // below tell these apart, the setting's error first, because other acknowledgements may still
    // be missing then.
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

// The socket may take only part of the bytes: if 200 of 300 go out, `done` is 200 and the next
// round sends the last 100.
bool SocketPort::SendRaw(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const long n = SendSome(m_socket, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        const int e = n < 0 ? LastSocketError() : 0;
        if (n < 0 && IsInterrupted(e))
            continue;
        if (n < 0 && IsWouldBlock(e)) {
            // The 1000 ms apply to each stall, not to the whole send.
            if (WaitSocket(m_socket, true, 1000) != SocketWait::Ready)
                return false;
            continue;
        }
        // A result of 0 ends here too, so a send without progress cannot loop forever.
        return false;
    }
    return true;
}

bool SocketPort::WriteAll(std::span<const uint8_t> bytes) {
    if (m_mbap) {
        // Wrap gives nothing when it cannot take the bytes; nothing is sent then, and m_reason
        // keeps the cause for Reason().
        const auto adu = m_mbap->Wrap(bytes);
        if (!adu) {
            m_reason = m_mbap->Broken()
                           ? m_mbap->BrokenReason() + "; the connection has lost its framing"
                           : "a modbus-tcp:// port takes only whole MODBUS-RTU frames (CRC good)";
            return false;
        }
        m_reason.clear();
        return SendRaw(*adu);
    }
    // Telnet reads the byte FF as the start of a command, so in data it goes out doubled: 01 FF 02
    // becomes 01 FF FF 02. The negotiation calls SendRaw directly because its FF bytes are meant
    // as commands.
    return m_telnet ? SendRaw(telnet::EscapeIac(bytes)) : SendRaw(bytes);
}

// One chunk may complete several replies or none. Valid ones are appended to `data` as RTU bytes;
// the others wait in m_refused with their fault.
void SocketPort::Hear(std::span<const uint8_t> bytes, std::vector<uint8_t>& data) {
    std::vector<MbapHeard> heard;
    m_mbap->Feed(bytes, heard);
    for (MbapHeard& h : heard) {
        if (h.fault == Verdict::Valid)
            data.insert(data.end(), h.rtu.begin(), h.rtu.end());
        else
            m_refused.push_back(std::move(h));
    }
    m_reason = m_mbap->Broken() ? m_mbap->BrokenReason() : MbapSilenceReason(m_mbap->Held());
}

std::vector<MbapHeard> SocketPort::TakeRefused() {
    // Empties the list, so each refused reply is handed out once. Replies left in it make
    // ReadUntil return after a single read.
    return std::exchange(m_refused, {});
}

std::string SocketPort::Reason() const {
    return m_reason;
}

// The result tells whether the connection can still be used, not whether data came: a timeout or
// an interrupted wait returns true with `data` unchanged.
bool SocketPort::ReadSome(Clock::time_point deadline, std::vector<uint8_t>& data) {
    const SocketWait ready = WaitSocket(m_socket, false, WaitMs(deadline));
    if (ready == SocketWait::Failed)
        return IsInterrupted(LastSocketError());
    if (ready == SocketWait::Timeout)
        return true;
    uint8_t buf[4096];
    const long n = RecvSome(m_socket, buf, sizeof buf);
#ifdef TCP_QUICKACK
    // A server that sends a reply in pieces and waits for our acknowledgement before the next
    // one (Nagle) would otherwise wait out our delayed acknowledgement: 40 ms per exchange.
    const int one = 1;
    // Linux does not keep this option set for good, so it is renewed after each receive.
    setsockopt(m_socket, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
#endif
    if (n == 0)
        return false;  // the server closed
    if (n < 0) {
        const int e = LastSocketError();
        return IsInterrupted(e) || IsWouldBlock(e);
    }
    if (m_mbap) {
        // Valid replies framed before a break are already in `data` when false is returned.
        Hear(std::span<const uint8_t>(buf, static_cast<size_t>(n)), data);
        // A reply that cannot be framed ends the connection's use: nothing after it is
        // known to start a reply.
        return !m_mbap->Broken();
    }
    if (!m_telnet) {
        data.insert(data.end(), buf, buf + n);
        return true;
    }
    std::vector<uint8_t> reply;
    // Receive separates the meter's data from the Telnet messages; the answers these call for go
    // back at once.
    m_telnet->Receive(std::span<const uint8_t>(buf, static_cast<size_t>(n)), data, reply);
    return reply.empty() || SendRaw(reply);
}

// Reads through ReadSome rather than straight from the socket, so Telnet messages among the old
// bytes are still answered and Modbus TCP framing stays in step. The 64 rounds of at most 4096
// bytes, 262144 in all, keep a server that never stops sending from holding the caller here.
void SocketPort::DropInput() {
    std::vector<uint8_t> dropped;
    // Only what is already here: a deadline now reads nothing new.
    for (int i = 0; i < 64; ++i) {
        if (WaitSocket(m_socket, false, 0) != SocketWait::Ready || !ReadSome(Clock::now(), dropped))
            break;
        dropped.clear();
    }
    // Late replies refused on a Modbus TCP connection answer nothing asked from now on.
    m_refused.clear();
}

// Reads at least once, so a deadline already past still collects what is waiting. A refused reply
// ends the wait just as data does. `failed` is only ever set, so the caller clears it beforehand,
// and data may come back along with it.
std::vector<uint8_t> SocketPort::ReadUntil(Clock::time_point deadline, bool& failed) {
    std::vector<uint8_t> data;
    // Telnet messages alone are no data: keep waiting until data comes or time is up.
    do {
        if (!ReadSome(deadline, data)) {
            failed = true;
            return data;
        }
    } while (data.empty() && m_refused.empty() && Clock::now() < deadline);
    return data;
}

}  // namespace vantori::cli
