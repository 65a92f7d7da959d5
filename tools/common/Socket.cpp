/*
 * Gives the tools one set of TCP calls over two implementations, Winsock and POSIX, chosen at
 * compile time; the loopback listener and accept at the end are written once on top of them.
 * Sockets are set non-blocking when opened or accepted, so a caller waits with WaitSocket, moves
 * bytes with SendSome or RecvSome, and sorts a failure with LastSocketError and the Is... tests.
 * The error has to be read before another socket call can replace it.
 */
#include "common/Socket.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include <mutex>

namespace vantori::tools {

#ifdef _WIN32

void StartSockets() {
    static std::once_flag once;
    // Runs on every socket opening, but call_once lets only the first one start Winsock, also when
    // several threads open sockets together.
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

SocketHandle OpenStreamSocket(int family) {
    StartSockets();
    // WSA_FLAG_NO_HANDLE_INHERIT: a child process started meanwhile does not keep it open.
    const SOCKET s = WSASocketW(family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET)
        return kNoSocket;
    // Winsock takes the non-blocking mode in a separate call, unlike the POSIX branch, which asks
    // for it at creation.
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return s;
}

void CloseSocket(SocketHandle s) {
    if (s != kNoSocket)
        closesocket(s);
}

int LastSocketError() {
    return WSAGetLastError();
}

std::string SocketErrorText(int error) {
    if (error == WSAECONNREFUSED)
        return "connection refused";
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, DWORD(error), 0, text, sizeof text, nullptr);
    std::string s(text, n);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.'))
        s.pop_back();
    // A code without a system message gives an empty text, so the number is shown instead.
    return s.empty() ? "socket error " + std::to_string(error) : s;
}

bool IsWouldBlock(int error) {
    return error == WSAEWOULDBLOCK;
}
bool IsInProgress(int error) {
    // Winsock reports a non-blocking connect under way as WSAEWOULDBLOCK, so this overlaps with
    // IsWouldBlock: the caller must know which call failed.
    return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}
bool IsInterrupted(int error) {
    return error == WSAEINTR;
}
bool IsRefused(int error) {
    return error == WSAECONNREFUSED;
}

SocketWait WaitSocket(SocketHandle s, bool forWrite, int ms) {
    WSAPOLLFD p{s, short(forWrite ? POLLWRNORM : POLLRDNORM), 0};
    const int ready = WSAPoll(&p, 1, ms);
    if (ready < 0)
        return SocketWait::Failed;
    return ready == 0 ? SocketWait::Timeout : SocketWait::Ready;
}

long SendSome(SocketHandle s, const uint8_t* data, size_t size) {
    return send(s, reinterpret_cast<const char*>(data), int(size), 0);
}

long RecvSome(SocketHandle s, uint8_t* data, size_t size) {
    return recv(s, reinterpret_cast<char*>(data), int(size), 0);
}

void SetNoDelay(SocketHandle s) {
    const BOOL one = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
}

#else

void StartSockets() {}

SocketHandle OpenStreamSocket(int family) {
    // Both flags are set as the socket is created, so no other thread can fork and exec between
    // creation and close-on-exec.
    return socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

void CloseSocket(SocketHandle s) {
    if (s != kNoSocket)
        close(s);
}

int LastSocketError() {
    return errno;
}

std::string SocketErrorText(int error) {
    return error == ECONNREFUSED ? "connection refused" : std::strerror(error);
}

bool IsWouldBlock(int error) {
    // POSIX allows these two codes to differ, so both are tested.
    return error == EAGAIN || error == EWOULDBLOCK;
}
bool IsInProgress(int error) {
    return error == EINPROGRESS;
}
bool IsInterrupted(int error) {
    return error == EINTR;
}
bool IsRefused(int error) {
    return error == ECONNREFUSED;
}

SocketWait WaitSocket(SocketHandle s, bool forWrite, int ms) {
    pollfd p{s, short(forWrite ? POLLOUT : POLLIN), 0};
    const int ready = poll(&p, 1, ms);
    // A signal during poll also ends here as Failed; IsInterrupted on the last error tells it from
    // a real failure.
    if (ready < 0)
        return SocketWait::Failed;
    return ready == 0 ? SocketWait::Timeout : SocketWait::Ready;
}

long SendSome(SocketHandle s, const uint8_t* data, size_t size) {
    // Without MSG_NOSIGNAL, a send to a peer that has closed would raise SIGPIPE, which ends the
    // process by default; with it the call returns -1.
    return send(s, data, size, MSG_NOSIGNAL);
}

long RecvSome(SocketHandle s, uint8_t* data, size_t size) {
    return recv(s, data, size, 0);
}

void SetNoDelay(SocketHandle s) {
    const int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

#endif

SocketHandle ListenLoopback(uint16_t port, uint16_t& bound, std::string& error) {
    const SocketHandle s = OpenStreamSocket(AF_INET);
    if (s == kNoSocket) {
        error = SocketErrorText(LastSocketError());
        return kNoSocket;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
#ifndef _WIN32
    // A restarted simulator takes its port back at once (on Windows this option would let
    // another program share the port instead).
    const int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
#endif
    // listen runs only if bind succeeded, so the error read below belongs to the call that failed.
    // It is read before CloseSocket, which could overwrite it.
    if (bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 4) != 0) {
        error = SocketErrorText(LastSocketError());
        CloseSocket(s);
        return kNoSocket;
    }
    socklen_t len = sizeof addr;
    // With `port` 0 the system picks the number during bind, so it is read back here, in network
    // byte order.
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    bound = ntohs(addr.sin_port);
    return s;
}

SocketHandle AcceptOne(SocketHandle listener) {
#ifdef _WIN32
    // The listener is non-blocking when it comes from ListenLoopback, so accept returns at once if
    // no connection is waiting.
    const SOCKET s = accept(listener, nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return kNoSocket;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
#else
    const int s = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (s < 0)
        return kNoSocket;
#endif
    SetNoDelay(s);
    return s;
}

}  // namespace vantori::tools
