#include "cli/LinePort.h"

#include "cli/SocketPort.h"
#include "cli/TermiosPort.h"
#include "protocol/NetPortName.h"

namespace vantori::cli {

std::unique_ptr<LinePort> OpenLinePort(const std::string& name, uint32_t baud, Parity parity,
                                       StopBits stopBits, std::string& error) {
    if (!IsNetPortName(name))
        return TermiosPort::Open(name, baud, parity, stopBits, error);
    const NetPortNameResult parsed = ParseNetPortName(name);
    if (!parsed.Ok()) {
        error = parsed.error;
        return nullptr;
    }
    return SocketPort::Open(parsed.name, baud, parity, stopBits, kNetOpenTimeout, error);
}

}  // namespace vantori::cli
