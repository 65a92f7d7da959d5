// The meters' command set: for every command and interface mode, the VARNO body or the
// MODBUS-RTU request (without CRC) that carries it.
#pragma once

#include <cstdint>
#include <optional>

#include "protocol/Frame.h"
#include "protocol/InterfaceMode.h"

namespace vantori {

enum class Command {
    RequestData,    // mode 0 only: 02 F1 (the meter then streams measurements)
    StopData,       // mode 0 only: 02 F2
    GetInfo,        // F4 / read registers 0x0001..0x0003
    ScanData,       // FE / read register 0x0000
    ChangeAddress,  // FA / write register 0x0000; modes 1 and 2 only
    SetRange,       // A1 / write register 0x0004
    ShowValue,      // A0 / write register 0x0010, or 0x0010 and 0x0011
    SetRate,        // F8 / write register 0x0003
    SetPoint,       // F7 / write register 0x0005
    SetBaud,        // F9 / write register 0x0001
};

struct CommandParams {
    uint8_t address = 0;     // device address (modes 1 and 2)
    uint8_t newAddress = 0;  // ChangeAddress: the meter's new address
    uint8_t code = 0;        // SetRange: range code; SetRate, SetPoint, SetBaud: the code 1..5
    int32_t value = 0;       // ShowValue: the value to display
};

// The payload of `command` in `mode`, or nullopt where the command has no frame in that mode
// (RequestData and StopData outside mode 0, where those buttons search; ChangeAddress in mode 0).
std::optional<Payload> BuildCommand(Command command, InterfaceMode mode,
                                    const CommandParams& params);

}  // namespace vantori
