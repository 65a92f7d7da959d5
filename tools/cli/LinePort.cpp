/*
 * Opens a line by the form of its port name: a network name is parsed and goes to a socket, while
 * another name goes to the serial port class of the platform built for.
 */
#include "cli/LinePort.h"

#include "cli/SocketPort.h"
#include "protocol/NetPortName.h"
#ifdef _WIN32
#include "cli/WinSerialPort.h"
#else
#include "cli/TermiosPort.h"
#endif

namespace vantori::cli {

std::unique_ptr<LinePort> OpenLinePort(const std::string& name, uint32_t baud, Parity parity,
                                       StopBits stopBits, std::string& error) {
    if (!IsNetPortName(name)) {
#ifdef _WIN32
        return WinSerialPort::Open(name, baud, parity, stopBits, error);
#else
        return TermiosPort::Open(name, baud, parity, stopBits, error);
#endif
    }
    const NetPortNameResult parsed = ParseNetPortName(name);
    if (!parsed.Ok()) {
        error = parsed.error;
        return nullptr;
    }
    return SocketPort::Open(parsed.name, baud, parity, stopBits, kNetOpenTimeout, error);
}

// A null `what` falls back to a general phrase, and the line's own reason follows in brackets when
// it has one.
std::string LostText(const LinePort& line, const char* what) {
    std::string text = what ? what : "the port failed";
    if (const std::string reason = line.Reason(); !reason.empty())
        text += " (" + reason + ")";
    return text;
}

}  // namespace vantori::cli
