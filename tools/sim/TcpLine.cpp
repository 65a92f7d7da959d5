/*
 * Serves the simulator's line over a loopback TCP socket, one client at a time. m_client steers
 * each call: while it is kNoSocket, Wait watches the listener and accepts, Read returns 0 and
 * Write discards. With a client, Wait watches only that socket, and a close or an error met by
 * Read or Write drops it, which sends Wait back to the listener.
 */
#include "sim/TcpLine.h"

#ifndef _WIN32
#include <poll.h>
#endif

#include <algorithm>

namespace vantori::sim {

using namespace vantori::tools;

std::unique_ptr<TcpLine> TcpLine::Listen(uint16_t port, std::string& error) {
    uint16_t bound = 0;
    const SocketHandle s = ListenLoopback(port, bound, error);
    if (s == kNoSocket)
        return nullptr;
    return std::unique_ptr<TcpLine>(new TcpLine(s, bound));
}

TcpLine::~TcpLine() {
    CloseSocket(m_client);
    CloseSocket(m_listener);
}

// The reset matters as much as the close: a stale handle would still be watched, and closed again
// by the destructor.
void TcpLine::DropClient() {
    CloseSocket(m_client);
    m_client = kNoSocket;
}

SimLine::Wake TcpLine::Wait(std::optional<Clock::duration> timeout) {
    // With a client, only its bytes; without one, only the next client.
    const SocketHandle watched = m_client != kNoSocket ? m_client : m_listener;
#ifdef _WIN32
    // Winsock's wait takes no signal mask: short waits, so the loop sees a stop soon.
    constexpr auto kStopCheck = std::chrono::milliseconds(50);
    // No limit becomes 50 ms and 200 ms is cut to 50, so Idle can come before the caller's timeout
    // has passed.
    const auto wait = std::clamp<Clock::duration>(timeout.value_or(kStopCheck),
                                                  Clock::duration::zero(), kStopCheck);
    // Rounds up: 0.3 ms cut to 0 would make the caller spin until the moment is due.
    const int ms = int(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    const SocketWait ready = WaitSocket(watched, false, ms);
    if (ready == SocketWait::Failed)
        return IsInterrupted(LastSocketError()) ? Wake::Idle : Wake::Failed;
    if (ready == SocketWait::Timeout)
        return Wake::Idle;
#else
    timespec ts{};
    timespec* tsPtr = PollTimeout(timeout, ts);
    pollfd pfd{watched, POLLIN, 0};
    // ppoll swaps the signal mask in and out atomically with the wait. A signal that ends it shows
    // up as an interrupted call, hence Idle.
    const int ready = ppoll(&pfd, 1, tsPtr, &m_waitMask);
    if (ready < 0)
        return IsInterrupted(LastSocketError()) ? Wake::Idle : Wake::Failed;
    if (ready == 0)
        return Wake::Idle;
#endif
    // A new client is not yet known to have sent anything, so the caller gets Idle and waits
    // again.
    if (m_client == kNoSocket) {
        m_client = AcceptOne(m_listener);
        return Wake::Idle;
    }
    return Wake::Readable;
}

long TcpLine::Read(uint8_t* buffer, size_t size) {
    if (m_client == kNoSocket)
        return 0;
    for (;;) {
        const long n = RecvSome(m_client, buffer, size);
        if (n > 0)
            return n;
        const int e = n < 0 ? LastSocketError() : 0;
        if (n < 0 && IsInterrupted(e))
            continue;
        if (n < 0 && IsWouldBlock(e))
            return 0;
        // The client left (or its connection broke): the line waits for the next one.
        DropClient();
        // Returns 0 and not -1, which would end the line along with the client.
        return 0;
    }
}

bool TcpLine::Write(const std::vector<uint8_t>& bytes) {
    if (m_client == kNoSocket)
        return true;
    size_t done = 0;
    while (done < bytes.size()) {
        const long n = SendSome(m_client, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            const int e = n < 0 ? LastSocketError() : 0;
            if (n < 0 && IsInterrupted(e))
                continue;
            // Bytes already sent stay sent: if 6 of 10 went out, the result is false and the other
            // 4 are not kept here.
            if (n < 0 && IsWouldBlock(e))
                return false;
            DropClient();
            return true;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace vantori::sim
