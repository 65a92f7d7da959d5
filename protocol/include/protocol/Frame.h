// VARNO frames and MODBUS-RTU requests as they go on the wire.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vantori {

// The code a meter's VARNO reply carries at body offset 1.
inline constexpr uint8_t kVarnoReplyCode = 0xF3;

// What a command hands to the sender: a VARNO body (first byte its own length L, counting
// itself) or a MODBUS-RTU request without its CRC.
enum class FrameKind { Varno, Modbus };

struct Payload {
    FrameKind kind = FrameKind::Varno;
    std::vector<uint8_t> bytes;

    bool operator==(const Payload&) const = default;
};

// AA 55, the first L bytes of `body`, then their 16-bit sum high byte first (L + 4 bytes; a
// body with L = 0 gives AA 55 00 00). Returns an empty frame when `body` is empty or holds
// fewer than L bytes: nothing is read past the given bytes.
std::vector<uint8_t> BuildVarnoFrame(std::span<const uint8_t> body);

// Appends the CRC-16 of `request` to it, first CRC byte then second.
void AppendModbusCrc(std::vector<uint8_t>& request);

// The complete frame of a payload: BuildVarnoFrame for a body, the request with its CRC.
std::vector<uint8_t> BuildFrame(const Payload& payload);

}  // namespace vantori
