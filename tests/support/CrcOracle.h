// CRC-16/MODBUS bit by bit, straight from its definition (reflected polynomial 0xA001, initial
// 0xFFFF, no final inversion): the oracle the table-driven CRC of the code is checked against.
// The low byte is the one sent first.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "support/ByteList.h"

namespace vantori::test {

inline uint16_t BitwiseCrc16(std::span<const uint8_t> data) {
    uint16_t crc = 0xFFFF;
    for (uint8_t b : data) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

// Appends that CRC as a frame carries it: low byte first.
inline void AppendBitwiseCrc(std::vector<uint8_t>& frame) {
    const uint16_t crc = BitwiseCrc16(frame);
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

// A byte list ("01 03 00 01 00 03") with that CRC appended: a MODBUS-RTU frame as it travels.
inline std::vector<uint8_t> BytesWithCrc(std::string_view list) {
    std::vector<uint8_t> frame = Bytes(list);
    AppendBitwiseCrc(frame);
    return frame;
}

}  // namespace vantori::test
