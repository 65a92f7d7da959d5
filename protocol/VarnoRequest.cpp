/*
 * Translates between raw VARNO bodies and requests or replies, seen from the meter's side.
 * Decoding checks length, marker, code and parameter count in turn, and copies parameters only
 * once all have passed. Building a reply lays out the header, then the data.
 */
#include "protocol/VarnoRequest.h"

#include <algorithm>

#include "Wire.h"
#include "protocol/Frame.h"
#include "protocol/VarnoFrame.h"

namespace vantori {

uint8_t VarnoCode(Command command) {
    return RowOf(command).varnoCode;
}

std::optional<VarnoRequest> DecodeVarnoRequest(std::span<const uint8_t> body, InterfaceMode mode) {
    if (mode != InterfaceMode::MODE_RS232 && mode != InterfaceMode::MODE_RS485)
        return std::nullopt;
    const size_t head = mode == InterfaceMode::MODE_RS485 ? varno::kRs485Head : varno::kRs232Head;
    // This check comes first because the size test guarantees that the header bytes indexed below
    // exist. The length byte counts itself, so it must equal the whole body size.
    if (body.size() < head || body[varno::kLengthAt] != body.size())
        return std::nullopt;
    if (mode == InterfaceMode::MODE_RS485 && body[varno::kMarkerAt] != wire::kVarnoAddressMarker)
        return std::nullopt;
    const CommandRow* row = RowByVarnoCode(body[varno::kCodeAt]);
    if (row == nullptr)
        return std::nullopt;
    const size_t paramCount = body.size() - head;
    const ParamSizes sizes = VarnoParamSizes(*row);
    // The two sizes differ only for the display value, which takes 2 or 4 bytes; 3 is rejected.
    if (paramCount != sizes.shortForm && paramCount != sizes.longForm)
        return std::nullopt;
    VarnoRequest request;
    request.command = row->command;
    if (mode == InterfaceMode::MODE_RS485)
        request.address = body[varno::kAddressAt];
    request.params.assign(body.begin() + static_cast<std::ptrdiff_t>(head), body.end());
    return request;
}

std::vector<uint8_t> BuildVarnoReplyBody(uint8_t address, std::span<const uint8_t> data) {
    // The longest reply a listener completes: L + the sum's two bytes within one byte.
    const size_t kept =
        std::min<size_t>(data.size(), UINT8_MAX - wire::kVarnoSumSize - varno::kReplyHead);
    // Data beyond the limit is dropped without notice. The body is at most 255 - 2 = 253 bytes, so
    // the cast below loses nothing.
    std::vector<uint8_t> body(kept + varno::kReplyHead);
    body[varno::kLengthAt] = static_cast<uint8_t>(body.size());
    body[varno::kCodeAt] = kVarnoReplyCode;
    body[varno::kAddressAt] = address;
    std::copy_n(data.begin(), kept, body.begin() + varno::kReplyHead);
    return body;
}

}  // namespace vantori
