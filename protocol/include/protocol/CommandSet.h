// The meters' command set: for every command and interface mode, the VARNO body or the
// MODBUS-RTU request (without CRC) that carries it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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

// The meter's holding registers as the commands read and write them.
inline constexpr uint16_t kRegMeasurement = 0x0000;  // read: the measurement; write: the address
inline constexpr uint16_t kRegBaud = 0x0001;
inline constexpr uint16_t kRegModel = 0x0002;  // read only, inside get-information's range
inline constexpr uint16_t kRegRate = 0x0003;
inline constexpr uint16_t kRegRange = 0x0004;
inline constexpr uint16_t kRegPoint = 0x0005;
inline constexpr uint16_t kRegValueLow = 0x0010;
inline constexpr uint16_t kRegValueHigh = 0x0011;  // the long display value's upper half

// What a command carries after its code (VARNO) or as the value it writes (MODBUS-RTU).
enum class CommandParam {
    None,
    Code,          // CommandParams::code, one byte
    NewAddress,    // CommandParams::newAddress, one byte
    DisplayValue,  // CommandParams::value: 2 bytes for a short value, else 4
};
enum class ModbusAccess { None, Read, Write };

// One row of the command set: everything that differs between commands.
struct CommandRow {
    Command command;
    uint8_t varnoCode;
    bool inRs232;  // has a VARNO frame in mode 0
    bool inRs485;  // has a VARNO frame in mode 1 (else the button searches there)
    ModbusAccess modbus;
    uint16_t reg;    // the first register read or written
    uint16_t count;  // Read: how many registers
    CommandParam param;
};

// Every command, one row each.
std::span<const CommandRow> CommandTable();
// The row of `command`.
const CommandRow& RowOf(Command command);
// The row whose VARNO code is `code`, or nullptr.
const CommandRow* RowByVarnoCode(uint8_t code);
// The row that writes `reg` as its first register in MODBUS-RTU, or nullptr.
const CommandRow* RowWritingRegister(uint16_t reg);
// How many parameter bytes a VARNO body of the row may carry: {short, long} (they differ
// only for the display value).
struct ParamSizes {
    size_t shortForm = 0;
    size_t longForm = 0;
};
ParamSizes VarnoParamSizes(const CommandRow& row);

// The payload of `command` in `mode`, or nullopt where the command has no frame in that mode
// (RequestData and StopData outside mode 0, where those buttons search; ChangeAddress in mode 0).
std::optional<Payload> BuildCommand(Command command, InterfaceMode mode,
                                    const CommandParams& params);

}  // namespace vantori
