#include <gtest/gtest.h>

#include "protocol/FramePacer.h"

namespace vantori {
namespace {

using Micros = std::chrono::microseconds;

// At 9600 baud a MODBUS-RTU character without parity is 11 bits: 1145.83 us; the gap is
// 3.5 of them, 4011 us. Eight bytes (a read request) take 9166.7 us, rounded up to 9167.
TEST(FramePacer, NextFrameWaitsForTheEndOfThePreviousOnePlusTheGap) {
    FramePacer pacer;
    pacer.SetLine(InterfaceMode::MODE_MODBUS, 9600, Parity::None);
    EXPECT_EQ(pacer.WaitBefore(Micros{5}), Micros{0});  // an idle line
    pacer.Sent(Micros{1000}, 8);
    const std::pair<int64_t, int64_t> cases[] = {
        // now, wait
        {1000, 9167 + 4011},
        {10000, 1000 + 9167 + 4011 - 10000},
        {1000 + 9167 + 4011, 0},
        {50000, 0},
    };
    for (const auto& [now, wait] : cases)
        EXPECT_EQ(pacer.WaitBefore(Micros{now}), Micros{wait}) << now;
}

TEST(FramePacer, FramesHandedOverTogetherQueueBehindEachOther) {
    FramePacer pacer;
    pacer.SetLine(InterfaceMode::MODE_MODBUS, 9600, Parity::None);
    pacer.Sent(Micros{0}, 8);
    pacer.Sent(Micros{0}, 8);  // written while the first still goes out
    EXPECT_EQ(pacer.WaitBefore(Micros{0}), Micros{9167 + 9167 + 4011});
}

TEST(FramePacer, LooksNoFurtherAheadThanOneLargestFrame) {
    FramePacer pacer;
    pacer.SetLine(InterfaceMode::MODE_MODBUS, 9600, Parity::None);
    pacer.Sent(Micros{0}, 1'000'000);  // a large text: a pseudo-terminal takes it at once
    // 256 characters of 1145.83 us: 293333.3, rounded up.
    EXPECT_EQ(pacer.WaitBefore(Micros{0}), Micros{293334 + 4011});
}

TEST(FramePacer, VarnoLinesLeaveOneCharacter) {
    FramePacer pacer;
    pacer.SetLine(InterfaceMode::MODE_RS485, 115200, Parity::None);
    pacer.Sent(Micros{0}, 10);  // 10 characters of 10 bits: 868.06 us
    EXPECT_EQ(pacer.WaitBefore(Micros{0}), Micros{869 + 87});
    pacer.Reset();
    EXPECT_EQ(pacer.WaitBefore(Micros{0}), Micros{0});
}

TEST(FramePacer, ALineChangeKeepsWhatIsGoingOut) {
    FramePacer pacer;
    pacer.SetLine(InterfaceMode::MODE_RS232, 9600, Parity::None);
    pacer.Sent(Micros{0}, 1);  // 1041.7 us
    pacer.SetLine(InterfaceMode::MODE_MODBUS, 9600, Parity::None);
    EXPECT_EQ(pacer.WaitBefore(Micros{0}), Micros{1042 + 4011});
}

}  // namespace
}  // namespace vantori
