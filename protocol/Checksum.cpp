#include "protocol/Checksum.h"

#include <array>

namespace vantori {
namespace {

// The reflected CRC-16 table (polynomial 0xA001); the Modbus documents print it split into a
// table of its low bytes (the "high-order" table, applied to the byte sent first) and a table
// of its high bytes (the "low-order" table).
constexpr std::array<uint16_t, 256> MakeReflectedTable() {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<uint16_t>(crc >> 1);
        }
        t[i] = crc;
    }
    return t;
}

struct CrcTables {
    std::array<uint8_t, 256> hi{};
    std::array<uint8_t, 256> lo{};
};

constexpr CrcTables MakeTables() {
    const auto reflected = MakeReflectedTable();
    CrcTables t;
    for (unsigned i = 0; i < 256; ++i) {
        t.hi[i] = static_cast<uint8_t>(reflected[i] & 0xFF);
        t.lo[i] = static_cast<uint8_t>(reflected[i] >> 8);
    }
    return t;
}

constexpr CrcTables kTables = MakeTables();
static_assert(kTables.hi[1] == 0xC1 && kTables.lo[1] == 0xC0 && kTables.hi[255] == 0x40 &&
              kTables.lo[255] == 0x40);

}  // namespace

uint16_t ModbusCrc16(std::span<const uint8_t> data) {
    uint8_t hi = 0xFF;
    uint8_t lo = 0xFF;
    for (uint8_t b : data) {
        const uint8_t index = hi ^ b;
        hi = kTables.hi[index] ^ lo;
        lo = kTables.lo[index];
    }
    return static_cast<uint16_t>(lo << 8 | hi);
}

uint8_t ModbusCrcTableHi(uint8_t index) {
    return kTables.hi[index];
}
uint8_t ModbusCrcTableLo(uint8_t index) {
    return kTables.lo[index];
}

uint16_t VarnoSum(std::span<const uint8_t> data) {
    uint32_t sum = 0;
    for (uint8_t b : data)
        sum += b;
    return static_cast<uint16_t>(sum);
}

}  // namespace vantori
