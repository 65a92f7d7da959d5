/*
 * Uses a MeterProfile, a map of VARNO reply fields and MODBUS registers, to turn replies into
 * readings and values back into bytes. ProfileReader::Read sends a valid transaction to ReadVarno
 * or ReadModbus, which decode the fields they find and hand them to Gathered; Read then scales the
 * first measurement by the decimal point code, which it remembers between replies. ProfileProblem
 * checks a profile for bad widths, offsets, units and overlapping registers. RegisterWords and
 * VarnoReplyData go the other way, from values to register words and reply data.
 */
#include "protocol/MeterProfile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Wire.h"
#include "protocol/CommandSet.h"
#include "protocol/ModbusRtu.h"
#include "protocol/VarnoFrame.h"
#include "protocol/VarnoRequest.h"

namespace vantori {
namespace {

// A reply's body is L F3 aa c data: the command byte it answers follows the reply head.
constexpr size_t kCommandAt = varno::kReplyHead;
// Offsets in a VarnoField count from here, so offset 0 is the first byte after the command byte.
constexpr size_t kDataAt = kCommandAt + 1;
// The longest body a reply completes with (VarnoReplySize counts L + 2 in one byte), less
// the bytes before the data.
static_assert(kVarnoReplyDataMax == UINT8_MAX - wire::kVarnoSumSize - kDataAt);

// The command table is constant-initialised, so these are safe to read at start-up.
const uint8_t kInfoCode = VarnoCode(Command::GetInfo);
const uint8_t kScanCode = VarnoCode(Command::ScanData);
const uint8_t kStreamCode = VarnoCode(Command::RequestData);

// ScaleReading indexes this with an exponent of 0 to 4, one for each point code from 1 to 5.
constexpr std::array<double, 5> kPowersOfTen{1, 10, 100, 1000, 10000};

// ReadVarnoField relies on this: with at most 4 bytes its shifts stay within 32 bits, and a width
// of 0 would make the sign shift 32, which is undefined.
bool ValidWidth(size_t width) {
    return width == 1 || width == 2 || width == 4;
}

// Whether the field ends within `size` data bytes (written so that no sum can wrap).
bool Fits(const VarnoField& f, size_t size) {
    // Testing the offset first keeps the subtraction from wrapping: with 8 data bytes, offset 6
    // and width 4 fail because only 2 bytes remain.
    return f.offset <= size && f.width <= size - f.offset;
}

// Words 0x1234 and 0x5678 make 0x12345678 with HighFirst and 0x56781234 otherwise.
uint32_t Join(uint16_t first, uint16_t second, WordOrder order) {
    return order == WordOrder::HighFirst ? uint32_t{first} << 16 | second
                                         : uint32_t{second} << 16 | first;
}

// The inverse of Join: splitting and joining with the same order gives the same bits back.
std::vector<uint16_t> Split(uint32_t bits, WordOrder order) {
    const auto high = static_cast<uint16_t>(bits >> 16);
    const auto low = static_cast<uint16_t>(bits & 0xFFFF);
    return order == WordOrder::HighFirst ? std::vector<uint16_t>{high, low}
                                         : std::vector<uint16_t>{low, high};
}

struct Decoded {
    // The integer as transmitted; for Float32 this is the bit pattern and not a quantity, so only
    // `value` is meaningful there.
    int64_t raw;
    double value;
};

// One register value from its first (and, for 32-bit formats, second) word as they came.
Decoded DecodeWords(uint16_t first, uint16_t second, RegisterFormat format, WordOrder order) {
    // Computed for every format, but the 16-bit cases below use `first` alone, so the word order
    // has no effect on them.
    const uint32_t bits = Join(first, second, order);
    switch (format) {
        // The cast to int16_t brings in the sign before widening: 0xFFFE becomes -2, not 65534.
        case RegisterFormat::S16: {
            const int64_t v = static_cast<int16_t>(first);
            return {v, static_cast<double>(v)};
        }
        case RegisterFormat::U16:
        case RegisterFormat::Hex:
            return {first, static_cast<double>(first)};
        case RegisterFormat::S32: {
            const int64_t v = static_cast<int32_t>(bits);
            return {v, static_cast<double>(v)};
        }
        case RegisterFormat::U32:
            return {bits, static_cast<double>(bits)};
        case RegisterFormat::Float32:
            break;
    }
    // The four bytes are reinterpreted, not converted: bits 0x3F800000 give the value 1.0 while
    // raw stays 0x3F800000.
    return {bits, static_cast<double>(std::bit_cast<float>(bits))};
}

// The caller must have checked ValidWidth and Fits, as ReadVarno does; data is indexed here
// without a further check.
int64_t ReadVarnoField(std::span<const uint8_t> data, const VarnoField& f) {
    uint32_t bits = 0;
    for (size_t i = 0; i < f.width; ++i) {
        // i counts from the least significant byte, so a big-endian field is read from its end:
        // with offset 0 and width 2, i = 0 takes data[1].
        const size_t at = f.offset + (f.order == ByteOrder::LittleEndian ? i : f.width - 1 - i);
        bits |= uint32_t{data[at]} << (8 * i);
    }
    if (!f.isSigned)
        return bits;
    // Move the field's sign bit to bit 31 and back: the right shift carries it down.
    const auto shift = static_cast<unsigned>(32 - 8 * f.width);
    // For one byte 0xFF the shift is 24: 0xFF000000 as a signed number, shifted back, is -1. A
    // 4-byte field shifts by 0 and only changes type.
    return static_cast<int32_t>(bits << shift) >> shift;
}

// A unit stands in a line of text, a CSV cell and a JSON string: short, and one line.
std::optional<file_fault::Fault> UnitFault(const std::string& unit,
                                           std::vector<file_fault::Part> where) {
    where.push_back(file_fault::Text("unit"));
    file_fault::Fault fault;
    fault.where = std::move(where);
    if (unit.size() > kMaxUnitBytes) {
        fault.kind = file_fault::Kind::UnitTooLong;
        fault.args = {file_fault::Text(std::to_string(unit.size())),
                      file_fault::Text(std::to_string(kMaxUnitBytes))};
        return fault;
    }
    for (const char c : unit) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // refused as control characters; this way a UTF-8 unit such as a degree sign passes.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            fault.kind = file_fault::Kind::UnitControl;
            return fault;
        }
    }
    return std::nullopt;
}

file_fault::Fault FieldFault(std::vector<file_fault::Part> where, file_fault::Kind kind,
                             std::vector<file_fault::Part> args = {}) {
    file_fault::Fault fault;
    fault.kind = kind;
    fault.where = std::move(where);
    fault.args = std::move(args);
    return fault;
}

std::string RegisterText(uint32_t reg) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(reg));
    return text;
}

// What one reply says beyond its fields, gathered while they are read.
struct Gathered {
    // A reference to the caller's Reading, as profileUnit is to the profile's string, so both must
    // outlive this object.
    Reading& reading;
    // Only the point code found in this reply; Read decides whether an earlier one applies.
    std::optional<uint16_t> point;
    std::optional<double> floatMeasurement;
    const std::string& profileUnit;

    void Add(const std::string& name, FieldMeaning meaning, const std::string& unit, Decoded d,
             bool isFloat) {
        // The profile's unit stands in for a missing one on measurements only; a range or baud
        // code without a unit stays without.
        const std::string& own =
            unit.empty() && meaning == FieldMeaning::Measurement ? profileUnit : unit;
        reading.fields.push_back({name, meaning, d.raw, d.value, own});
        // A code is a whole number in a register's range; anything else names no code.
        std::optional<uint16_t> code;
        // The range test comes before the cast, which is undefined for a double that does not fit.
        // NaN fails the comparisons and so gives no code.
        if (d.value >= 0 && d.value <= UINT16_MAX && d.value == std::trunc(d.value))
            code = static_cast<uint16_t>(d.value);
        switch (meaning) {
            case FieldMeaning::Measurement:
                // Later measurements are still listed in reading.fields, but they leave raw,
                // floatMeasurement and the reading's unit alone.
                if (reading.raw || floatMeasurement)
                    break;  // the first measurement is the one plotted
                // Kept apart from raw, because a float's raw is a bit pattern that must not be
                // scaled as a count.
                if (isFloat)
                    floatMeasurement = d.value;
                else
                    reading.raw = d.raw;
                reading.unit = own;
                break;
            case FieldMeaning::Point:
                if (code)
                    point = code;
                break;
            case FieldMeaning::Range:
                if (code)
                    reading.range = code;
                break;
            default:
                break;
        }
    }
};

void ReadVarno(const MeterProfile& profile, const Transaction& t, Gathered& g) {
    const auto bytes = VarnoReplyBytesOf(t);
    if (!bytes)
        return;
    g.reading.fields.reserve(profile.varno.size());
    for (const VarnoField& f : profile.varno) {
        // Judged field by field, so a reply shorter than the layout still yields the fields it
        // holds completely.
        if (f.reply != bytes->kind || !ValidWidth(f.width) || !Fits(f, bytes->data.size()))
            continue;
        const int64_t raw = ReadVarnoField(bytes->data, f);
        g.Add(f.name, f.meaning, f.unit, {raw, static_cast<double>(raw)}, false);
    }
}

void ReadModbus(const MeterProfile& profile, const Transaction& t, Gathered& g) {
    const std::span<const uint8_t> request = t.request;
    const std::span<const uint8_t> reply = t.reply;
    // Address, function, register, count and CRC; address, function, byte count and CRC.
    if (request.size() < 8 || reply.size() < 5)
        return;
    const uint8_t function = request[1];
    // An exception reply carries the function with its top bit set, so it fails the comparison and
    // yields no fields.
    if ((function != kModbusReadHolding && function != kModbusReadInput) || reply[1] != function)
        return;
    const uint32_t first = wire::ReadBe16(request, 2);
    // The registers that came, none past 0xFFFF: the request's count as far as the reply holds.
    const size_t count = std::min<size_t>({wire::ReadBe16(request, 4), size_t{reply[2]} / 2,
                                           (reply.size() - 5) / 2, size_t{0x10000} - first});
    auto word = [&](size_t i) { return wire::ReadBe16(reply, 3 + 2 * i); };
    g.reading.fields.reserve(std::min(profile.registers.size(), count));
    // Register by register, so that the fields come in the reply's order whatever the map's.
    for (size_t i = 0; i < count; ++i) {
        for (const RegisterEntry& e : profile.registers) {
            if (e.reg != first + i)
                continue;
            const size_t words = RegistersPerValue(e.format);
            // A 32-bit value whose second register lies beyond the reply is left out rather than
            // decoded from half its bits.
            if (i + words > count)
                continue;
            const uint16_t second = words == 2 ? word(i + 1) : 0;
            g.Add(e.name, e.meaning, e.unit, DecodeWords(word(i), second, e.format, e.words),
                  e.format == RegisterFormat::Float32);
        }
    }
}

// Other has no simulated value and gives 0, so VarnoReplyData writes such a field as zero bytes.
int64_t ValueOf(FieldMeaning meaning, const MeterValues& v) {
    switch (meaning) {
        case FieldMeaning::Measurement:
            return v.measurement;
        case FieldMeaning::Point:
            return v.point;
        case FieldMeaning::Range:
            return v.range;
        case FieldMeaning::Rate:
            return v.rate;
        case FieldMeaning::Baud:
            return v.baud;
        case FieldMeaning::Model:
            return v.model;
        case FieldMeaning::Other:
            break;
    }
    return 0;
}

}  // namespace

const MeterProfile& GenericProfile() {
    // Built once, on the first call, and shared by all callers as a constant.
    static const MeterProfile profile = [] {
        using enum FieldMeaning;
        MeterProfile p;
        p.name = "generic (VARNO layout assumed)";
        p.varnoAssumed = true;
        p.pointRule = PointRule::None;
        constexpr auto kInfo = VarnoReplyKind::Info;
        constexpr auto kLittle = ByteOrder::LittleEndian;
        // The scan measurement is signed with its lowest byte first: data 9C FF FF FF reads as
        // -100.
        p.varno = {
            {VarnoReplyKind::Scan, "measurement", 0, 4, kLittle, true, Measurement},
            // Get information as the simulated meter answers it: the model code (most
            // significant byte first), then the range, point, sample-rate and baud codes.
            {kInfo, "model", 0, 2, ByteOrder::BigEndian, false, Model},
            {kInfo, "range", 2, 1, kLittle, false, Range},
            {kInfo, "point", 3, 1, kLittle, false, Point},
            {kInfo, "rate", 4, 1, kLittle, false, Rate},
            {kInfo, "baud", 5, 1, kLittle, false, Baud},
        };
        constexpr auto kHigh = WordOrder::HighFirst;
        p.registers = {
            {kRegMeasurement, "measurement", RegisterFormat::S16, kHigh, Measurement},
            {kRegBaud, "baud", RegisterFormat::U16, kHigh, Baud},
            {kRegModel, "model", RegisterFormat::Hex, kHigh, Model},
            {kRegRate, "rate", RegisterFormat::U16, kHigh, Rate},
            {kRegRange, "range", RegisterFormat::U16, kHigh, Range},
            {kRegPoint, "point", RegisterFormat::U16, kHigh, Point},
            {kRegValueLow, "display_value", RegisterFormat::S32, WordOrder::LowFirst, Other},
        };
        return p;
    }();
    return profile;
}

// Stops at the first fault, in the order profile unit, VARNO fields, registers; nullopt means none
// was found.
std::optional<file_fault::Fault> ProfileProblem(const MeterProfile& profile) {
    using file_fault::Kind;
    using file_fault::Of;
    using file_fault::Text;
    using file_fault::Word;
    if (auto fault = UnitFault(profile.unit, {}))
        return fault;
    for (const VarnoField& f : profile.varno) {
        const std::vector<file_fault::Part> field{Of(Word::VarnoFieldNamed, {f.name})};
        if (auto fault = UnitFault(f.unit, field))
            return fault;
        // Checked before Fits, so that a width of 3 is reported as a wrong width even when it
        // would also run past the reply.
        if (!ValidWidth(f.width))
            return FieldFault(
                field, Kind::OutOfRange,
                {Text("width"), Text(std::to_string(f.width)), Of(Word::AnyOf, {"1", "2", "4"})});
        if (!Fits(f, kVarnoReplyDataMax))
            return FieldFault(field, Kind::PastReply,
                              {Text(std::to_string(f.offset)), Text(std::to_string(f.width)),
                               Text(std::to_string(kVarnoReplyDataMax))});
    }
    const auto& map = profile.registers;
    for (size_t i = 0; i < map.size(); ++i) {
        const uint32_t begin = map[i].reg;
        // One past the last register, in 32 bits so that it cannot wrap: a 32-bit value at 0xFFFF
        // ends at 0x10001 and is refused below.
        const uint32_t end = begin + static_cast<uint32_t>(RegistersPerValue(map[i].format));
        const std::vector<file_fault::Part> entry{
            Of(Word::RegisterOf, {RegisterText(begin), map[i].name})};
        if (auto fault = UnitFault(map[i].unit, entry))
            return fault;
        if (end > 0x10000)
            return FieldFault(entry, Kind::PairPastEnd);
        for (size_t j = 0; j < i; ++j) {
            const uint32_t otherBegin = map[j].reg;
            const uint32_t otherEnd =
                otherBegin + static_cast<uint32_t>(RegistersPerValue(map[j].format));
            // Two half-open ranges overlap when each begins before the other ends. An S32 at
            // 0x0010 covers 0x0010 and 0x0011, so a U16 at 0x0011 clashes; the larger beginning,
            // 0x0011, is the first shared register and the one reported.
            if (begin < otherEnd && otherBegin < end)
                return FieldFault({}, Kind::RegisterTwice,
                                  {Text(RegisterText(std::max(begin, otherBegin))),
                                   Text(map[j].name), Text(map[i].name)});
        }
    }
    return std::nullopt;
}

std::optional<std::string> ProfileFault(const MeterProfile& profile) {
    if (const auto fault = ProfileProblem(profile))
        return file_fault::EnglishWhat(*fault);
    return std::nullopt;
}

// The formats that give 2 here must be those DecodeWords reads from joined bits and RegisterWords
// splits; ReadModbus and ProfileProblem take a value's extent from this count.
uint16_t RegistersPerValue(RegisterFormat format) {
    switch (format) {
        case RegisterFormat::S32:
        case RegisterFormat::U32:
        case RegisterFormat::Float32:
            return 2;
        case RegisterFormat::S16:
        case RegisterFormat::U16:
        case RegisterFormat::Hex:
            break;
    }
    return 1;
}

double ScaleReading(int64_t raw, PointRule rule, std::optional<uint16_t> point) {
    const auto count = static_cast<double>(raw);
    // Without a rule or a point code from 1 to 5 the count is returned unscaled, which also keeps
    // the exponent inside the table.
    if (rule == PointRule::None || !point || *point < 1 || *point > 5)
        return count;
    // With raw 12345 and point 2, PMinusOne divides by 10 to give 1234.5, while the other rule
    // divides by 10^3 to give 12.345.
    const size_t exponent = rule == PointRule::PMinusOne ? *point - 1u : 5u - *point;
    // A power of ten is exact in a double, so the quotient is the nearest double to the value.
    return count / kPowersOfTen[exponent];
}

std::optional<double> RegisterValue(std::span<const uint16_t> words, RegisterFormat format,
                                    WordOrder order) {
    const size_t need = RegistersPerValue(format);
    // Too few words give no value; words beyond those needed are ignored.
    if (words.size() < need)
        return std::nullopt;
    return DecodeWords(words[0], need == 2 ? words[1] : 0, format, order).value;
}

std::optional<std::vector<uint16_t>> RegisterWords(double value, RegisterFormat format,
                                                   WordOrder order) {
    if (!std::isfinite(value))
        return std::nullopt;
    if (format == RegisterFormat::Float32) {
        // Beyond the largest float the conversion has no value to round to.
        if (std::fabs(value) > std::numeric_limits<float>::max())
            return std::nullopt;
        // The value is rounded to the nearest float, so 0.1 does not read back exactly. 1.0 with
        // HighFirst gives 0x3F80, 0x0000.
        return Split(std::bit_cast<uint32_t>(static_cast<float>(value)), order);
    }
    // Integer formats take whole numbers only: 12.5 is refused, not rounded.
    if (value != std::trunc(value))
        return std::nullopt;
    switch (format) {
        case RegisterFormat::S16:
            // The range checks in this switch must precede the casts, since converting a double
            // that does not fit an integer type is undefined.
            if (value < INT16_MIN || value > INT16_MAX)
                return std::nullopt;
            // Goes through int16_t because a negative double cannot be cast straight to an
            // unsigned type; -1 becomes 0xFFFF.
            return std::vector<uint16_t>{static_cast<uint16_t>(static_cast<int16_t>(value))};
        case RegisterFormat::U16:
        case RegisterFormat::Hex:
            if (value < 0 || value > UINT16_MAX)
                return std::nullopt;
            return std::vector<uint16_t>{static_cast<uint16_t>(value)};
        case RegisterFormat::S32:
            if (value < INT32_MIN || value > INT32_MAX)
                return std::nullopt;
            // -2 has the bits 0xFFFFFFFE, so LowFirst gives 0xFFFE, 0xFFFF.
            return Split(static_cast<uint32_t>(static_cast<int32_t>(value)), order);
        case RegisterFormat::U32:
            if (value < 0 || value > UINT32_MAX)
                return std::nullopt;
            return Split(static_cast<uint32_t>(value), order);
        case RegisterFormat::Float32:
            break;
    }
    return std::nullopt;
}

std::optional<VarnoReplyBytes> VarnoReplyBytesOf(const Transaction& t) {
    if (t.verdict != Verdict::Valid || t.mode == InterfaceMode::MODE_MODBUS)
        return std::nullopt;
    const std::span<const uint8_t> reply = t.reply;
    if (t.bodyStart >= reply.size())
        return std::nullopt;
    const auto body = reply.subspan(t.bodyStart);
    // The length byte does not count the checksum, so this cuts it off the data; the body's size
    // caps a length that claims more than came.
    const size_t length = std::min<size_t>(body[varno::kLengthAt], body.size());
    // At least the command byte must be present. That also keeps length - kDataAt from wrapping
    // below; it may be 0, which gives empty data.
    if (length <= kCommandAt)
        return std::nullopt;
    const uint8_t code = body[kCommandAt];
    VarnoReplyKind kind = VarnoReplyKind::Scan;
    // Streamed replies count as Scan whatever their command byte; for others the byte must be one
    // of the three known codes.
    if (code == kInfoCode && !t.fromStream)
        kind = VarnoReplyKind::Info;
    else if (code != kScanCode && code != kStreamCode && !t.fromStream)
        return std::nullopt;  // an acknowledgement: nothing a layout is stated for
    // The data is a view into t.reply, valid only as long as the transaction's bytes are.
    return VarnoReplyBytes{kind, body.subspan(kDataAt, length - kDataAt)};
}

Reading ProfileReader::Read(const Transaction& t) {
    Reading reading;
    if (t.verdict != Verdict::Valid)
        return reading;
    Gathered g{reading, std::nullopt, std::nullopt, m_profile->unit};
    if (t.mode == InterfaceMode::MODE_MODBUS)
        ReadModbus(*m_profile, t, g);
    else
        ReadVarno(*m_profile, t, g);
    // Stored before scaling, so a point code applies to a measurement in the same reply wherever
    // it stands. It also lasts: after a reply with point 3, a later reply with only the count
    // 12345 reads 123.45 under PMinusOne.
    if (g.point)
        m_point = g.point;
    if (reading.raw) {
        reading.point = m_point;
        reading.scaled = ScaleReading(*reading.raw, m_profile->pointRule, m_point);
    } else {
        // A float measurement is taken as it came, with no point applied, so only a point from
        // this very reply is reported. Without any measurement, scaled stays empty.
        reading.point = g.point;
        reading.scaled = g.floatMeasurement;
    }
    return reading;
}

std::vector<uint8_t> VarnoReplyData(const MeterProfile& profile, VarnoReplyKind kind,
                                    const MeterValues& values) {
    // The same tests as ReadVarno makes, against the longest reply, so an unusable field neither
    // adds to the size nor gets written.
    auto usable = [&](const VarnoField& f) {
        return f.reply == kind && ValidWidth(f.width) && Fits(f, kVarnoReplyDataMax);
    };
    // The data reaches to the furthest field end: the generic Info layout ends with baud at offset
    // 5, width 1, giving 6 bytes. Gaps between fields stay zero, and no usable field means empty
    // data.
    size_t size = 0;
    for (const VarnoField& f : profile.varno) {
        if (usable(f))
            size = std::max(size, f.offset + f.width);
    }
    std::vector<uint8_t> data(size);
    for (const VarnoField& f : profile.varno) {
        if (!usable(f))
            continue;
        // Two's complement: the low `width` bytes of the value, signed or not.
        const auto v = static_cast<uint64_t>(ValueOf(f.meaning, values));
        // Mirrors the byte order of ReadVarnoField: -2 in two little-endian bytes is FE FF. Higher
        // bytes that the width has no room for are dropped.
        for (size_t i = 0; i < f.width; ++i) {
            const size_t at = f.offset + (f.order == ByteOrder::LittleEndian ? i : f.width - 1 - i);
            data[at] = static_cast<uint8_t>(v >> (8 * i));
        }
    }
    return data;
}

}  // namespace vantori
