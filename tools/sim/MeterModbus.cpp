// The meter's MODBUS-RTU side: its holding and input registers and the answers to 03, 04, 06
// and 10; an exception for any other function, register or value it does not have.
#include <functional>
#include <optional>

#include "protocol/Address.h"
#include "protocol/CommandSet.h"
#include "protocol/ModbusRtu.h"
#include "protocol/Settings.h"
#include "sim/Meter.h"

namespace vantori::sim {
namespace {

// A register the meter holds: one that a command reads (inside its range) or writes (the
// display value's two when written in its long form).
bool Defined(uint16_t reg) {
    // Driven by the command table, so a new row there makes its registers valid for reads and
    // writes here without further change.
    for (const CommandRow& row : CommandTable()) {
        switch (row.modbus) {
            case ModbusAccess::Read:
                // The end is exclusive: a row at 10 with a count of 2 covers 10 and 11.
                if (reg >= row.reg && reg < row.reg + row.count)
                    return true;
                break;
            case ModbusAccess::Write:
                // A write row covers its own register whatever its count says; the display value
                // adds the next one, which holds its high half.
                if (reg == row.reg ||
                    (row.param == CommandParam::DisplayValue && reg == row.reg + 1))
                    return true;
                break;
            case ModbusAccess::None:
                break;
        }
    }
    return false;
}

// Counts in 32 bits so that a request past the end fails instead of wrapping: from 0xFFFF with a
// count of 2, the second step is 0x10000 and not register 0. An empty range counts as defined.
bool RangeDefined(uint32_t first, uint32_t count) {
    for (uint32_t r = first; r < first + count; ++r) {
        if (r > 0xFFFF || !Defined(static_cast<uint16_t>(r)))
            return false;
    }
    return true;
}

}  // namespace

// False for every register while the profile has no 32-bit measurement. The sum is made in 32
// bits, so a pair at 0xFFFF does not claim register 0.
bool Meter::InMeasurementPair(uint32_t reg) const {
    return m_measurementPair &&
           (reg == m_measurementPair->reg || reg == uint32_t{m_measurementPair->reg} + 1);
}

// No value means the register is outside the pair and the caller should serve its own. Callers ask
// here first, so the profile's pair hides a built-in register of the same number.
std::optional<uint16_t> Meter::PairWord(uint32_t reg,
                                        const std::function<int32_t()>& measurement) const {
    if (!InMeasurementPair(reg))
        return std::nullopt;
    const RegisterEntry& e = *m_measurementPair;
    // Asked for only after the test above, so a register outside the pair costs no reading.
    const int32_t value = measurement();
    auto words = RegisterWords(value, e.format, e.words);
    // A negative count where the sheet says unsigned: the meter's register holds its bits.
    if (!words)
        words = RegisterWords(static_cast<uint32_t>(value), RegisterFormat::U32, e.words);
    // Guards the index below, which can be 0 or 1.
    if (!words || words->size() < 2)
        return uint16_t{0};
    return (*words)[reg - e.reg];
}

// Decides only whether the bytes are MODBUS at all. A frame with an unknown function, a bad
// quantity or another meter's address still counts, so that OnModbusFrame can answer it with an
// exception or with silence and it is not read as VARNO.
bool Meter::TakesModbusFrame(std::span<const uint8_t> frame) const {
    if (m_protocol != Protocol::Auto && m_protocol != Protocol::Modbus)
        return false;
    return DecodeModbusRequest(frame).status != ModbusRequestStatus::BadFrame;
}

// Settles silence first, then exceptions for the request as a whole, then serves reads and finally
// writes. An empty result means silence, which lets another meter on the line answer.
std::vector<uint8_t> Meter::OnModbusFrame(std::span<const uint8_t> frame) {
    const DecodedModbusRequest decoded = DecodeModbusRequest(frame);
    const ModbusRequest& r = decoded.request;
    // Address 0 is not taken as a broadcast: the search probes it and expects silence.
    if (decoded.status == ModbusRequestStatus::BadFrame || r.address != m_state.address)
        return {};
    // Kept from before any write, so the reply to an address change still comes from the old
    // address.
    const uint8_t self = m_state.address;
    switch (decoded.status) {
        case ModbusRequestStatus::BadFrame:
        case ModbusRequestStatus::BadLength:
            return {};
        case ModbusRequestStatus::UnknownFunction:
            return BuildModbusException(self, r.function, kModbusIllegalFunction);
        case ModbusRequestStatus::BadQuantity:
            return BuildModbusException(self, r.function, kModbusIllegalValue);
        case ModbusRequestStatus::Ok:
            break;
    }

    // One reading per request, taken only when a register holds it: the pair's two words
    // come from the same count.
    std::optional<int32_t> reading;
    const std::function<int32_t()> measurement = [&] {
        if (!reading)
            reading = NextMeasurement();
        return *reading;
    };
    if (r.function == kModbusReadInput) {
        // All registers are checked before one is served: a request that runs past the end gets an
        // exception, not a partial reply, and takes no reading. The 32-bit counter cannot wrap at
        // 0xFFFF.
        for (uint32_t reg = r.reg; reg < uint32_t{r.reg} + r.count; ++reg) {
            if (reg >= kSimInputRegisters && !InMeasurementPair(reg))
                return BuildModbusException(self, r.function, kModbusIllegalAddress);
        }
        std::vector<uint16_t> values;
        for (uint32_t reg = r.reg; reg < uint32_t{r.reg} + r.count; ++reg) {
            if (const auto word = PairWord(reg, measurement)) {
                values.push_back(*word);
                continue;
            }
            switch (reg) {
                case 0:
                    // Only the low 16 bits fit: a reading of 70000 shows as 4464. The whole value
                    // is to be had through a profile's pair.
                    values.push_back(static_cast<uint16_t>(measurement()));
                    break;
                case 1:
                    values.push_back(m_streaming ? kSimStatusMeasuring | kSimStatusStreaming
                                                 : kSimStatusMeasuring);
                    break;
                case 2:
                    values.push_back(m_state.pointCode);
                    break;
                default:
                    values.push_back(m_state.rangeCode);
                    break;
            }
        }
        return BuildModbusReadReply(self, values, kModbusReadInput);
    }

    if (r.function == kModbusReadHolding) {
        for (uint32_t reg = r.reg; reg < uint32_t{r.reg} + r.count; ++reg) {
            // A register is enough if either the command table or the profile's pair has it.
            if (!RangeDefined(reg, 1) && !InMeasurementPair(reg))
                return BuildModbusException(self, r.function, kModbusIllegalAddress);
        }
        // Unsigned, so that the halves can be cut out of a negative value: -2 is 0xFFFFFFFE and
        // reads as 0xFFFE low and 0xFFFF high.
        const auto value = static_cast<uint32_t>(m_state.displayValue);
        std::vector<uint16_t> values;
        for (uint32_t reg = r.reg; reg < uint32_t{r.reg} + r.count; ++reg) {
            if (const auto word = PairWord(reg, measurement)) {
                values.push_back(*word);
                continue;
            }
            switch (reg) {
                case kRegMeasurement:
                    values.push_back(static_cast<uint16_t>(measurement()));
                    break;
                case kRegBaud:
                    values.push_back(m_state.baudCode);
                    break;
                case kRegModel:
                    values.push_back(kSimModel);
                    break;
                case kRegRate:
                    values.push_back(m_state.rateCode);
                    break;
                case kRegRange:
                    values.push_back(m_state.rangeCode);
                    break;
                case kRegPoint:
                    values.push_back(m_state.pointCode);
                    break;
                case kRegValueLow:
                    values.push_back(static_cast<uint16_t>(value));
                    break;
                // Takes any register that passed the check and has no case above. One added to the
                // command table needs its own case, or it would read as the display value's high
                // half.
                default:
                    values.push_back(static_cast<uint16_t>(value >> 16));
                    break;
            }
        }
        return BuildModbusReadReply(self, values);
    }

    // Writes: every value is checked on a copy, so a refused request changes nothing.
    for (uint32_t reg = r.reg; reg < uint32_t{r.reg} + r.count; ++reg) {
        // The model can be read but not written. The profile's pair is not accepted here either,
        // unless the command table has those registers too.
        if (reg > 0xFFFF || !Defined(static_cast<uint16_t>(reg)) || reg == kRegModel) {
            return BuildModbusException(self, r.function, kModbusIllegalAddress);
        }
    }
    MeterState next = m_state;
    // Starts from the stored value, so that a half that is not written keeps its old bits.
    auto value = static_cast<uint32_t>(m_state.displayValue);
    bool lowWritten = false;
    bool highWritten = false;
    std::optional<uint8_t> newAddress;
    for (uint16_t i = 0; i < r.count; ++i) {
        const uint16_t v = r.values[i];
        // Tested at full width, before the casts below: 0x0101 would otherwise shrink to 1 and be
        // accepted.
        const bool code1To5 = v >= 1 && v <= 5;
        bool ok = true;
        switch (r.reg + i) {
            // This register has two meanings: a read gives the measurement, a write sets the
            // meter's address.
            case kRegMeasurement:
                ok = v >= 1 && v <= kMaxModbusAddress;
                newAddress = static_cast<uint8_t>(v);
                break;
            case kRegBaud:
                ok = code1To5;
                next.baudCode = static_cast<uint8_t>(v);
                break;
            case kRegRate:
                ok = code1To5;
                next.rateCode = static_cast<uint8_t>(v);
                break;
            case kRegPoint:
                ok = code1To5;
                next.pointCode = static_cast<uint8_t>(v);
                break;
            case kRegRange:
                ok = IsRangeCode(v);
                next.rangeCode = static_cast<uint8_t>(v);
                break;
            case kRegValueLow:
                value = (value & 0xFFFF0000u) | v;
                lowWritten = true;
                break;
            // The high half, and also any writable register without a case above, so a new one
            // must get its own.
            default:
                value = (value & 0xFFFFu) | uint32_t{v} << 16;
                highWritten = true;
                break;
        }
        // Leaving here drops the copy, along with the values already taken from earlier registers
        // of the request.
        if (!ok)
            return BuildModbusException(self, r.function, kModbusIllegalValue);
    }
    // The low register alone carries the short form: a 16-bit value with its sign.
    if (lowWritten && !highWritten)
        value = static_cast<uint32_t>(static_cast<int16_t>(value));
    const auto display = static_cast<int32_t>(value);
    // Can be tested only now that both halves are in place, since one half says nothing about the
    // range of the whole.
    if (display < kDisplayValueMin || display > kDisplayValueMax) {
        return BuildModbusException(self, r.function, kModbusIllegalValue);
    }
    next.displayValue = display;
    if (newAddress)
        next.address = *newAddress;
    // The single point where a write takes effect; each refusal has returned before it.
    m_state = next;
    // A single write is confirmed with its value, a multiple one with the number of registers.
    if (r.function == kModbusWriteSingle) {
        return BuildModbusWriteSingleReply(self, r.reg, r.values[0]);
    }
    return BuildModbusWriteMultipleReply(self, r.reg, r.count);
}

}  // namespace vantori::sim
