/*
 * Checks two frame checksums, the MODBUS CRC-16 with its split lookup tables and the VARNO byte
 * sum, against fixed values, and the CRC also against a bitwise implementation over random data.
 */
#include <gtest/gtest.h>

#include <random>

#include "protocol/Checksum.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace vantori {
namespace {

using test::BitwiseCrc16;
using test::Bytes;

TEST(ModbusCrc16, CheckValues) {
    const std::string digits = "123456789";
    const std::vector<uint8_t> ascii(digits.begin(), digits.end());
    EXPECT_EQ(ModbusCrc16(ascii), 0x4B37);
    EXPECT_EQ(ModbusCrc16(Bytes("01 03 06 00 01 00 02 00 03")), 0x74FD);
    // The low half of the result is the first byte on the wire: 0x0A84 goes out as 84 0A.
    EXPECT_EQ(ModbusCrc16(Bytes("01 03 00 00 00 01")), 0x0A84);
    EXPECT_EQ(ModbusCrc16(std::vector<uint8_t>{}), 0xFFFF);
}

TEST(ModbusCrc16, TablesAreThoseOfTheModbusDocuments) {
    // First and last entries of both printed tables.
    const uint8_t hi[] = {0x00, 0xC1, 0x81, 0x40, 0x01, 0xC0, 0x80, 0x41};
    const uint8_t lo[] = {0x00, 0xC0, 0xC1, 0x01, 0xC3, 0x03, 0x02, 0xC2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ModbusCrcTableHi(static_cast<uint8_t>(i)), hi[i]) << i;
        EXPECT_EQ(ModbusCrcTableLo(static_cast<uint8_t>(i)), lo[i]) << i;
    }
    EXPECT_EQ(ModbusCrcTableHi(0xFF), 0x40);
    EXPECT_EQ(ModbusCrcTableLo(0xFF), 0x40);
}

TEST(ModbusCrc16, EqualsTheBitwiseCrcOverRandomData) {
    // The fixed seed draws the same data in each run, so a failure can be repeated; lengths stay
    // within 0 to 299.
    std::mt19937 rng(1234);
    for (int run = 0; run < 200; ++run) {
        std::vector<uint8_t> data(rng() % 300);
        for (auto& b : data)
            b = static_cast<uint8_t>(rng());
        ASSERT_EQ(ModbusCrc16(data), BitwiseCrc16(data)) << "length " << data.size();
    }
}

TEST(VarnoSum, WrapsModulo65536) {
    EXPECT_EQ(VarnoSum(Bytes("02 FE")), 0x0100);
    // 300 × 255 is 76500, which wraps to 10964 (0x2AD4).
    EXPECT_EQ(VarnoSum(std::vector<uint8_t>(300, 0xFF)), static_cast<uint16_t>(300 * 0xFF));
    EXPECT_EQ(VarnoSum(std::vector<uint8_t>{}), 0);
}

}  // namespace
}  // namespace vantori
