// What the window learns from a judged transaction, and which writes count as requests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "protocol/CommandSet.h"
#include "protocol/InterfaceMode.h"
#include "protocol/TransactionTracker.h"

namespace vantori {

// Whether `bytes` are exactly one request frame of `mode`: a VARNO frame (AA 55, L body bytes,
// a good sum, nothing more) in modes 0 and 1, a MODBUS-RTU frame with a good CRC in mode 2.
// Text typed into the send box is tracked only when it is one.
bool IsWholeFrame(std::span<const uint8_t> bytes, InterfaceMode mode);

// The address the request of `t` went to: a MODBUS-RTU request's first byte, the address in a
// VARNO RS485 request's body. nullopt in TTL-RS232 mode and for no request.
std::optional<uint8_t> RequestAddress(const Transaction& t);

// The address a valid reply came from: the MODBUS-RTU reply's first byte, the VARNO reply's
// address byte. nullopt for any other verdict, and for VARNO replies in mode 0, which name none
// that counts.
std::optional<uint8_t> ReplyAddress(const Transaction& t);

// The meter's new address when `t` is a change of address the meter accepted: a valid reply
// to the VARNO FA command or to a MODBUS-RTU write of the address register.
std::optional<uint8_t> AddressChangedBy(const Transaction& t);

// The meters' command the request of `t` is: by its VARNO code, or in MODBUS-RTU when the
// request is the very one the command sends (function, first register and count). nullopt for
// a request that is none of them (a custom frame, a register read of another range) and for no
// request.
std::optional<Command> CommandOfRequest(const Transaction& t);

// The function (03, 04, 06, 10) and registers of a well-formed MODBUS-RTU register request.
struct RegisterAccess {
    uint8_t function = 0;
    uint16_t start = 0;
    uint16_t count = 0;  // 1 for 06
    bool operator==(const RegisterAccess&) const = default;
};
// The register access the request of `t` asks for; nullopt outside MODBUS-RTU and for a
// request that is no well-formed 03, 04, 06 or 10.
std::optional<RegisterAccess> RegisterAccessOf(const Transaction& t);

}  // namespace vantori
