// Port names that reach a serial device server over TCP: `tcp://HOST:PORT` (bytes pass as
// they are; the line settings are the server's) and `rfc2217://HOST:PORT` (Telnet with the
// COM port control option; the line settings are sent to the server), and
// `modbus-tcp://HOST[:PORT]` (a Modbus TCP server or gateway, port 502 unless given: MODBUS
// requests go as MBAP ADUs; there are no line settings).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantori {

enum class NetScheme { RawTcp, ComPortTelnet, ModbusTcp };

struct NetPortName {
    NetScheme scheme = NetScheme::RawTcp;
    std::string host;   // a host name, an IPv4 address, or an IPv6 address without brackets
    uint16_t port = 0;  // 1..65535
};

// True when `name` starts with one of the three schemes (letters in any case): the name is then
// a network port, and ParseNetPortName says whether it is a good one.
bool IsNetPortName(std::string_view name);

// The parts of `name`; `error` says what is wrong (empty on success). Strict: the host is a
// name of letters, digits, '-' and '.', or a bracketed IPv6 address; the port is 1..65535 in
// decimal (modbus-tcp:// may leave it out: 502); nothing may follow it.
struct NetPortNameResult {
    NetPortName name;
    std::string error;
    bool Ok() const { return error.empty(); }
};
NetPortNameResult ParseNetPortName(std::string_view name);

// Whether `name` is a modbus-tcp:// name (good or not): only MODBUS-RTU requests go there.
bool IsModbusTcpPortName(std::string_view name);
// Why a VARNO mode cannot be used on a modbus-tcp:// port, in words (English).
inline constexpr std::string_view kModbusTcpVarnoRefusal =
    "a modbus-tcp:// port carries MODBUS requests only (VARNO frames need a serial line, "
    "tcp:// or rfc2217://)";

}  // namespace vantori
