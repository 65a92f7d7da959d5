#include "protocol/NetPortName.h"

#include <algorithm>
#include <cctype>

namespace vantori {
namespace {

constexpr std::string_view kRawPrefix = "tcp://";
constexpr std::string_view kComPortPrefix = "rfc2217://";
constexpr std::string_view kModbusTcpPrefix = "modbus-tcp://";

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
        // tolower is undefined for negative values, which a plain char can hold; hence the cast.
        return std::tolower(static_cast<unsigned char>(t)) == p;
    });
}

bool IsHostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

bool IsIpv6Char(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

}  // namespace

bool IsNetPortName(std::string_view name) {
    return StartsWithNoCase(name, kRawPrefix) || StartsWithNoCase(name, kComPortPrefix) ||
           StartsWithNoCase(name, kModbusTcpPrefix);
}

bool IsModbusTcpPortName(std::string_view name) {
    return StartsWithNoCase(name, kModbusTcpPrefix);
}

NetPortNameResult ParseNetPortName(std::string_view name) {
    NetPortNameResult r;
    std::string_view rest;
    if (StartsWithNoCase(name, kRawPrefix)) {
        r.name.scheme = NetScheme::RawTcp;
        rest = name.substr(kRawPrefix.size());
    } else if (StartsWithNoCase(name, kComPortPrefix)) {
        r.name.scheme = NetScheme::ComPortTelnet;
        rest = name.substr(kComPortPrefix.size());
    } else if (StartsWithNoCase(name, kModbusTcpPrefix)) {
        r.name.scheme = NetScheme::ModbusTcp;
        rest = name.substr(kModbusTcpPrefix.size());
    } else {
        r.error =
            "not a network port name (tcp://HOST:PORT, rfc2217://HOST:PORT or "
            "modbus-tcp://HOST[:PORT])";
        return r;
    }
    // A Modbus TCP server has a well-known port; a device server has none.
    const bool portOptional = r.name.scheme == NetScheme::ModbusTcp;
    constexpr std::string_view kDefaultPort = "502";
    std::string_view host, port;
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            r.error = "the IPv6 address has no closing ']'";
            return r;
        }
        host = rest.substr(1, close - 1);
        if (host.empty() || !std::all_of(host.begin(), host.end(), IsIpv6Char) ||
            host.find(':') == std::string_view::npos) {
            r.error = "the address in brackets is not an IPv6 address";
            return r;
        }
        rest = rest.substr(close + 1);
        if (rest.empty() && portOptional) {
            port = kDefaultPort;
        } else if (rest.empty() || rest.front() != ':') {
            r.error = "no port: write HOST:PORT";
            return r;
        } else {
            port = rest.substr(1);
        }
    } else {
        const size_t colon = rest.rfind(':');
        if (colon == std::string_view::npos && !portOptional) {
            r.error = "no port: write HOST:PORT";
            return r;
        }
        host = rest.substr(0, colon);
        port = colon == std::string_view::npos ? kDefaultPort : rest.substr(colon + 1);
        if (host.empty()) {
            r.error = "no host before the port";
            return r;
        }
        if (!std::all_of(host.begin(), host.end(), IsHostNameChar)) {
            r.error = "the host may hold only letters, digits, '-' and '.' (IPv6 in brackets)";
            return r;
        }
    }
    if (port.empty()) {
        r.error = "no port: write HOST:PORT";
        return r;
    }
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) {
        r.error = "the port must be a number from 1 to 65535";
        return r;
    }
    const int number = std::stoi(std::string(port));
    if (number < 1 || number > 65535) {
        r.error = "the port must be a number from 1 to 65535";
        return r;
    }
    r.name.host = std::string(host);
    r.name.port = static_cast<uint16_t>(number);
    return r;
}

}  // namespace vantori
