/*
 * Works out what a recorded transaction says about addresses, commands and registers by parsing
 * its request and reply bytes anew on each call. The interface mode picks the parser: MODBUS
 * requests go through DecodeModbusRequest or their first byte, the others through the VARNO body
 * at offset 0. An empty optional means the bytes, the mode or the verdict do not support an
 * answer.
 */
#include "protocol/TransactionFacts.h"

#include "Wire.h"
#include "protocol/Checksum.h"
#include "protocol/CommandSet.h"
#include "protocol/ModbusRtu.h"
#include "protocol/VarnoFrame.h"
#include "protocol/VarnoRequest.h"

namespace vantori {

bool IsWholeFrame(std::span<const uint8_t> bytes, InterfaceMode mode) {
    if (mode == InterfaceMode::MODE_MODBUS)
        return ModbusCrcOk(bytes);
    const auto body = VarnoBodyAt(bytes, 0);
    // VarnoBodyAt tolerates bytes after the sum, so the exact size comparison is what turns away a
    // frame with a tail. It also makes the last bytes the sum read below.
    if (!body || body->empty() || body->size() + wire::kVarnoOverhead != bytes.size())
        return false;
    return VarnoSum(*body) == wire::ReadBe16(bytes, bytes.size() - wire::kVarnoSumSize);
}

std::optional<uint8_t> RequestAddress(const Transaction& t) {
    if (t.mode == InterfaceMode::MODE_MODBUS)
        return t.request.empty() ? std::nullopt : std::optional(t.request[0]);
    // Of the VARNO modes only RS485 carries an address; in another mode the byte at that place
    // would mean something else.
    if (t.mode != InterfaceMode::MODE_RS485)
        return std::nullopt;
    const auto body = VarnoBodyAt(t.request, 0);
    // A custom body may be too short to hold an address.
    if (!body || body->size() <= varno::kAddressAt)
        return std::nullopt;
    return (*body)[varno::kAddressAt];
}

std::optional<uint8_t> ReplyAddress(const Transaction& t) {
    // Under any other verdict the reply may be cut short, corrupt or from another device, so its
    // address byte proves nothing.
    if (t.verdict != Verdict::Valid || t.reply.empty())
        return std::nullopt;
    if (t.mode == InterfaceMode::MODE_MODBUS)
        return t.reply[0];
    if (t.mode != InterfaceMode::MODE_RS485 || t.bodyStart >= t.reply.size())
        return std::nullopt;
    // bodyStart skips the header and any stray bytes that came before it.
    const auto body = std::span<const uint8_t>(t.reply).subspan(t.bodyStart);
    // The length byte says how far the body reaches, the span how many bytes are held. Without the
    // first test, a short body would have a byte of its sum taken for the address.
    if (body[varno::kLengthAt] <= varno::kAddressAt || body.size() <= varno::kAddressAt)
        return std::nullopt;
    return body[varno::kAddressAt];
}

std::optional<uint8_t> AddressChangedBy(const Transaction& t) {
    // A change counts only once a valid reply confirms it.
    if (t.verdict != Verdict::Valid)
        return std::nullopt;
    const CommandRow& change = RowOf(Command::ChangeAddress);
    if (t.mode == InterfaceMode::MODE_MODBUS) {
        const DecodedModbusRequest decoded = DecodeModbusRequest(t.request);
        if (decoded.status != ModbusRequestStatus::Ok ||
            decoded.request.function != kModbusWriteSingle || decoded.request.reg != change.reg)
            return std::nullopt;
        // The address is the low byte of the register value: 0x0012 gives 0x12.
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
    if (t.mode == InterfaceMode::MODE_MODBUS) {
        const auto access = RegisterAccessOf(t);
        if (!access)
            return std::nullopt;
        for (const CommandRow& row : CommandTable()) {
            // A row that matches the register but not the kind of access is passed over without
            // ending the search, so a register with separate read and write rows finds the right
            // one.
            if (row.reg != access->start)
                continue;
            if (row.modbus == ModbusAccess::Read && access->function == kModbusReadHolding &&
                access->count == row.count)
                return row.command;
            // A write is one register by 06, or two by 10 where the parameter takes 4 bytes.
            const bool single = access->function == kModbusWriteSingle;
            // A write of two registers matches only a 4-byte parameter; the same request on a
            // 2-byte one names no command.
            const bool pair = access->function == kModbusWriteMultiple && access->count == 2 &&
                              VarnoParamSizes(row).longForm == 4;
            if (row.modbus == ModbusAccess::Write && (single || pair))
                return row.command;
        }
        return std::nullopt;
    }
    const auto body = VarnoBodyAt(request, 0);
    if (!body || body->size() <= varno::kCodeAt)
        return std::nullopt;
    // Only the code byte is looked up; the sum is not checked here.
    if (const CommandRow* row = RowByVarnoCode((*body)[varno::kCodeAt]))
        return row->command;
    return std::nullopt;
}

std::optional<RegisterAccess> RegisterAccessOf(const Transaction& t) {
    if (t.mode != InterfaceMode::MODE_MODBUS)
        return std::nullopt;
    const DecodedModbusRequest decoded = DecodeModbusRequest(t.request);
    // A request that does not decode cleanly gives no access, and so no command in
    // CommandOfRequest either.
    if (decoded.status != ModbusRequestStatus::Ok)
        return std::nullopt;
    return RegisterAccess{decoded.request.function, decoded.request.reg, decoded.request.count};
}

}  // namespace vantori
