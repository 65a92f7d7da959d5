// A profile's own rules: which layouts can hold, how a point code scales, how register values
// read and write, and the data a simulated meter answers with.
#include "protocol/MeterProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/ByteList.h"
#include "support/Judged.h"

namespace vantori {
namespace {

using test::Bytes;

// Sets the first four members and leaves the others (order, sign, meaning, unit) at their
// defaults; tests that need a unit or a meaning set it on the field afterwards.
VarnoField ScanField(std::string name, size_t offset, size_t width) {
    return {VarnoReplyKind::Scan, std::move(name), offset, width};
}

// The format defaults to U16, so a row that names none occupies exactly one register. Word order,
// meaning and unit keep their defaults.
RegisterEntry RegisterAt(uint16_t reg, std::string name,
                         RegisterFormat format = RegisterFormat::U16) {
    return {reg, std::move(name), format};
}

// ProfileFault returns the text of one fault, or nullopt when the layout holds. The last row has
// both a bad width and a doubled register and expects just the width, which fixes the order of the
// checks: VARNO fields first, then registers.
TEST(ProfileFault, NamesTheFirstFieldThatCannotHold) {
    // A 32-bit entry covers its own register and the next one: S32 at 0x0010 also takes 0x0011, so
    // an entry at 0x0011 collides while one at 0x0012 fits. The message gives the shared register,
    // not the start of the wide entry, and names the two entries in list order.
    struct Case {
        const char* what;
        std::vector<VarnoField> varno;
        std::vector<RegisterEntry> registers;
        std::optional<std::string> fault;
    };
    // Adding width 2 to this offset wraps size_t round to 1, well below 249, so a check that
    // merely compared offset + width with the limit would accept the field. On the limit itself,
    // 245 + 4 = 249 fits and 246 + 4 = 250 does not. The row with fields at 245 and 248 also shows
    // that two fields may share a byte.
    constexpr size_t kHuge = std::numeric_limits<size_t>::max();
    // A reply completes with L up to 253, and L counts L F3 aa c: 249 data bytes at most.
    const std::vector<Case> cases{
        {"width 1, 2, 4",
         {ScanField("a", 0, 1), ScanField("b", 1, 2), ScanField("c", 3, 4)},
         {},
         std::nullopt},
        {"width 3",
         {ScanField("a", 0, 2), ScanField("x", 2, 3)},
         {},
         R"(varno field "x": width 3 (1, 2 or 4))"},
        {"width 0", {ScanField("x", 0, 0)}, {}, R"(varno field "x": width 0 (1, 2 or 4))"},
        {"ends on the last data byte",
         {ScanField("a", 245, 4), ScanField("b", 248, 1)},
         {},
         std::nullopt},
        {"four bytes from 246",
         {ScanField("x", 246, 4)},
         {},
         R"(varno field "x": offset 246 + width 4 runs past the 249 data bytes a reply can hold)"},
        {"one byte at 249",
         {ScanField("x", 249, 1)},
         {},
         R"(varno field "x": offset 249 + width 1 runs past the 249 data bytes a reply can hold)"},
        {"an offset no sum can reach",
         {ScanField("x", kHuge, 2)},
         {},
         "varno field \"x\": offset " + std::to_string(kHuge) +
             " + width 2 runs past the 249 data bytes a reply can hold"},
        {"register given twice",
         {},
         {RegisterAt(0x0001, "baud"), RegisterAt(0x0003, "rate"), RegisterAt(0x0003, "speed")},
         R"(register 0x0003 given twice ("rate" and "speed"))"},
        {"second half of a 32-bit entry given again",
         {},
         {RegisterAt(0x0010, "display_value", RegisterFormat::S32), RegisterAt(0x0011, "high")},
         R"(register 0x0011 given twice ("display_value" and "high"))"},
        {"32-bit entry over an earlier one",
         {},
         {RegisterAt(0x0011, "high"), RegisterAt(0x0010, "wide", RegisterFormat::U32)},
         R"(register 0x0011 given twice ("high" and "wide"))"},
        {"adjacent 32-bit entries",
         {},
         {RegisterAt(0x0010, "a", RegisterFormat::Float32),
          RegisterAt(0x0012, "b", RegisterFormat::S32)},
         std::nullopt},
        {"32-bit entry at 0xFFFF",
         {},
         {RegisterAt(0xFFFF, "last", RegisterFormat::Float32)},
         R"(register 0xFFFF "last": a 32-bit value takes two registers, the second past 0xFFFF)"},
        {"16-bit entry at 0xFFFF", {}, {RegisterAt(0xFFFF, "last")}, std::nullopt},
        {"VARNO before registers",
         {ScanField("x", 0, 8)},
         {RegisterAt(0x0003, "rate"), RegisterAt(0x0003, "rate")},
         R"(varno field "x": width 8 (1, 2 or 4))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new profile for each row, so no field or register of an earlier row can cause the
        // fault.
        MeterProfile profile;
        profile.varno = c.varno;
        profile.registers = c.registers;
        EXPECT_EQ(ProfileFault(profile), c.fault);
    }
}

// A unit stands in a line of text and a CSV cell: 16 bytes at most ("m³/h" is 5), one line.
TEST(ProfileFault, NamesAUnitThatCannotStandInALine) {
    // The same rule is tried in the three places a unit can stand. A fault in the profile's own
    // unit starts with "unit:", while one in a field or register is preceded by the text that
    // identifies that entry.
    struct Case {
        const char* what;
        std::string profileUnit, fieldUnit, registerUnit;
        std::optional<std::string> fault;
    };
    // The longest unit accepted. The limit counts bytes, not characters, so a sign outside ASCII
    // uses up more than one of the sixteen.
    const std::string sixteen(16, 'x');
    const std::vector<Case> cases{
        {"none", "", "", "", std::nullopt},
        {"V, °C and m³/h", "V", "°C", "m³/h", std::nullopt},
        {"16 bytes", sixteen, "", "", std::nullopt},
        {"17 bytes", sixteen + "x", "", "", "unit: 17 bytes, at most 16"},
        {"a line end in a field's", "", "m\nV", "",
         R"(varno field "a": unit: a control character)"},
        {"a tab in a register's", "", "", "k\tW",
         R"(register 0x0001 "baud": unit: a control character)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeterProfile profile;
        profile.unit = c.profileUnit;
        // The field and the register are valid in themselves, so the unit is the only thing left
        // that can be at fault.
        profile.varno = {ScanField("a", 0, 2)};
        profile.varno[0].unit = c.fieldUnit;
        profile.registers = {RegisterAt(0x0001, "baud")};
        profile.registers[0].unit = c.registerUnit;
        EXPECT_EQ(ProfileFault(profile), c.fault);
    }
}

// Get information read by the built-in profile in both VARNO modes: the reply vantori-sim
// gives (model 5601, range 0, point 2, rate 1, baud 5), written out with its sum
// (0A + F3 + 05 + F4 + 56 + 01 + 00 + 02 + 01 + 05 = 0x0255); the RS485 request to 05 sums
// 04 + F4 + 05 + 80 = 0x017D.
TEST(GenericProfile, ReadsGetInformationInTheVarnoModes) {
    // Both modes get the same reply and must read the same values from it; only the request
    // differs, as the RS485 form carries the address 05. The length 0A counts the ten bytes from
    // itself to the last data byte, which leaves 56 01 00 02 01 05 as data.
    for (const auto& [mode, request] :
         {std::pair{InterfaceMode::MODE_RS232, "AA 55 02 F4 00 F6"},
          std::pair{InterfaceMode::MODE_RS485, "AA 55 04 F4 05 80 01 7D"}}) {
        SCOPED_TRACE(request);
        const Transaction t =
            test::Judged(mode, Bytes(request), Bytes("AA 55 0A F3 05 F4 56 01 00 02 01 05 02 55"));
        // Stops here on any other verdict, since the field checks below would then fail without
        // showing that the reply itself was not accepted.
        ASSERT_EQ(t.verdict, Verdict::Valid);
        // A new reader for each mode: it holds the point code checked below, which must come from
        // this reply and not from the previous round.
        ProfileReader reader(GenericProfile());
        const Reading r = reader.Read(t);
        // Must be an ASSERT, because the loop below indexes five fields without checking again.
        ASSERT_EQ(r.fields.size(), 5u);
        const std::pair<const char*, int64_t> want[] = {
            {"model", 0x5601}, {"range", 0}, {"point", 2}, {"rate", 1}, {"baud", 5}};
        // The fields come in the order of their offsets here. The model takes two bytes, high byte
        // first, so 56 01 reads as 0x5601; the other four take one byte each.
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(r.fields[i].name, want[i].first);
            EXPECT_EQ(r.fields[i].raw, want[i].second);
        }
        // Range and point code are also handed on outside the field list. The reply has no
        // measurement in it, so there is nothing to scale and scaled stays empty even though a
        // point code arrived.
        EXPECT_EQ(r.range, 0);
        EXPECT_EQ(reader.PointCode(), 2);
        EXPECT_EQ(r.scaled, std::nullopt);
    }
}

// Pins the built-in profile entry by entry, so a changed offset, format or byte order fails here.
// Of the six VARNO fields the first is the scan value, checked in full below; the five of get
// information are covered by the test above.
TEST(GenericProfile, HoldsWhatTheCommandSetFixes) {
    const MeterProfile& generic = GenericProfile();
    EXPECT_EQ(ProfileFault(generic), std::nullopt);
    EXPECT_TRUE(generic.varnoAssumed);
    // With no point rule a raw value is passed on unscaled, whatever point code the meter reports.
    EXPECT_EQ(generic.pointRule, PointRule::None);
    ASSERT_EQ(generic.varno.size(), 6u);
    const VarnoField& scan = generic.varno[0];
    EXPECT_EQ(scan.reply, VarnoReplyKind::Scan);
    EXPECT_EQ(scan.offset, 0u);
    EXPECT_EQ(scan.width, 4u);
    EXPECT_EQ(scan.order, ByteOrder::LittleEndian);
    EXPECT_TRUE(scan.isSigned);
    EXPECT_EQ(scan.meaning, FieldMeaning::Measurement);

    struct Want {
        uint16_t reg;
        const char* name;
        RegisterFormat format;
        FieldMeaning meaning;
    };
    const std::vector<Want> map{
        {0x0000, "measurement", RegisterFormat::S16, FieldMeaning::Measurement},
        {0x0001, "baud", RegisterFormat::U16, FieldMeaning::Baud},
        {0x0002, "model", RegisterFormat::Hex, FieldMeaning::Model},
        {0x0003, "rate", RegisterFormat::U16, FieldMeaning::Rate},
        {0x0004, "range", RegisterFormat::U16, FieldMeaning::Range},
        {0x0005, "point", RegisterFormat::U16, FieldMeaning::Point},
        {0x0010, "display_value", RegisterFormat::S32, FieldMeaning::Other},
    };
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(generic.registers.size(), map.size());
    for (size_t i = 0; i < map.size(); ++i) {
        SCOPED_TRACE(map[i].name);
        EXPECT_EQ(generic.registers[i].reg, map[i].reg);
        EXPECT_EQ(generic.registers[i].name, map[i].name);
        EXPECT_EQ(generic.registers[i].format, map[i].format);
        EXPECT_EQ(generic.registers[i].meaning, map[i].meaning);
    }
    // The last entry is display_value, the one 32-bit value in the map: register 0x0010 holds its
    // low word and 0x0011 its high word.
    EXPECT_EQ(generic.registers.back().words, WordOrder::LowFirst);
}

// PMinusOne divides by ten to the power p - 1, so point 3 turns 12345 into 12345 / 100 = 123.45.
// FiveMinusP divides by ten to the power 5 - p, so point 2 gives 12345 / 1000 = 12.345. A missing
// code, 0 or 6 leaves the value as it is; put into the formulas, 0 and 6 would give a power of -1
// and multiply by ten.
TEST(ScaleReading, AppliesThePointRule) {
    struct Case {
        int64_t raw;
        PointRule rule;
        std::optional<uint16_t> point;
        double scaled;
    };
    const std::vector<Case> cases{
        {12345, PointRule::None, 3, 12345},
        {12345, PointRule::PMinusOne, 1, 12345},
        {12345, PointRule::PMinusOne, 3, 123.45},
        {12345, PointRule::PMinusOne, 5, 1.2345},
        {-1234, PointRule::PMinusOne, 4, -1.234},
        {12345, PointRule::FiveMinusP, 5, 12345},
        {12345, PointRule::FiveMinusP, 2, 12.345},
        {12345, PointRule::FiveMinusP, 1, 1.2345},
        {12345, PointRule::PMinusOne, 0, 12345},
        {12345, PointRule::FiveMinusP, 6, 12345},
        {12345, PointRule::FiveMinusP, std::nullopt, 12345},
    };
    for (const Case& c : cases) {
        // A missing point code is printed as 0 here, so tell that row from a real 0 by its rule.
        SCOPED_TRACE(testing::Message() << c.raw << " rule " << static_cast<int>(c.rule)
                                        << " point " << c.point.value_or(0));
        // Compares within a few units in the last place, because decimal fractions such as 123.45
        // have no exact double.
        EXPECT_DOUBLE_EQ(ScaleReading(c.raw, c.rule, c.point), c.scaled);
    }
}

// Words as they travel, worked out with python3's struct module (pack '>h', '>H', '>i', '>I',
// '>f'), then split into registers in the order the row names.
TEST(RegisterWords, RoundTripThroughRegisterValue) {
    // Each row is checked in both directions. As an example, -1234 is 0xFFFFFB2E in 32 bits: high
    // word first gives FFFF FB2E, low word first FB2E FFFF. The order changes only the sequence of
    // the words, not the bytes inside one, and has no effect on a 16-bit format.
    struct Case {
        double value;
        RegisterFormat format;
        WordOrder order;
        std::vector<uint16_t> words;
    };
    constexpr auto kHigh = WordOrder::HighFirst;
    constexpr auto kLow = WordOrder::LowFirst;
    const std::vector<Case> cases{
        {-1234, RegisterFormat::S16, kHigh, {0xFB2E}},
        {-32768, RegisterFormat::S16, kHigh, {0x8000}},
        {32767, RegisterFormat::S16, kLow, {0x7FFF}},
        {65535, RegisterFormat::U16, kHigh, {0xFFFF}},
        {258, RegisterFormat::Hex, kHigh, {0x0102}},
        {-1234, RegisterFormat::S32, kHigh, {0xFFFF, 0xFB2E}},
        {-1234, RegisterFormat::S32, kLow, {0xFB2E, 0xFFFF}},
        {-2147483648.0, RegisterFormat::S32, kLow, {0x0000, 0x8000}},
        {4294967295.0, RegisterFormat::U32, kHigh, {0xFFFF, 0xFFFF}},
        {3735928559.0, RegisterFormat::U32, kLow, {0xBEEF, 0xDEAD}},
        {-1.5, RegisterFormat::Float32, kHigh, {0xBFC0, 0x0000}},
        {-1.5, RegisterFormat::Float32, kLow, {0x0000, 0xBFC0}},
        {3.141590118408203, RegisterFormat::Float32, kHigh, {0x4049, 0x0FD0}},
        {3.141590118408203, RegisterFormat::Float32, kLow, {0x0FD0, 0x4049}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " format " << static_cast<int>(c.format)
                                        << " order " << static_cast<int>(c.order));
        const auto words = RegisterWords(c.value, c.format, c.order);
        // An ASSERT, since the next lines dereference the optional.
        ASSERT_TRUE(words.has_value());
        EXPECT_EQ(*words, c.words);
        // Exact equality is right here: a double holds every 32-bit integer exactly, and the
        // Float32 rows use values that a float can represent, so nothing is lost on the way back.
        // An empty result compares unequal and fails too.
        EXPECT_EQ(RegisterValue(*words, c.format, c.order), c.value);
    }
}

// The integer rows lie just outside a limit, such as 32768 for S16, or carry a fraction, which is
// refused rather than rounded. Float32 refuses NaN and infinity although the format has bit
// patterns for them, and 1e39 because the largest float is about 3.4e38.
TEST(RegisterWords, RefusesWhatTheFormatCannotHold) {
    struct Case {
        double value;
        RegisterFormat format;
    };
    // NaN compares false with any bound, so a test for "below the minimum or above the maximum"
    // would let it through. Converting such a value, or one out of range, to an integer type is
    // undefined in C++, hence the refusal has to come before the conversion.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases{
        {32768, RegisterFormat::S16},
        {-32769, RegisterFormat::S16},
        {-1, RegisterFormat::U16},
        {65536, RegisterFormat::U16},
        {65536, RegisterFormat::Hex},
        {2147483648.0, RegisterFormat::S32},
        {-2147483649.0, RegisterFormat::S32},
        {-1, RegisterFormat::U32},
        {4294967296.0, RegisterFormat::U32},
        {1.5, RegisterFormat::S16},
        {0.25, RegisterFormat::U32},
        {-0.5, RegisterFormat::Hex},
        {nan, RegisterFormat::S32},
        {inf, RegisterFormat::U16},
        {nan, RegisterFormat::Float32},
        {inf, RegisterFormat::Float32},
        {-inf, RegisterFormat::Float32},
        {1e39, RegisterFormat::Float32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " format " << static_cast<int>(c.format));
        EXPECT_EQ(RegisterWords(c.value, c.format, WordOrder::HighFirst), std::nullopt);
    }
}

// Too few words give nullopt instead of a value made from part of the data: none for a 16-bit
// format, or one for a 32-bit format. The last line shows that the same single word is enough for
// Hex, 0x0102 being 258.
TEST(RegisterValue, NeedsEveryWordOfItsFormat) {
    const std::vector<uint16_t> one{0x0102};
    EXPECT_EQ(RegisterValue({}, RegisterFormat::S16, WordOrder::HighFirst), std::nullopt);
    EXPECT_EQ(RegisterValue({}, RegisterFormat::Hex, WordOrder::HighFirst), std::nullopt);
    EXPECT_EQ(RegisterValue(one, RegisterFormat::S32, WordOrder::HighFirst), std::nullopt);
    EXPECT_EQ(RegisterValue(one, RegisterFormat::Float32, WordOrder::LowFirst), std::nullopt);
    EXPECT_EQ(RegisterValue(one, RegisterFormat::Hex, WordOrder::HighFirst), 258);
}

// The simulator's layout of get information (model high byte first, range, point, rate, baud)
// and a scan reply of the profile's own.
MeterProfile SimLikeProfile() {
    MeterProfile p;
    p.name = "sim-like";
    p.pointRule = PointRule::PMinusOne;
    const auto info = VarnoReplyKind::Info;
    const auto scan = VarnoReplyKind::Scan;
    const auto be = ByteOrder::BigEndian;
    const auto le = ByteOrder::LittleEndian;
    // The columns are reply, name, offset, width, byte order, signed and meaning. Offsets count
    // from the start of each reply's data, so both kinds begin at 0: the info fields fill bytes 0
    // to 5, the scan fields 0 to 6, without gaps. For one-byte fields the byte order has no
    // effect.
    p.varno = {
        {info, "model", 0, 2, be, false, FieldMeaning::Model},
        {info, "range", 2, 1, le, false, FieldMeaning::Range},
        {info, "point", 3, 1, le, false, FieldMeaning::Point},
        {info, "rate", 4, 1, le, false, FieldMeaning::Rate},
        {info, "baud", 5, 1, le, false, FieldMeaning::Baud},
        {scan, "point", 0, 1, le, false, FieldMeaning::Point},
        {scan, "count", 1, 4, be, true, FieldMeaning::Measurement},
        {scan, "flags", 5, 2, le, false, FieldMeaning::Other},
    };
    return p;
}

TEST(VarnoReplyData, WritesEachFieldByItsMeaning) {
    // Neighbouring fields get different values, and the two bytes of the model differ, so a
    // swapped field or byte order shows in the expected bytes.
    const MeterValues values{
        .measurement = -1234, .point = 3, .range = 0xB6, .rate = 2, .baud = 5, .model = 0x0102};
    const MeterProfile simLike = SimLikeProfile();
    // -1234 is FF FF FB 2E as a 32-bit big-endian integer (python3: struct.pack('>i', -1234)).
    EXPECT_EQ(VarnoReplyData(GenericProfile(), VarnoReplyKind::Scan, values), Bytes("2E FB FF FF"));
    // The data ends with the last field of the requested reply kind, here baud at offset 5, which
    // makes six bytes; fields of the other kind are not written.
    EXPECT_EQ(VarnoReplyData(GenericProfile(), VarnoReplyKind::Info, values),
              Bytes("01 02 B6 03 02 05"));
    EXPECT_EQ(VarnoReplyData(simLike, VarnoReplyKind::Info, values), Bytes("01 02 B6 03 02 05"));
    // Byte 0 is the point code, bytes 1 to 4 the signed count, high byte first. The flags have the
    // meaning Other, for which MeterValues holds nothing, so their two bytes go out as zeros.
    EXPECT_EQ(VarnoReplyData(simLike, VarnoReplyKind::Scan, values), Bytes("03 FF FF FB 2E 00 00"));

    // A field ProfileFault refuses is left out rather than written.
    MeterProfile faulty;
    // Width 3 and offset 249 are the two faults here. Neither field may lengthen the data: it ends
    // after the good field at offset 1.
    faulty.varno = {ScanField("ok", 1, 1), ScanField("wide", 2, 3), ScanField("far", 249, 1)};
    faulty.varno[0].meaning = FieldMeaning::Point;
    // Byte 0 belongs to no field and is filled with 00; byte 1 is the point code 3.
    EXPECT_EQ(VarnoReplyData(faulty, VarnoReplyKind::Scan, values), Bytes("00 03"));
}

}  // namespace
}  // namespace vantori
