/*
 * Builds the request for each meter command from a single table, as a VARNO body in the RS232 and
 * RS485 modes or as a Modbus request. BuildCommand finds the row, checks that the command exists
 * in the mode and hands over to VarnoBody or ModbusRequestOf, which share ParamBytes for the
 * parameter. The payloads carry no checksum. The lookups by command, VARNO code and register read
 * the same table, so a change to a row affects building and lookup alike.
 */
#include "protocol/CommandSet.h"

#include <array>
#include <vector>

#include "Wire.h"
#include "protocol/ModbusRtu.h"
#include "protocol/Settings.h"

namespace vantori {
namespace {

// One row per command, in the order of Command.
constexpr std::array<CommandRow, 10> kCommands{{
    {Command::RequestData, 0xF1, true, false, ModbusAccess::None, 0, 0, CommandParam::None},
    {Command::StopData, 0xF2, true, false, ModbusAccess::None, 0, 0, CommandParam::None},
    {Command::GetInfo, 0xF4, true, true, ModbusAccess::Read, kRegBaud, 3, CommandParam::None},
    {Command::ScanData, 0xFE, true, true, ModbusAccess::Read, kRegMeasurement, 1,
     CommandParam::None},
    {Command::ChangeAddress, 0xFA, false, true, ModbusAccess::Write, kRegMeasurement, 0,
     CommandParam::NewAddress},
    {Command::SetRange, 0xA1, true, true, ModbusAccess::Write, kRegRange, 0, CommandParam::Code},
    {Command::ShowValue, 0xA0, true, true, ModbusAccess::Write, kRegValueLow, 0,
     CommandParam::DisplayValue},
    {Command::SetRate, 0xF8, true, true, ModbusAccess::Write, kRegRate, 0, CommandParam::Code},
    {Command::SetPoint, 0xF7, true, true, ModbusAccess::Write, kRegPoint, 0, CommandParam::Code},
    {Command::SetBaud, 0xF9, true, true, ModbusAccess::Write, kRegBaud, 0, CommandParam::Code},
}};

// Runs at compile time, so a row put in the wrong place stops the build instead of sending another
// command's code.
constexpr bool InCommandOrder() {
    for (size_t i = 0; i < kCommands.size(); ++i) {
        if (static_cast<size_t>(kCommands[i].command) != i)
            return false;
    }
    return true;
}
static_assert(InCommandOrder(), "RowOf indexes the table by command");

// The value's bytes V0 V1 (short form) or V0 V1 V2 V3, least significant first.
std::vector<uint8_t> ValueBytes(int32_t value) {
    // Shifting the unsigned pattern keeps negative values in two's complement: -2 has the low
    // bytes FE FF.
    const auto v = static_cast<uint32_t>(value);
    std::vector<uint8_t> out{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    // The length chosen here also decides, in ModbusRequestOf, between writing one register and
    // writing two.
    if (!IsShortDisplayValue(value)) {
        out.push_back(static_cast<uint8_t>(v >> 16));
        out.push_back(static_cast<uint8_t>(v >> 24));
    }
    return out;
}

std::vector<uint8_t> ParamBytes(const CommandRow& row, const CommandParams& params) {
    switch (row.param) {
        case CommandParam::None:
            return {};
        case CommandParam::Code:
            return {params.code};
        case CommandParam::NewAddress:
            return {params.newAddress};
        case CommandParam::DisplayValue:
            return ValueBytes(params.value);
    }
    return {};
}

Payload VarnoBody(const CommandRow& row, InterfaceMode mode, const CommandParams& params) {
    // The leading 0 holds the place of the length, which is known only once the parameter has been
    // added.
    std::vector<uint8_t> body{0, row.varnoCode};
    // Only the RS485 form names the meter; in RS232 mode params.address is ignored.
    if (mode == InterfaceMode::MODE_RS485) {
        body.push_back(params.address);
        body.push_back(wire::kVarnoAddressMarker);
    }
    const auto extra = ParamBytes(row, params);
    body.insert(body.end(), extra.begin(), extra.end());
    // The length counts its own byte: GetInfo in RS485 mode is length, code, address and marker,
    // so 4.
    body[0] = static_cast<uint8_t>(body.size());
    return {FrameKind::Varno, std::move(body)};
}

Payload ModbusRequestOf(const CommandRow& row, const CommandParams& params) {
    std::vector<uint8_t> request{params.address};
    if (row.modbus == ModbusAccess::Read) {
        request.push_back(kModbusReadHolding);
        wire::PushBe16(request, row.reg);
        wire::PushBe16(request, row.count);
        return {FrameKind::Modbus, std::move(request)};
    }
    const auto bytes = ParamBytes(row, params);
    // Only a display value in its long form yields four bytes.
    if (bytes.size() == 4) {
        // Two registers written together, each high byte first: V1 V0, then V3 V2.
        request.push_back(kModbusWriteMultiple);
        wire::PushBe16(request, row.reg);
        wire::PushBe16(request, 2);
        // The number of data bytes that follow, two for each register.
        request.push_back(4);
        // For example, 0x00012345 is held as 45 23 01 00 and sent as 23 45 00 01.
        request.insert(request.end(), {bytes[1], bytes[0], bytes[3], bytes[2]});
    } else {
        request.push_back(kModbusWriteSingle);
        wire::PushBe16(request, row.reg);
        // A one-byte code fills the low half of the register, so code 5 is sent as 00 05.
        const uint8_t high = bytes.size() == 2 ? bytes[1] : 0;
        request.push_back(high);
        // bytes[0] exists because every row with Write access takes a parameter; a Write row with
        // CommandParam::None would break this.
        request.push_back(bytes[0]);
    }
    return {FrameKind::Modbus, std::move(request)};
}

}  // namespace

std::span<const CommandRow> CommandTable() {
    return kCommands;
}

// There is no range test here, so `command` must have a row; BuildCommand does its own check.
const CommandRow& RowOf(Command command) {
    return kCommands[static_cast<size_t>(command)];
}

const CommandRow* RowByVarnoCode(uint8_t code) {
    for (const auto& row : kCommands) {
        if (row.varnoCode == code)
            return &row;
    }
    return nullptr;
}

// Read rows are passed over because registers are shared: GetInfo reads from kRegBaud, yet the row
// wanted for that register is SetBaud.
const CommandRow* RowWritingRegister(uint16_t reg) {
    for (const auto& row : kCommands) {
        if (row.modbus == ModbusAccess::Write && row.reg == reg)
            return &row;
    }
    return nullptr;
}

// These are the smallest and largest sizes. A display value takes 2 or 4 bytes, and ValueBytes
// never makes 3.
ParamSizes VarnoParamSizes(const CommandRow& row) {
    switch (row.param) {
        case CommandParam::None:
            return {0, 0};
        case CommandParam::Code:
        case CommandParam::NewAddress:
            return {1, 1};
        case CommandParam::DisplayValue:
            return {2, 4};
    }
    return {0, 0};
}

std::optional<Payload> BuildCommand(Command command, InterfaceMode mode,
                                    const CommandParams& params) {
    const auto index = static_cast<size_t>(command);
    // Tested before the row's address is taken, so a value outside the table yields nullopt.
    if (index >= kCommands.size())
        return std::nullopt;
    const CommandRow* row = &kCommands[index];
    switch (mode) {
        case InterfaceMode::MODE_RS232:
            if (!row->inRs232)
                return std::nullopt;
            return VarnoBody(*row, mode, params);
        case InterfaceMode::MODE_RS485:
            if (!row->inRs485)
                return std::nullopt;
            return VarnoBody(*row, mode, params);
        case InterfaceMode::MODE_MODBUS:
            // RequestData and StopData have no Modbus form and end here.
            if (row->modbus == ModbusAccess::None)
                return std::nullopt;
            return ModbusRequestOf(*row, params);
    }
    return std::nullopt;
}

}  // namespace vantori
