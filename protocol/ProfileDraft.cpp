#include "protocol/ProfileDraft.h"

#include <cstdio>

#include "protocol/ModbusRtu.h"
#include "protocol/RegisterRequest.h"

namespace vantori {

std::optional<MeterProfile> ProfileFromReply(const Transaction& t, std::string name) {
    if (t.verdict != Verdict::Valid)
        return std::nullopt;
    MeterProfile profile;
    profile.name = std::move(name);
    if (t.mode == InterfaceMode::MODE_MODBUS) {
        const DecodedModbusRequest decoded = DecodeModbusRequest(t.request);
        const ModbusRequest& r = decoded.request;
        if (decoded.status != ModbusRequestStatus::Ok ||
            (r.function != kModbusReadHolding && r.function != kModbusReadInput) ||
            !RegisterReadWords(t, r.function, r.reg, r.count))
            return std::nullopt;
        for (uint32_t i = 0; i < r.count; ++i) {
            char field[16];
            std::snprintf(field, sizeof field, "register_%04X", unsigned(r.reg + i));
            profile.registers.push_back({static_cast<uint16_t>(r.reg + i), field,
                                         RegisterFormat::U16, WordOrder::HighFirst,
                                         FieldMeaning::Other});
        }
        return profile;
    }
    const auto bytes = VarnoReplyBytesOf(t);
    if (!bytes || bytes->data.empty())
        return std::nullopt;
    for (size_t i = 0; i < bytes->data.size(); ++i) {
        profile.varno.push_back({bytes->kind, "byte_" + std::to_string(i), i, 1,
                                 ByteOrder::LittleEndian, false, FieldMeaning::Other});
    }
    return profile;
}

}  // namespace vantori
