// How one meter model's replies read: the fields of its VARNO replies, its MODBUS-RTU register
// map, and how its decimal-point code scales a measurement. A profile is data (a file the user
// states from the meter's protocol sheet); this header decides what it means for the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/FileFault.h"
#include "protocol/TransactionTracker.h"

namespace vantori {

// How the decimal-point code p (1..5) scales a raw count.
enum class PointRule {
    None,        // shown as counted, with the code beside it
    PMinusOne,   // value ÷ 10^(p−1): code 1 is no decimal
    FiveMinusP,  // value ÷ 10^(5−p): code 5 is no decimal
};

// What a field is to the window: the measurement is plotted and scaled, the codes are captioned
// as the radios caption them, the rest is shown under its own name.
enum class FieldMeaning { Measurement, Point, Range, Rate, Baud, Model, Other };

enum class ByteOrder { LittleEndian, BigEndian };

// The VARNO replies a layout is stated for, by the code they answer.
enum class VarnoReplyKind {
    Info,  // F4 get information
    Scan,  // FE scan data, and every frame of the stream request data (F1) starts
};

// The most data bytes a VARNO reply holds after its command byte, in TTL-RS232 and RS485
// alike: a reply completes only with L <= 253 (L + 2 bytes counted in one byte), and L counts
// L F3 aa c before the data.
inline constexpr size_t kVarnoReplyDataMax = 249;

// One field of a VARNO reply's data: `offset` counts from the first byte after the command
// byte (the data after L F3 aa c). `width` is 1, 2 or 4.
struct VarnoField {
    VarnoReplyKind reply = VarnoReplyKind::Scan;
    std::string name;
    size_t offset = 0;
    size_t width = 2;
    ByteOrder order = ByteOrder::LittleEndian;
    bool isSigned = true;
    FieldMeaning meaning = FieldMeaning::Other;
    std::string unit;  // what its value is counted in ("V", "mA"); empty: none stated

    bool operator==(const VarnoField&) const = default;
};

// How a holding or input register's value reads. The 32-bit formats take two registers from
// `reg` on; `words` says which of them holds the high half.
enum class RegisterFormat { S16, U16, S32, U32, Float32, Hex };
enum class WordOrder { HighFirst, LowFirst };

struct RegisterEntry {
    uint16_t reg = 0;
    std::string name;
    RegisterFormat format = RegisterFormat::U16;
    WordOrder words = WordOrder::HighFirst;
    FieldMeaning meaning = FieldMeaning::Other;
    std::string unit;  // as VarnoField's

    bool operator==(const RegisterEntry&) const = default;
};

struct MeterProfile {
    std::string name;
    // The VARNO layout is an assumption (the built-in profile's): the window says so.
    bool varnoAssumed = false;
    PointRule pointRule = PointRule::None;
    // The measurement's unit ("V", "A", "Ω"), for a measurement field that states none of its
    // own; empty: none stated.
    std::string unit;
    std::vector<VarnoField> varno;
    std::vector<RegisterEntry> registers;

    // Field by field, the name included.
    bool operator==(const MeterProfile&) const = default;
};

// The built-in profile: only what the command set fixes. Register 0x0000 the signed
// measurement scan data reads, 0x0001..0x0005 the codes the settings commands write (baud,
// model, rate, range, point), 0x0010/0x0011 the display value (s32, low word first); VARNO scan
// data read as the display value's encoding (signed 32-bit, least significant byte first) right
// after the command byte, and get information as the model code (two bytes, most significant
// first) and the range, point, rate and baud codes, one byte each: the VARNO layout marked as
// assumed; the point rule None.
const MeterProfile& GenericProfile();

// Whether each width, offset and register of `profile` can hold: a message naming the first
// field that cannot (a width other than 1, 2, 4; a VARNO field ending past kVarnoReplyDataMax;
// a register given twice, also as the second of a 32-bit entry; two registers a 32-bit entry
// takes running past 0xFFFF), or nullopt. VARNO fields are checked first, in order.
std::optional<std::string> ProfileFault(const MeterProfile& profile);
// The same fault as a kind with its values (no source, line 0), for a front end's own words.
std::optional<file_fault::Fault> ProfileProblem(const MeterProfile& profile);

// The number behind `raw` under `rule` with decimal-point code `point`; a rule other than None
// without a code in 1..5 leaves the count as it is.
double ScaleReading(int64_t raw, PointRule rule, std::optional<uint16_t> point);

// Registers a value of `format` takes: 2 for S32, U32 and Float32, else 1.
uint16_t RegistersPerValue(RegisterFormat format);

// A register value by its format, from the words as they came (`words` holds one register for
// the 16-bit formats and Hex, two for the others; fewer: nullopt). Float32 from its IEEE-754 bits.
std::optional<double> RegisterValue(std::span<const uint16_t> words, RegisterFormat format,
                                    WordOrder order);
// The words that write `value` in `format` (one or two registers), or nullopt when it does not
// fit (out of range for the integer formats, not finite for Float32, fractional for integers).
std::optional<std::vector<uint16_t>> RegisterWords(double value, RegisterFormat format,
                                                   WordOrder order);

struct ReadingField {
    std::string name;  // the profile's name for it
    FieldMeaning meaning = FieldMeaning::Other;
    int64_t raw = 0;   // the field's count (Float32: its bits); Hex: the register value
    double value = 0;  // Float32: the number; otherwise `raw`
    std::string unit;  // the field's unit (a measurement's: the profile's where it states none)
};

struct Reading {
    std::vector<ReadingField> fields;  // in the reply's order
    std::optional<int64_t> raw;        // the measurement's count, where the reply holds one
                                       // (a Float32 measurement has none: see `scaled`)
    std::optional<double> scaled;      // the measurement under the profile's point rule; a
                                       // Float32 measurement as it came, unscaled
    std::optional<uint16_t> point;     // the point code the scaling used
    std::optional<uint16_t> range;     // the range code, when the reply holds one
    std::string unit;                  // the measurement's unit; empty: none stated
};

// The longest unit a profile may state, in bytes.
inline constexpr size_t kMaxUnitBytes = 16;

// The data bytes (after the command byte) of a valid VARNO reply that a layout is stated for,
// and its kind (F4: Info; FE, F1 and a stream's frames: Scan); nullopt for any other verdict,
// an acknowledgement and MODBUS-RTU. The span points into `t`.
struct VarnoReplyBytes {
    VarnoReplyKind kind = VarnoReplyKind::Scan;
    std::span<const uint8_t> data;
};
std::optional<VarnoReplyBytes> VarnoReplyBytesOf(const Transaction& t);

// Reads judged transactions under one profile, keeping the point code last read (from a reply
// that holds one), which scales measurements that come without it.
class ProfileReader {
  public:
    explicit ProfileReader(const MeterProfile& profile) : m_profile(&profile) {}

    // The reading of a transaction judged Valid: the VARNO fields of its reply kind (by the
    // command byte: F4 Info; FE, F1 and stream frames Scan) that the data holds, or the
    // registers a MODBUS-RTU read (03, 04) returned that the map names (unnamed registers give
    // no field; a 32-bit entry needs both). Any other verdict or command: an empty reading.
    // A point code in the reply is kept and scales its own measurement.
    Reading Read(const Transaction& t);

    std::optional<uint16_t> PointCode() const { return m_point; }
    void SetPointCode(std::optional<uint16_t> point) { m_point = point; }

  private:
    const MeterProfile* m_profile;
    std::optional<uint16_t> m_point;
};

// The data bytes (after the command byte) of a VARNO reply of `kind` that `profile` reads as
// the given values: each field of that kind written at its offset, by its meaning (the
// measurement, the point, range, rate, baud codes, the model), zero where nothing is given.
// What vantori-sim answers, so the simulator and the reader agree by construction. Sized to
// the furthest field end; fields ProfileFault refuses (width, offset) are left out.
struct MeterValues {
    int64_t measurement = 0;
    uint16_t point = 0, range = 0, rate = 0, baud = 0, model = 0;
};
std::vector<uint8_t> VarnoReplyData(const MeterProfile& profile, VarnoReplyKind kind,
                                    const MeterValues& values);

}  // namespace vantori
