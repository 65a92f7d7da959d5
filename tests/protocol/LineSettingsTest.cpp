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
    const std::tuple<int, int, int, int> cases[] = {
        // mode, parity index, parity, stop bits
        {MODE_MODBUS, 0, 0, 2},  {MODE_MODBUS, 1, 1, 0}, {MODE_MODBUS, 2, 2, 0},
        {MODE_RS232, 0, 0, 0},   {MODE_RS485, 0, 0, 0},  {MODE_RS485, 2, 2, 0},
        {MODE_MODBUS, -1, 0, 2}, {MODE_MODBUS, 3, 0, 2},
    };
    for (const auto& [mode, index, parity, stop] : cases) {
        EXPECT_EQ(ParityByIndex(index), parity);
        EXPECT_EQ(StopBitsFor(mode, ParityByIndex(index)), stop) << mode << " " << index;
    }
}

}  // namespace
}  // namespace vantori
