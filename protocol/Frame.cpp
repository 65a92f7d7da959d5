/*
 * Turns a payload into the bytes sent on the line: a VARNO body gets sync bytes and a sum, any
 * other payload a MODBUS CRC.
 */
#include "protocol/Frame.h"

#include "Wire.h"
#include "protocol/Checksum.h"

namespace vantori {

// The first body byte is the length, itself included; bytes beyond it are not sent. An empty or
// too short body gives an empty frame.
std::vector<uint8_t> BuildVarnoFrame(std::span<const uint8_t> body) {
    if (body.empty() || body[0] > body.size())
        return {};
    const auto content = body.first(body[0]);
    const uint16_t sum = VarnoSum(content);
    std::vector<uint8_t> frame;
    frame.reserve(content.size() + wire::kVarnoOverhead);
    frame.push_back(wire::kVarnoSync1);
    frame.push_back(wire::kVarnoSync2);
    frame.insert(frame.end(), content.begin(), content.end());
    wire::PushBe16(frame, sum);
    return frame;
}

void AppendModbusCrc(std::vector<uint8_t>& request) {
    const uint16_t crc = ModbusCrc16(request);
    // MODBUS-RTU sends the CRC low byte first.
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
