#include <gtest/gtest.h>

#include "protocol/LineSettings.h"

namespace vantori {
namespace {

TEST(LineSettings, SpeedByIndex) {
    const std::pair<int, int32_t> cases[] = {{0, 2400},   {1, 4800},  {2, 9600}, {6, 115200},
                                             {9, 921600}, {-1, 9600}, {10, 9600}};
    for (const auto& [index, speed] : cases)
        EXPECT_EQ(LineSpeedByIndex(index), speed) << index;
}

TEST(LineSettings, ParityAndStopBits) {
    using P = Parity;
    using S = StopBits;
    const std::tuple<InterfaceMode, int, Parity, StopBits> cases[] = {
        // mode, parity index, parity, stop bits
        {InterfaceMode::MODE_MODBUS, 0, P::None, S::Two},
        {InterfaceMode::MODE_MODBUS, 1, P::Odd, S::One},
        {InterfaceMode::MODE_MODBUS, 2, P::Even, S::One},
        {InterfaceMode::MODE_RS232, 0, P::None, S::One},
        {InterfaceMode::MODE_RS485, 0, P::None, S::One},
        {InterfaceMode::MODE_RS485, 2, P::Even, S::One},
        {InterfaceMode::MODE_MODBUS, -1, P::None, S::Two},
        {InterfaceMode::MODE_MODBUS, 3, P::None, S::Two},
    };
    for (const auto& [mode, index, parity, stop] : cases) {
        EXPECT_EQ(ParityByIndex(index), parity);
        EXPECT_EQ(StopBitsFor(mode, ParityByIndex(index)), stop) << mode << " " << index;
    }
}

TEST(LineSettings, SpeedIndexIsTheListPosition) {
    EXPECT_EQ(LineSpeedIndex(2400), 0);
    EXPECT_EQ(LineSpeedIndex(921600), 9);
    EXPECT_EQ(LineSpeedIndex(9601), std::nullopt);
    EXPECT_EQ(LineSpeedIndex(0), std::nullopt);
}

// Gaps worked by hand: bits per character x characters / baud, rounded up to a microsecond.
TEST(LineSettings, InterFrameGap) {
    using std::chrono::microseconds;
    const std::tuple<InterfaceMode, int32_t, Parity, int64_t> cases[] = {
        // 8N2: 11 bits; 3.5 x 11 / 9600 s = 4010.4 us
        {InterfaceMode::MODE_MODBUS, 9600, Parity::None, 4011},
        // 8E1: 11 bits as well
        {InterfaceMode::MODE_MODBUS, 9600, Parity::Even, 4011},
        // 3.5 x 11 / 2400 s = 16041.7 us
        {InterfaceMode::MODE_MODBUS, 2400, Parity::None, 16042},
        // 3.5 x 11 / 19200 s = 2005.2 us: still counted in characters
        {InterfaceMode::MODE_MODBUS, 19200, Parity::None, 2006},
        // above 19200 the fixed 1.75 ms, however fast the line
        {InterfaceMode::MODE_MODBUS, 38400, Parity::None, 1750},
        {InterfaceMode::MODE_MODBUS, 921600, Parity::Odd, 1750},
        // VARNO: one 8N1 character, 10 / 9600 s = 1041.7 us
        {InterfaceMode::MODE_RS232, 9600, Parity::None, 1042},
        {InterfaceMode::MODE_RS485, 115200, Parity::None, 87},
        // VARNO with parity: 11 bits
        {InterfaceMode::MODE_RS485, 9600, Parity::Odd, 1146},
        {InterfaceMode::MODE_MODBUS, 0, Parity::None, 0},
    };
    for (const auto& [mode, baud, parity, micros] : cases)
        EXPECT_EQ(InterFrameGap(mode, baud, parity), microseconds{micros}) << mode << " " << baud;
}

}  // namespace
}  // namespace vantori
