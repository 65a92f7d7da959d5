// The few socket calls the tools make, the same on POSIX and on Winsock: a TCP socket is a
// SocketHandle, errors are read once after a failed call, waiting is a poll on one socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

namespace vantori::tools {

#ifdef _WIN32
using SocketHandle = SOCKET;
inline constexpr SocketHandle kNoSocket = INVALID_SOCKET;
#else
using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;
#endif

// Starts the socket library once per process (Winsock needs it; POSIX does nothing).
void StartSockets();

// A TCP socket for `family`, non-blocking, not inherited by child processes; kNoSocket on error.
SocketHandle OpenStreamSocket(int family);
void CloseSocket(SocketHandle s);

// The error of the last failed socket call of this thread, and its text.
int LastSocketError();
std::string SocketErrorText(int error);
bool IsWouldBlock(int error);   // try again later (non-blocking call)
bool IsInProgress(int error);   // a non-blocking connect under way
bool IsInterrupted(int error);  // a signal ended the call
bool IsRefused(int error);      // nobody listens there

enum class SocketWait { Ready, Timeout, Failed };
// Waits up to `ms` (0: only looks, -1: forever) until `s` can be read (`forWrite`: written).
// Ready also for a hang-up or an error, which the next call then reports.
SocketWait WaitSocket(SocketHandle s, bool forWrite, int ms);

// send()/recv() without a broken-pipe signal: bytes moved, 0 when the peer closed (recv),
// -1 on error (LastSocketError).
long SendSome(SocketHandle s, const uint8_t* data, size_t size);
long RecvSome(SocketHandle s, uint8_t* data, size_t size);

// Sets TCP_NODELAY: a request goes out at once, not when Nagle's rule lets it.
void SetNoDelay(SocketHandle s);

// A listening TCP socket on 127.0.0.1:`port` (0: a free port, chosen by the system), with the
// port it has in `bound`; kNoSocket with `error` set when it cannot.
SocketHandle ListenLoopback(uint16_t port, uint16_t& bound, std::string& error);
// Accepts one waiting connection as a non-blocking socket; kNoSocket when none is waiting.
SocketHandle AcceptOne(SocketHandle listener);

}  // namespace vantori::tools
