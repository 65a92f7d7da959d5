// The serial line's settings as the window's lists choose them.
#pragma once

#include <array>
#include <cstdint>

#include "protocol/InterfaceMode.h"

namespace vantori {

// The line-speed list in list order; an index outside it (no selection) gives 9600.
inline constexpr std::array<int32_t, 10> kLineSpeeds{2400,  4800,   9600,   19200,  38400,
                                                     57600, 115200, 230400, 460800, 921600};
int32_t LineSpeedByIndex(int index);

// Parity by the parity list's index: 0 none, 1 odd, 2 even; any other index is none.
int ParityByIndex(int index);

// Stop bits as the port adapter takes them (0 one, 2 two): two only in MODBUS-RTU mode
// without parity, as the RTU framing asks for 11 bits per character.
int StopBitsFor(int mode, int parity);

}  // namespace vantori
