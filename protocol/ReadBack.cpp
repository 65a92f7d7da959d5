/*
 * Turns a reply that read holding registers into the list positions of the matching settings.
 * ReadBackOf filters the transaction and has ReplyDecoder name its fields, then SettingsOfFields
 * maps their raw codes to indexes.
 */
#include "protocol/ReadBack.h"

#include "protocol/ModbusRtu.h"
#include "protocol/Settings.h"

namespace vantori {
namespace {

// The radio whose code is `code` (RateCode, PointCode and BaudCode are one-to-one on 0..4).
std::optional<int> RadioOf(int64_t code, std::optional<uint8_t> (*codeOf)(int)) {
    for (int i = 0; i < 5; ++i) {
        // An empty optional never equals a code, so an index without a code is simply no match.
        if (codeOf(i) == code)
            return i;
    }
    return std::nullopt;
}

}  // namespace

ReadBackSettings SettingsOfFields(const std::vector<ReplyField>& fields) {
    ReadBackSettings out;
    for (const ReplyField& f : fields) {
        if (!f.raw)
            continue;
        // These names must stay equal to the ones RegisterField gives its fields.
        if (f.name == "rate")
            out.rateIndex = RadioOf(*f.raw, RateCode);
        else if (f.name == "point")
            out.pointIndex = RadioOf(*f.raw, PointCode);
        else if (f.name == "baud")
            out.baudIndex = RadioOf(*f.raw, BaudCode);
        else if (f.name == "range") {
            for (size_t i = 0; i < kRangeItems.size(); ++i) {
                if (kRangeItems[i].code == *f.raw)
                    out.rangeIndex = static_cast<int>(i);
            }
        }
    }
    return out;
}

ReadBackSettings ReadBackOf(const Transaction& t) {
    // The size test guards request[1]. Write replies are left out, so only values read from the
    // device count.
    if (t.verdict != Verdict::Valid || t.mode != InterfaceMode::MODE_MODBUS ||
        t.request.size() < 2 || t.request[1] != kModbusReadHolding)
        return {};
    ReplyDecoder decoder;
    return SettingsOfFields(decoder.Decode(t));
}

}  // namespace vantori
