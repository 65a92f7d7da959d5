// How the meter is attached: decides the frame format, the address rules and the stop bits.
// The window keeps it as its radios' index and converts at its edge; Names.h names it.
#pragma once

#include <iosfwd>

namespace vantori {

enum class InterfaceMode : int {
    MODE_RS232 = 0,   // TTL-RS232: VARNO frames without an address
    MODE_RS485 = 1,   // VARNO RS485: VARNO frames with a decimal address 1..100
    MODE_MODBUS = 2,  // MODBUS-RTU: requests with a hexadecimal address 01..F7
};

// Writes the mode's machine key ("rs485"), or its number when it is none of the three.
std::ostream& operator<<(std::ostream& out, InterfaceMode mode);

}  // namespace vantori
