#include "protocol/CommandSet.h"

#include <array>
#include <vector>

#include "protocol/Settings.h"

namespace vantori {
namespace {

enum class Param { None, Code, NewAddress, DisplayValue };
enum class ModbusOp { None, Read, WriteSingle };

struct CommandSpec {
    Command command;
    uint8_t varnoCode;
    bool inRs232;  // has a frame in mode 0
    bool inRs485;  // has a frame in mode 1 (else the button searches there)
    ModbusOp op;   // mode 2
    uint16_t reg;
    uint16_t count;  // Read: number of registers
    Param param;
};

// One row per command: everything that differs between commands is here.
constexpr std::array<CommandSpec, 10> kCommands{{
    {Command::RequestData, 0xF1, true, false, ModbusOp::None, 0, 0, Param::None},
    {Command::StopData, 0xF2, true, false, ModbusOp::None, 0, 0, Param::None},
    {Command::GetInfo, 0xF4, true, true, ModbusOp::Read, 0x0001, 3, Param::None},
    {Command::ScanData, 0xFE, true, true, ModbusOp::Read, 0x0000, 1, Param::None},
    {Command::ChangeAddress, 0xFA, false, true, ModbusOp::WriteSingle, 0x0000, 0,
     Param::NewAddress},
    {Command::SetRange, 0xA1, true, true, ModbusOp::WriteSingle, 0x0004, 0, Param::Code},
    {Command::ShowValue, 0xA0, true, true, ModbusOp::WriteSingle, 0x0010, 0, Param::DisplayValue},
    {Command::SetRate, 0xF8, true, true, ModbusOp::WriteSingle, 0x0003, 0, Param::Code},
    {Command::SetPoint, 0xF7, true, true, ModbusOp::WriteSingle, 0x0005, 0, Param::Code},
    {Command::SetBaud, 0xF9, true, true, ModbusOp::WriteSingle, 0x0001, 0, Param::Code},
}};

const CommandSpec* Find(Command command) {
    for (const auto& row : kCommands) {
        if (row.command == command)
            return &row;
    }
    return nullptr;
}

void PushWord(std::vector<uint8_t>& out, uint16_t word) {
    out.push_back(static_cast<uint8_t>(word >> 8));
    out.push_back(static_cast<uint8_t>(word & 0xFF));
}

// The value's bytes V0 V1 (short form) or V0 V1 V2 V3, least significant first.
std::vector<uint8_t> ValueBytes(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    std::vector<uint8_t> out{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    if (!IsShortDisplayValue(value)) {
        out.push_back(static_cast<uint8_t>(v >> 16));
        out.push_back(static_cast<uint8_t>(v >> 24));
    }
    return out;
}

std::vector<uint8_t> ParamBytes(const CommandSpec& row, const CommandParams& params) {
    switch (row.param) {
        case Param::None:
            return {};
        case Param::Code:
            return {params.code};
        case Param::NewAddress:
            return {params.newAddress};
        case Param::DisplayValue:
            return ValueBytes(params.value);
    }
    return {};
}

Payload VarnoBody(const CommandSpec& row, InterfaceMode mode, const CommandParams& params) {
    std::vector<uint8_t> body{0, row.varnoCode};
    if (mode == MODE_RS485) {
        body.push_back(params.address);
        body.push_back(0x80);
    }
    const auto extra = ParamBytes(row, params);
    body.insert(body.end(), extra.begin(), extra.end());
    body[0] = static_cast<uint8_t>(body.size());
    return {FrameKind::Varno, std::move(body)};
}

Payload ModbusRequest(const CommandSpec& row, const CommandParams& params) {
    std::vector<uint8_t> request{params.address};
    if (row.op == ModbusOp::Read) {
        request.push_back(0x03);
        PushWord(request, row.reg);
        PushWord(request, row.count);
        return {FrameKind::Modbus, std::move(request)};
    }
    const auto bytes = ParamBytes(row, params);
    if (bytes.size() == 4) {
        // Two registers written together, each high byte first: V1 V0, then V3 V2.
        request.push_back(0x10);
        PushWord(request, row.reg);
        PushWord(request, 2);
        request.push_back(4);
        request.insert(request.end(), {bytes[1], bytes[0], bytes[3], bytes[2]});
    } else {
        request.push_back(0x06);
        PushWord(request, row.reg);
        const uint8_t high = bytes.size() == 2 ? bytes[1] : 0;
        request.push_back(high);
        request.push_back(bytes[0]);
    }
    return {FrameKind::Modbus, std::move(request)};
}

}  // namespace

std::optional<Payload> BuildCommand(Command command, InterfaceMode mode,
                                    const CommandParams& params) {
    const CommandSpec* row = Find(command);
    if (row == nullptr)
        return std::nullopt;
    switch (mode) {
        case MODE_RS232:
            if (!row->inRs232)
                return std::nullopt;
            return VarnoBody(*row, mode, params);
        case MODE_RS485:
            if (!row->inRs485)
                return std::nullopt;
            return VarnoBody(*row, mode, params);
        case MODE_MODBUS:
            if (row->op == ModbusOp::None)
                return std::nullopt;
            return ModbusRequest(*row, params);
    }
    return std::nullopt;
}

}  // namespace vantori
