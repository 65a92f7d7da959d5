// One MODBUS-RTU frame from the line, taken apart as a server and judged as a reply.
#include <cstdlib>
#include <span>

#include "protocol/ModbusRtu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> frame(data, size);
    const auto decoded = vantori::DecodeModbusRequest(frame);
    if (decoded.status == vantori::ModbusRequestStatus::Ok) {
        const auto& r = decoded.request;
        if (!vantori::ModbusCrcOk(frame))
            std::abort();
        if (r.function == vantori::kModbusWriteMultiple && r.values.size() != r.count)
            std::abort();
        if (r.function == vantori::kModbusWriteSingle && r.values.size() != 1)
            std::abort();
    }
    if (const auto length = vantori::ModbusReplyLength(frame); length && *length < 4)
        std::abort();
    // The same bytes as a reply to a get-information request at their own address.
    if (size >= 1) {
        const uint8_t request[] = {data[0], vantori::kModbusReadHolding, 0x00, 0x01, 0x00, 0x03};
        const auto check = vantori::CheckModbusReply(request, frame);
        if (check.verdict != vantori::ModbusVerdict::BadCrc && !vantori::ModbusCrcOk(frame)) {
            std::abort();
        }
        (void)vantori::ModbusExceptionName(check.exceptionCode);
    }
    return 0;
}
