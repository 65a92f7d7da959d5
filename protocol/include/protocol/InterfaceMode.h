// How the meter is attached: decides the frame format, the address rules and the stop bits.
#pragma once

namespace vantori {

enum InterfaceMode : int {
    MODE_RS232 = 0,   // TTL-RS232: VARNO frames without an address
    MODE_RS485 = 1,   // VARNO RS485: VARNO frames with a decimal address 1..100
    MODE_MODBUS = 2,  // MODBUS-RTU: requests with a hexadecimal address 01..F7
};

}  // namespace vantori
