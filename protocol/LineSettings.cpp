#include "protocol/LineSettings.h"

#include <algorithm>
#include <cstddef>

namespace vantori {

int32_t LineSpeedByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kLineSpeeds.size()))
        return 9600;
    return kLineSpeeds[static_cast<size_t>(index)];
}

std::optional<int> LineSpeedIndex(int64_t baud) {
    for (size_t i = 0; i < kLineSpeeds.size(); ++i) {
        if (kLineSpeeds[i] == baud)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

Parity ParityByIndex(int index) {
    switch (index) {
        case 1:
            return Parity::Odd;
        case 2:
            return Parity::Even;
        default:
            return Parity::None;
    }
}

StopBits StopBitsFor(InterfaceMode mode, Parity parity) {
    return mode == InterfaceMode::MODE_MODBUS && parity == Parity::None ? StopBits::Two
                                                                        : StopBits::One;
}

int BitsPerCharacter(Parity parity, StopBits stopBits) {
    // One and a half stop bits round up: the gap this feeds must never come out short.
    const int stop = stopBits == StopBits::One ? 1 : 2;
    return 1 + 8 + (parity == Parity::None ? 0 : 1) + stop;
}

std::chrono::microseconds InterFrameGap(InterfaceMode mode, int32_t baud, Parity parity) {
    if (baud <= 0)
        return std::chrono::microseconds{0};
    // Above 19200 baud MODBUS-RTU devices time the gap with a fixed 1.75 ms rather than
    // counting characters: a shorter one would still merge frames for them.
    constexpr int64_t kFixedRtuGapMicros = 1750;
    const int64_t bits = BitsPerCharacter(parity, StopBitsFor(mode, parity));
    // Half characters count: 3.5 characters are 7 half characters.
    const int64_t halfChars = mode == InterfaceMode::MODE_MODBUS ? 7 : 2;
    const int64_t micros = (halfChars * bits * 1'000'000 + 2 * baud - 1) / (2 * int64_t{baud});
    if (mode == InterfaceMode::MODE_MODBUS && baud > 19200)
        return std::chrono::microseconds{std::max(micros, kFixedRtuGapMicros)};
    return std::chrono::microseconds{micros};
}

}  // namespace vantori
