// Reading a VARNO request body the way a meter does: which command it carries, the address it
// names (VARNO RS485 shape) and its parameter bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/CommandSet.h"
#include "protocol/InterfaceMode.h"

namespace vantori {

struct VarnoRequest {
    Command command = Command::GetInfo;
    std::optional<uint8_t> address;  // set for the VARNO RS485 shape
    std::vector<uint8_t> params;     // the bytes after the code (and after address and 80)
};

// Decodes `body` (exactly L bytes, L first) in the shape of `mode`: MODE_RS232 is L code params,
// MODE_RS485 is L code address 80 params. nullopt when L disagrees with the body's size, the code
// is not one of the command set, the 80 is missing, or the number of parameter bytes is not one
// the command carries (ShowValue carries 2 or 4). Any other mode gives nullopt.
std::optional<VarnoRequest> DecodeVarnoRequest(std::span<const uint8_t> body, InterfaceMode mode);

// The VARNO command code of `command` (F4 for GetInfo, ...).
uint8_t VarnoCode(Command command);

// The body of a VARNO reply from `address`: L F3 address, then `data`. Frame it with
// BuildVarnoFrame. `data` longer than 250 bytes is cut to the longest reply a listener
// completes (L = 253: L and the sum's two bytes counted in one byte).
std::vector<uint8_t> BuildVarnoReplyBody(uint8_t address, std::span<const uint8_t> data);

}  // namespace vantori
