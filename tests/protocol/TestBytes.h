// Byte lists written as "AA 55 02" in test tables, read without the code under test.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace vantori::test {

inline std::vector<uint8_t> Bytes(const std::string& hex) {
    std::istringstream in(hex);
    std::vector<uint8_t> out;
    std::string token;
    while (in >> token)
        out.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
    return out;
}

// CRC-16/MODBUS bit by bit, straight from its definition (polynomial 0xA001, init 0xFFFF).
inline uint16_t BitwiseCrc16(const std::vector<uint8_t>& data) {
    uint16_t crc = 0xFFFF;
    for (uint8_t b : data) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

}  // namespace vantori::test
