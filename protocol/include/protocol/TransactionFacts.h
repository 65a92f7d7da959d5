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

// The meters' command the request of `t` is: by its VARNO code, or by the MODBUS-RTU function
// and register. nullopt for a request that is none of them (a custom frame) and for no request.
std::optional<Command> CommandOfRequest(const Transaction& t);

}  // namespace vantori
