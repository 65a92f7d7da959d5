// Byte layouts shared by the protocol core's own files (not exported): big-endian words as
// MODBUS-RTU registers and VARNO sums travel, and the VARNO frame's header and sum trailer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/VarnoFrame.h"

namespace vantori::wire {

// The two bytes that open every VARNO frame.
inline constexpr uint8_t kVarnoSync1 = 0xAA;
inline constexpr uint8_t kVarnoSync2 = 0x55;
// The byte after the address in an addressed (RS485) VARNO request body: L code address 80.
inline constexpr uint8_t kVarnoAddressMarker = 0x80;
// Header and sum around the body: a body of L bytes makes a frame of L + 4.
inline constexpr size_t kVarnoHeaderSize = varno::kHeaderSize;
inline constexpr size_t kVarnoSumSize = 2;
inline constexpr size_t kVarnoOverhead = kVarnoHeaderSize + kVarnoSumSize;

// The word at `at`, high byte first. The caller has checked that two bytes are there.
inline uint16_t ReadBe16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Appends `word`, high byte first.
inline void PushBe16(std::vector<uint8_t>& out, uint16_t word) {
    out.push_back(static_cast<uint8_t>(word >> 8));
    out.push_back(static_cast<uint8_t>(word & 0xFF));
}

// Whether `bytes` holds the VARNO header at `at`.
inline bool IsVarnoHeader(std::span<const uint8_t> bytes, size_t at) {
    return at + 1 < bytes.size() && bytes[at] == kVarnoSync1 && bytes[at + 1] == kVarnoSync2;
}

}  // namespace vantori::wire
