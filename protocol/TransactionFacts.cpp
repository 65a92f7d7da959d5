#include "protocol/TransactionFacts.h"

#include "Wire.h"
#include "protocol/Checksum.h"
#include "protocol/CommandSet.h"
#include "protocol/ModbusRtu.h"
#include "protocol/VarnoRequest.h"

namespace vantori {
namespace {

// The body of the VARNO frame at `at` (L bytes, L first), when a whole frame stands there.
std::optional<std::span<const uint8_t>> VarnoBodyAt(std::span<const uint8_t> bytes, size_t at) {
    if (!wire::IsVarnoHeader(bytes, at) || at + wire::kVarnoHeaderSize >= bytes.size())
        return std::nullopt;
    const size_t length = bytes[at + wire::kVarnoHeaderSize];
    if (at + length + wire::kVarnoOverhead > bytes.size())
        return std::nullopt;
    return bytes.subspan(at + wire::kVarnoHeaderSize, length);
}

}  // namespace

bool IsWholeFrame(std::span<const uint8_t> bytes, InterfaceMode mode) {
    if (mode == MODE_MODBUS)
        return ModbusCrcOk(bytes);
    const auto body = VarnoBodyAt(bytes, 0);
    if (!body || body->empty() || body->size() + wire::kVarnoOverhead != bytes.size())
        return false;
    return VarnoSum(*body) == wire::ReadBe16(bytes, bytes.size() - wire::kVarnoSumSize);
}

std::optional<uint8_t> ReplyAddress(const Transaction& t) {
    if (t.verdict != Verdict::Valid || t.reply.empty())
        return std::nullopt;
    if (t.mode == MODE_MODBUS)
        return t.reply[0];
    if (t.mode != MODE_RS485)
        return std::nullopt;
    const auto body = VarnoBodyAt(t.reply, t.frameStart);
    if (!body || body->size() < 3)
        return std::nullopt;
    return (*body)[2];
}

std::optional<uint8_t> AddressChangedBy(const Transaction& t) {
    if (t.verdict != Verdict::Valid)
        return std::nullopt;
    const CommandRow& change = RowOf(Command::ChangeAddress);
    if (t.mode == MODE_MODBUS) {
        const DecodedModbusRequest decoded = DecodeModbusRequest(t.request);
        if (decoded.status != ModbusRequestStatus::Ok ||
            decoded.request.function != kModbusWriteSingle || decoded.request.reg != change.reg)
            return std::nullopt;
        return static_cast<uint8_t>(decoded.request.values[0]);
    }
    const auto body = VarnoBodyAt(t.request, 0);
    if (!body)
        return std::nullopt;
    const auto request = DecodeVarnoRequest(*body, t.mode);
    if (!request || request->command != Command::ChangeAddress || request->params.empty())
        return std::nullopt;
    return request->params[0];
}

std::optional<Command> CommandOfRequest(const Transaction& t) {
    const std::span<const uint8_t> request = t.request;
    if (t.mode == MODE_MODBUS) {
        constexpr size_t kRegisterAt = 2;
        if (request.size() < kRegisterAt + 2)
            return std::nullopt;
        const uint16_t reg = wire::ReadBe16(request, kRegisterAt);
        if (request[1] == kModbusReadHolding) {
            for (const CommandRow& row : CommandTable()) {
                if (row.modbus == ModbusAccess::Read && row.reg == reg)
                    return row.command;
            }
            return std::nullopt;
        }
        if (request[1] == kModbusWriteSingle || request[1] == kModbusWriteMultiple) {
            if (const CommandRow* row = RowWritingRegister(reg))
                return row->command;
        }
        return std::nullopt;
    }
    const auto body = VarnoBodyAt(request, 0);
    if (!body || body->size() < 2)
        return std::nullopt;
    if (const CommandRow* row = RowByVarnoCode((*body)[1]))
        return row->command;
    return std::nullopt;
}

}  // namespace vantori
