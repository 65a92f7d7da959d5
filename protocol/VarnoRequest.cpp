#include "protocol/VarnoRequest.h"

#include <algorithm>
#include <array>

#include "protocol/Frame.h"
#include "protocol/Settings.h"

namespace vantori {
namespace {

constexpr std::array kAllCommands{
    Command::RequestData,   Command::StopData, Command::GetInfo,   Command::ScanData,
    Command::ChangeAddress, Command::SetRange, Command::ShowValue, Command::SetRate,
    Command::SetPoint,      Command::SetBaud,
};

// The code and parameter counts come from the command set's own bodies, so the meter side can
// never drift from what the window sends.
struct Layout {
    uint8_t code = 0;
    size_t shortParams = 0;
    size_t longParams = 0;  // differs from shortParams only for ShowValue
};

Layout LayoutOf(Command command) {
    // Every command has a body in at least one VARNO mode; the RS485 body carries the address
    // and 0x80 as two more bytes before the parameters.
    struct Shape {
        uint8_t code;
        size_t params;
    };
    auto shapeFor = [command](int32_t value) {
        CommandParams params;
        params.value = value;
        if (auto plain = BuildCommand(command, MODE_RS232, params)) {
            return Shape{plain->bytes[1], plain->bytes.size() - 2};
        }
        const auto addressed = BuildCommand(command, MODE_RS485, params)->bytes;
        return Shape{addressed[1], addressed.size() - 4};
    };
    const Shape shortBody = shapeFor(0);
    const Shape longBody = shapeFor(kDisplayValueMax);
    return {shortBody.code, shortBody.params, longBody.params};
}

}  // namespace

uint8_t VarnoCode(Command command) {
    return LayoutOf(command).code;
}

std::optional<VarnoRequest> DecodeVarnoRequest(std::span<const uint8_t> body, InterfaceMode mode) {
    if (mode != MODE_RS232 && mode != MODE_RS485)
        return std::nullopt;
    const size_t head = mode == MODE_RS485 ? 4 : 2;
    if (body.size() < head || body[0] != body.size())
        return std::nullopt;
    if (mode == MODE_RS485 && body[3] != 0x80)
        return std::nullopt;
    const size_t paramCount = body.size() - head;
    for (Command command : kAllCommands) {
        const Layout layout = LayoutOf(command);
        if (layout.code != body[1])
            continue;
        if (paramCount != layout.shortParams && paramCount != layout.longParams)
            return std::nullopt;
        VarnoRequest request;
        request.command = command;
        if (mode == MODE_RS485)
            request.address = body[2];
        request.params.assign(body.begin() + static_cast<std::ptrdiff_t>(head), body.end());
        return request;
    }
    return std::nullopt;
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
