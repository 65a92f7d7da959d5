/*
 * Answers VARNO requests for one simulated meter and keeps the settings they change. OnVarnoBody
 * decodes a body, stays silent if it is meant for another address, then either changes m_state and
 * acknowledges, or builds a data reply; an empty vector means silence. Replies leave through
 * Reply, which stamps the address m_state holds at that moment. Readings are taken at m_elapsed,
 * so that time has to be set before a request is answered. A profile replaces the layout of the
 * scan and info replies, but not of the acknowledgements.
 */
#include "sim/Meter.h"

#include <algorithm>

#include "protocol/Address.h"
#include "protocol/CommandSet.h"
#include "protocol/Frame.h"
#include "protocol/Settings.h"
#include "protocol/VarnoRequest.h"

namespace vantori::sim {
namespace {

constexpr uint8_t kAccepted = 0x00;
constexpr uint8_t kRefused = 0x01;

// Takes a single byte, so a 16-bit register value must be checked before it is narrowed: 0x0101
// would arrive here as 1 and pass.
bool IsCode1To5(uint8_t code) {
    return code >= 1 && code <= 5;
}

// Needs at most four bytes, as the shift must stay below 32. Two bytes are the short form and get
// their sign extended: FE FF gives 0xFFFE, then -2, the same as FE FF FF FF in the long form.
int32_t LittleEndianValue(std::span<const uint8_t> bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        v |= uint32_t{bytes[i]} << (8 * i);
    if (bytes.size() == 2)
        return static_cast<int16_t>(v);
    return static_cast<int32_t>(v);
}

}  // namespace

// The code comes in unsigned and not as a byte, so a whole register value can be compared: 0x0105
// does not pass for 5.
bool Meter::IsRangeCode(unsigned code) {
    return std::any_of(kRangeItems.begin(), kRangeItems.end(),
                       [code](const RangeItem& item) { return item.code == code; });
}

Meter::Meter(Protocol protocol, uint8_t address, Measurement measurement)
    : m_protocol(protocol), m_measurement(measurement) {
    m_state.address = address;
}

int32_t Meter::NextMeasurement() {
    return m_measurement.At(m_elapsed);
}

std::vector<uint8_t> Meter::Reply(std::span<const uint8_t> data) const {
    return BuildVarnoFrame(BuildVarnoReplyBody(m_state.address, data));
}

// Besides storing the profile, picks the 32-bit measurement entry that the MODBUS side serves as
// two registers. The first match in list order wins; a measurement in another format is passed
// over.
void Meter::SetProfile(std::optional<MeterProfile> profile) {
    m_profile = std::move(profile);
    // Cleared before the search, so that no pair of an earlier profile survives when the new one
    // is empty or has no such entry.
    m_measurementPair.reset();
    if (!m_profile)
        return;
    for (const RegisterEntry& e : m_profile->registers) {
        const bool pair = e.format == RegisterFormat::S32 || e.format == RegisterFormat::U32 ||
                          e.format == RegisterFormat::Float32;
        if (pair && e.meaning == FieldMeaning::Measurement) {
            m_measurementPair = e;
            return;
        }
    }
}

// Needs m_profile to be set, as it is dereferenced here; callers test it first. The profile lays
// out just the fields, and the command code goes in front of them.
std::vector<uint8_t> Meter::ProfileReply(uint8_t code, VarnoReplyKind kind) {
    MeterValues values;
    // Only a reply that carries the measurement takes a reading, as without a profile.
    if (kind == VarnoReplyKind::Scan)
        values.measurement = NextMeasurement();
    values.point = m_state.pointCode;
    values.range = m_state.rangeCode;
    values.rate = m_state.rateCode;
    values.baud = m_state.baudCode;
    values.model = kSimModel;
    std::vector<uint8_t> data{code};
    const std::vector<uint8_t> fields = VarnoReplyData(*m_profile, kind, values);
    data.insert(data.end(), fields.begin(), fields.end());
    return Reply(data);
}

// Also the answer to RequestData and the frame sent while streaming, so all of these carry the
// ScanData code and not the code of the request.
std::vector<uint8_t> Meter::MeasurementReply() {
    if (m_profile)
        return ProfileReply(VarnoCode(Command::ScanData), VarnoReplyKind::Scan);
    // Goes out low byte first: 1000 is 0x3E8 and becomes E8 03 00 00. The unsigned copy keeps the
    // bit pattern of a negative reading for the shifts.
    const auto v = static_cast<uint32_t>(NextMeasurement());
    const uint8_t data[] = {VarnoCode(Command::ScanData),
                            static_cast<uint8_t>(v),
                            static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 24),
                            m_state.pointCode,
                            m_state.rangeCode};
    return Reply(data);
}

std::vector<uint8_t> Meter::OnVarnoBody(std::span<const uint8_t> body) {
    std::optional<VarnoRequest> request;
    // An addressed body is tried first: its 80 marker makes it the more specific shape.
    if (m_protocol == Protocol::Auto || m_protocol == Protocol::Rs485) {
        request = DecodeVarnoRequest(body, InterfaceMode::MODE_RS485);
    }
    if (!request && (m_protocol == Protocol::Auto || m_protocol == Protocol::Rs232)) {
        request = DecodeVarnoRequest(body, InterfaceMode::MODE_RS232);
    }
    if (!request)
        return {};
    // A request without an address passes this test, so any meter that gets it will answer.
    if (request->address && *request->address != m_state.address)
        return {};

    const uint8_t code = VarnoCode(request->command);
    const auto& p = request->params;
    auto ack = [&](bool accepted) {
        const uint8_t data[] = {code, accepted ? kAccepted : kRefused};
        return Reply(data);
    };
    switch (request->command) {
        // The reply already holds the first reading; the flag makes the loop send the following
        // ones.
        case Command::RequestData:
            m_streaming = true;
            return MeasurementReply();
        case Command::StopData:
            m_streaming = false;
            return ack(true);
        case Command::ScanData:
            return MeasurementReply();
        case Command::GetInfo: {
            if (m_profile)
                return ProfileReply(code, VarnoReplyKind::Info);
            // The model goes high byte first, unlike the measurement.
            const uint8_t data[] = {code,
                                    static_cast<uint8_t>(kSimModel >> 8),
                                    static_cast<uint8_t>(kSimModel & 0xFF),
                                    m_state.rangeCode,
                                    m_state.pointCode,
                                    m_state.rateCode,
                                    m_state.baudCode};
            return Reply(data);
        }
        case Command::ChangeAddress: {
            const bool ok = p[0] >= 1 && p[0] <= kMaxRs485Address;
            auto reply = ack(ok);  // still from the old address
            if (ok)
                m_state.address = p[0];
            return reply;
        }
        case Command::SetRange:
            if (!IsRangeCode(p[0]))
                return ack(false);
            m_state.rangeCode = p[0];
            return ack(true);
        case Command::SetRate:
            if (!IsCode1To5(p[0]))
                return ack(false);
            m_state.rateCode = p[0];
            return ack(true);
        case Command::SetPoint:
            if (!IsCode1To5(p[0]))
                return ack(false);
            m_state.pointCode = p[0];
            return ack(true);
        case Command::SetBaud:
            if (!IsCode1To5(p[0]))
                return ack(false);
            m_state.baudCode = p[0];
            return ack(true);
        case Command::ShowValue: {
            const int32_t v = LittleEndianValue(p);
            // A refused value leaves the one on display as it was.
            if (v < kDisplayValueMin || v > kDisplayValueMax)
                return ack(false);
            m_state.displayValue = v;
            return ack(true);
        }
    }
    return {};
}

}  // namespace vantori::sim
