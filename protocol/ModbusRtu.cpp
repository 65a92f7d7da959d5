#include "protocol/ModbusRtu.h"

#include "Wire.h"
#include "protocol/Checksum.h"
#include "protocol/Frame.h"

namespace vantori {
namespace {

constexpr uint16_t kMaxReadCount = 125;   // 250 data bytes fit one reply
constexpr uint16_t kMaxWriteCount = 123;  // 246 data bytes fit one request

// Taking the frame by value lets callers move a vector in or pass a braced list. The frame must be
// complete by then, because the CRC goes last.
std::vector<uint8_t> WithCrc(std::vector<uint8_t> frame) {
    AppendModbusCrc(frame);
    return frame;
}

}  // namespace

// The CRC travels low byte first, so the closing bytes 34 12 stand for 0x1234. Anything under four
// bytes (address, function, CRC) fails, which lets callers index the first two bytes without a
// test of their own.
bool ModbusCrcOk(std::span<const uint8_t> frame) {
    if (frame.size() < 4)
        return false;
    const size_t n = frame.size() - 2;
    return ModbusCrc16(frame.first(n)) == (frame[n] | frame[n + 1] << 8);
}

// Only the status Ok means that the whole request was read. A BadLength result has just address
// and function filled in, while BadQuantity also has reg and count but no values.
DecodedModbusRequest DecodeModbusRequest(std::span<const uint8_t> frame) {
    DecodedModbusRequest out;
    if (!ModbusCrcOk(frame))
        return out;
    ModbusRequest& r = out.request;
    r.address = frame[0];
    r.function = frame[1];
    const size_t size = frame.size();
    switch (r.function) {
        case kModbusReadHolding:
        case kModbusReadInput:
        case kModbusWriteSingle:
            // Address, function, two 16-bit fields and the CRC make 8 bytes.
            if (size != 8) {
                out.status = ModbusRequestStatus::BadLength;
                return out;
            }
            r.reg = wire::ReadBe16(frame, 2);
            if (r.function == kModbusWriteSingle) {
                r.count = 1;
                r.values = {wire::ReadBe16(frame, 4)};
            } else {
                r.count = wire::ReadBe16(frame, 4);
                if (r.count == 0 || r.count > kMaxReadCount) {
                    out.status = ModbusRequestStatus::BadQuantity;
                    return out;
                }
            }
            break;
        case kModbusWriteMultiple: {
            // The size test must come first, since frame[6] may not exist in a shorter frame.
            // Seven bytes come before the data and two after it, so a byte count of 4 needs 13
            // bytes in all.
            if (size < 9 || size != 9 + size_t{frame[6]}) {
                out.status = ModbusRequestStatus::BadLength;
                return out;
            }
            r.reg = wire::ReadBe16(frame, 2);
            r.count = wire::ReadBe16(frame, 4);
            // The frame size was matched to the byte count, not to the register count. Tying the
            // two together here keeps the loop below inside the data bytes.
            if (r.count == 0 || r.count > kMaxWriteCount || frame[6] != 2 * r.count) {
                out.status = ModbusRequestStatus::BadQuantity;
                return out;
            }
            for (uint16_t i = 0; i < r.count; ++i)
                r.values.push_back(wire::ReadBe16(frame, 7 + 2 * i));
            break;
        }
        default:
            out.status = ModbusRequestStatus::UnknownFunction;
            return out;
    }
    out.status = ModbusRequestStatus::Ok;
    return out;
}

// The byte count has to fit one byte, so the caller may pass at most 127 values.
std::vector<uint8_t> BuildModbusReadReply(uint8_t address, std::span<const uint16_t> values,
                                          uint8_t function) {
    std::vector<uint8_t> reply{address, function, static_cast<uint8_t>(values.size() * 2)};
    for (uint16_t v : values)
        wire::PushBe16(reply, v);
    return WithCrc(std::move(reply));
}

std::vector<uint8_t> BuildModbusWriteSingleReply(uint8_t address, uint16_t reg, uint16_t value) {
    std::vector<uint8_t> reply{address, kModbusWriteSingle};
    wire::PushBe16(reply, reg);
    wire::PushBe16(reply, value);
    return WithCrc(std::move(reply));
}

std::vector<uint8_t> BuildModbusWriteMultipleReply(uint8_t address, uint16_t reg, uint16_t count) {
    std::vector<uint8_t> reply{address, kModbusWriteMultiple};
    wire::PushBe16(reply, reg);
    wire::PushBe16(reply, count);
    return WithCrc(std::move(reply));
}

std::vector<uint8_t> BuildModbusException(uint8_t address, uint8_t function, uint8_t code) {
    return WithCrc({address, static_cast<uint8_t>(function | kModbusExceptionBit), code});
}

// An empty result means either that more bytes are needed or that the function is unknown; the
// caller cannot tell which.
std::optional<size_t> ModbusReplyLength(std::span<const uint8_t> bytes) {
    if (bytes.size() < 2)
        return std::nullopt;
    if (bytes[1] & kModbusExceptionBit)
        return 5;  // an exception to any function
    switch (bytes[1]) {
        case kModbusReadHolding:
        case kModbusReadInput:
            if (bytes.size() < 3)
                return std::nullopt;
            // Address, function, the count byte and the CRC add 5 to the data, so a count of 4
            // gives 9.
            return 5 + size_t{bytes[2]};
        case kModbusWriteSingle:
        case kModbusWriteMultiple:
            return 8;
        default:
            return std::nullopt;
    }
}

size_t ModbusBytesToAwait(std::span<const uint8_t> bytes) {
    constexpr size_t kShortestReply = 5;
    const size_t whole = ModbusReplyLength(bytes).value_or(kShortestReply);
    return whole > bytes.size() ? whole - bytes.size() : 1;
}

std::string_view ModbusExceptionName(uint8_t code) {
    switch (code) {
        case 0x01:
            return "illegal function";
        case 0x02:
            return "illegal data address";
        case 0x03:
            return "illegal data value";
        case 0x04:
            return "server device failure";
        case 0x05:
            return "acknowledge";
        case 0x06:
            return "server device busy";
        case 0x08:
            return "memory parity error";
        case 0x0A:
            return "gateway path unavailable";
        case 0x0B:
            return "gateway target device failed to respond";
        default:
            return "unknown exception";
    }
}

// The CRC is judged before the address, because a damaged frame says nothing reliable about its
// sender. A request too short to compare is also reported as BadCrc. Valid covers CRC, address and
// function; the length and echoed fields are not compared here.
ModbusReplyCheck CheckModbusReply(std::span<const uint8_t> request,
                                  std::span<const uint8_t> reply) {
    if (!ModbusCrcOk(reply) || request.size() < 2)
        return {ModbusVerdict::BadCrc, 0};
    if (reply[0] != request[0])
        return {ModbusVerdict::WrongAddress, 0};
    if (reply[1] == request[1])
        return {ModbusVerdict::Valid, 0};
    if (reply[1] == (request[1] | kModbusExceptionBit))
        return {ModbusVerdict::Exception, reply[2]};
    return {ModbusVerdict::WrongFunction, 0};
}

}  // namespace vantori
