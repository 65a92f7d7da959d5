#include "protocol/Frame.h"

#include "protocol/Checksum.h"

namespace vantori {

std::vector<uint8_t> BuildVarnoFrame(std::span<const uint8_t> body) {
    if (body.empty() || body[0] > body.size())
        return {};
    const auto content = body.first(body[0]);
    const uint16_t sum = VarnoSum(content);
    std::vector<uint8_t> frame;
    frame.reserve(content.size() + 4);
    frame.push_back(0xAA);
    frame.push_back(0x55);
    frame.insert(frame.end(), content.begin(), content.end());
    frame.push_back(static_cast<uint8_t>(sum >> 8));
    frame.push_back(static_cast<uint8_t>(sum & 0xFF));
    return frame;
}

void AppendModbusCrc(std::vector<uint8_t>& request) {
    const uint16_t crc = ModbusCrc16(request);
    request.push_back(static_cast<uint8_t>(crc & 0xFF));
    request.push_back(static_cast<uint8_t>(crc >> 8));
}

std::vector<uint8_t> BuildFrame(const Payload& payload) {
    if (payload.kind == FrameKind::Varno)
        return BuildVarnoFrame(payload.bytes);
    std::vector<uint8_t> frame = payload.bytes;
    AppendModbusCrc(frame);
    return frame;
}

}  // namespace vantori
