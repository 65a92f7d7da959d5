#include "protocol/VarnoRequest.h"

#include <algorithm>

#include "Wire.h"
#include "protocol/Frame.h"

namespace vantori {

uint8_t VarnoCode(Command command) {
    return RowOf(command).varnoCode;
}

std::optional<VarnoRequest> DecodeVarnoRequest(std::span<const uint8_t> body, InterfaceMode mode) {
    if (mode != MODE_RS232 && mode != MODE_RS485)
        return std::nullopt;
    const size_t head = mode == MODE_RS485 ? 4 : 2;
    if (body.size() < head || body[0] != body.size())
        return std::nullopt;
    if (mode == MODE_RS485 && body[3] != wire::kVarnoAddressMarker)
        return std::nullopt;
    const CommandRow* row = RowByVarnoCode(body[1]);
    if (row == nullptr)
        return std::nullopt;
    const size_t paramCount = body.size() - head;
    const ParamSizes sizes = VarnoParamSizes(*row);
    if (paramCount != sizes.shortForm && paramCount != sizes.longForm)
        return std::nullopt;
    VarnoRequest request;
    request.command = row->command;
    if (mode == MODE_RS485)
        request.address = body[2];
    request.params.assign(body.begin() + static_cast<std::ptrdiff_t>(head), body.end());
    return request;
}

std::vector<uint8_t> BuildVarnoReplyBody(uint8_t address, std::span<const uint8_t> data) {
    const size_t kept = std::min<size_t>(data.size(), 255 - 3);
    std::vector<uint8_t> body(kept + 3);
    body[0] = static_cast<uint8_t>(kept + 3);
    body[1] = kVarnoReplyCode;
    body[2] = address;
    std::copy_n(data.begin(), kept, body.begin() + 3);
    return body;
}

}  // namespace vantori
