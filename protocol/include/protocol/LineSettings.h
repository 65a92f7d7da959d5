// The serial line's settings as the window's lists choose them, typed once for the window,
// its port adapter and the cli.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "protocol/InterfaceMode.h"

namespace vantori {

enum class Parity { None, Odd, Even };
enum class StopBits { One, OneAndHalf, Two };

// The line-speed list in list order; an index outside it (no selection) gives 9600.
inline constexpr std::array<int32_t, 10> kLineSpeeds{2400,  4800,   9600,   19200,  38400,
                                                     57600, 115200, 230400, 460800, 921600};
int32_t LineSpeedByIndex(int index);
// The index of `baud` in kLineSpeeds, or nullopt for a speed the list does not hold.
std::optional<int> LineSpeedIndex(int64_t baud);

// Parity by the parity list's index: 0 none, 1 odd, 2 even; any other index is none.
Parity ParityByIndex(int index);

// Two stop bits only in MODBUS-RTU mode without parity, as the RTU framing asks for 11 bits
// per character; one everywhere else.
StopBits StopBitsFor(InterfaceMode mode, Parity parity);

// Bits one character takes on the line with 8 data bits: start, data, parity, stop.
int BitsPerCharacter(Parity parity, StopBits stopBits);

// The silence a frame must leave after the previous one at `baud` (> 0) before it starts:
// 3.5 character times in MODBUS-RTU (a shorter gap merges two frames into one at the
// receiver), at least 1.75 ms above 19200 baud; one character time for VARNO frames.
std::chrono::microseconds InterFrameGap(InterfaceMode mode, int32_t baud, Parity parity);

}  // namespace vantori
