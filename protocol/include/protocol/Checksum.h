// The two checksums of the meters' frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vantori {

// CRC-16/MODBUS (reflected polynomial 0xA001, initial 0xFFFF, no final inversion), computed
// with the two 256-entry byte tables of the Modbus serial line documents. The low 8 bits are
// the CRC byte sent first, the high 8 bits the byte sent second; an empty run gives 0xFFFF.
uint16_t ModbusCrc16(std::span<const uint8_t> data);
inline uint16_t ModbusCrc16(const uint8_t* data, uint16_t length) {
    return ModbusCrc16(std::span<const uint8_t>(data, length));
}

// The high-order and low-order byte tables of the table-driven CRC (entry i of each).
uint8_t ModbusCrcTableHi(uint8_t index);
uint8_t ModbusCrcTableLo(uint8_t index);

// Sum of the bytes modulo 65536: the VARNO frame's check, sent high byte first.
uint16_t VarnoSum(std::span<const uint8_t> data);

}  // namespace vantori
