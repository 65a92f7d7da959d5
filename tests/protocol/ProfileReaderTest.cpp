// Judged transactions read under a profile: VARNO fields by width, order and sign, the reply
// kinds, MODBUS-RTU registers by format and word order, the point code kept between replies.
// Replies are judged through the real tracker; VARNO sums and MODBUS CRCs as the rows say.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/Frame.h"
#include "protocol/MeterProfile.h"
#include "protocol/VarnoRequest.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"
#include "support/Judged.h"

namespace vantori {
namespace {

using test::Bytes;
using test::BytesWithCrc;
using test::Judged;

// The 64-bit raw holds both signed and unsigned 32-bit values, such as -1234 and 4294966062,
// without a wrap.
struct FieldWant {
    std::string name;
    int64_t raw;
};

// Compares fields by position, so their order counts as well as their content. The size is
// asserted first to keep the index in range, and a failed assertion leaves just this helper, not
// the calling test. It expects value to equal raw, so it suits integer fields and not Float32,
// whose raw is a bit pattern.
void ExpectReadingFields(const Reading& got, const std::vector<FieldWant>& want) {
    ASSERT_EQ(got.fields.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(got.fields[i].name, want[i].name);
        EXPECT_EQ(got.fields[i].raw, want[i].raw);
        EXPECT_EQ(got.fields[i].value, static_cast<double>(want[i].raw));
    }
}

// A scan reply whose data (after FE) holds, by offset: 0: 85 | 1: 34 12 | 3: FE FF |
// 5: 78 56 34 12 | 9: 2E FB FF FF | 13: FF FF FB 2E | 17: 7F. Its sum: 16 + F3 + 00 + FE + the
// data = 0x0CB0. Each value below is python3's struct.unpack of those bytes ('<' or '>' with b/B,
// h/H, i/I).
TEST(ProfileReader, VarnoFieldsByWidthOrderAndSign) {
    // The length byte 0x16 = 22 counts itself, F3, 00, FE and the 18 data bytes, but neither the
    // AA 55 header nor the two sum bytes.
    const Transaction t = Judged(
        InterfaceMode::MODE_RS232, Bytes("AA 55 02 FE 01 00"),
        Bytes("AA 55 16 F3 00 FE 85 34 12 FE FF 78 56 34 12 2E FB FF FF FF FF FB 2E 7F 0C B0"));
    // A reply that is not valid yields no fields, so a slip in the frame is caught here and not as
    // a failure in each row below.
    ASSERT_EQ(t.verdict, Verdict::Valid);
    struct Case {
        size_t offset;
        size_t width;
        ByteOrder order;
        bool isSigned;
        int64_t raw;
    };
    constexpr auto le = ByteOrder::LittleEndian;
    constexpr auto be = ByteOrder::BigEndian;
    // The same bytes are read several ways. FE FF at offset 3 is 0xFFFE little-endian, 65534 or -2
    // when signed, and 0xFEFF big-endian, 65279 or -257. The byte 85 is 133, or 133 - 256 = -123.
    // Offset 17 is the last data byte, so that row also checks the end of the data.
    const std::vector<Case> cases{
        {0, 1, le, true, -123},         {0, 1, be, false, 133},       {17, 1, le, true, 127},
        {1, 2, le, false, 4660},        {1, 2, be, false, 13330},     {3, 2, le, true, -2},
        {3, 2, le, false, 65534},       {3, 2, be, true, -257},       {3, 2, be, false, 65279},
        {5, 4, le, true, 305419896},    {5, 4, be, true, 2018915346}, {9, 4, le, true, -1234},
        {9, 4, le, false, 4294966062},  {9, 4, be, true, 788267007},  {13, 4, be, true, -1234},
        {13, 4, be, false, 4294966062},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "offset " << c.offset << " width " << c.width
                     << (c.order == le ? " le" : " be") << (c.isSigned ? " signed" : " unsigned"));
        // One field per profile, marked as the measurement, so that the reading's own raw can be
        // checked along with the field's.
        MeterProfile profile;
        profile.varno = {{VarnoReplyKind::Scan, "f", c.offset, c.width, c.order, c.isSigned,
                          FieldMeaning::Measurement}};
        ProfileReader reader(profile);
        const Reading reading = reader.Read(t);
        ExpectReadingFields(reading, {{"f", c.raw}});
        EXPECT_EQ(reading.raw, c.raw);
        EXPECT_EQ(reading.fields[0].meaning, FieldMeaning::Measurement);
    }
}

// Scan and Info fields are interleaved and share offset 0, so a reader that ignored the kind would
// return extra fields. The byte orders differ too: 2E FB is the count 0xFB2E = -1234, while 01 02
// is the model 0x0102. No point rule is set here; a test that needs scaling adds its own.
MeterProfile KindProfile() {
    MeterProfile p;
    const auto le = ByteOrder::LittleEndian;
    p.varno = {
        {VarnoReplyKind::Scan, "count", 0, 2, le, true, FieldMeaning::Measurement},
        {VarnoReplyKind::Info, "model", 0, 2, ByteOrder::BigEndian, false, FieldMeaning::Model},
        {VarnoReplyKind::Scan, "point", 4, 1, le, false, FieldMeaning::Point},
        {VarnoReplyKind::Info, "range", 2, 1, le, false, FieldMeaning::Range},
    };
    return p;
}

// The command byte after L F3 aa says which fields apply; sums worked out by hand.
TEST(ProfileReader, VarnoReplyKindByCommandByte) {
    // An empty field list means that the reply must give no fields, whether it is valid or not.
    struct Case {
        const char* what;
        InterfaceMode mode;
        const char* request;
        const char* reply;
        std::vector<FieldWant> fields;
    };
    const auto rs232 = InterfaceMode::MODE_RS232;
    const auto rs485 = InterfaceMode::MODE_RS485;
    // Shared by the rows whose data is 2E FB 00 00 03: the count in the first two bytes and the
    // point at offset 4.
    const std::vector<FieldWant> scan{{"count", -1234}, {"point", 3}};
    // Scan fields apply to replies with command byte FE and also F1, Info fields to F4. In the
    // stream row the request is F1 but the frame carries FE. The short reply holds two data bytes,
    // so the count is read and the point at offset 4 is left out without spoiling the rest. The
    // last row repeats the first with its final sum byte one too high.
    const std::vector<Case> cases{
        {"scan data", rs232, "AA 55 02 FE 01 00", "AA 55 09 F3 00 FE 2E FB 00 00 03 03 26", scan},
        {"get information",
         rs485,
         "AA 55 04 F4 01 80 01 79",
         "AA 55 0A F3 01 F4 01 02 B6 03 02 05 02 B5",
         {{"model", 0x0102}, {"range", 0xB6}}},
        {"stream frame", rs232, "AA 55 02 F1 00 F3", "AA 55 09 F3 00 FE 2E FB 00 00 03 03 26",
         scan},
        {"request data answered in RS485", rs485, "AA 55 04 F1 01 80 01 76",
         "AA 55 09 F3 01 F1 2E FB 00 00 03 03 1A", scan},
        {"a field past the data is skipped",
         rs232,
         "AA 55 02 FE 01 00",
         "AA 55 06 F3 00 FE 2E FB 03 20",
         {{"count", -1234}}},
        {"acknowledgement", rs232, "AA 55 03 F7 01 00 FB", "AA 55 05 F3 00 F7 01 01 F0", {}},
        {"no command byte", rs232, "AA 55 02 FE 01 00", "AA 55 03 F3 00 00 F6", {}},
        {"bad sum", rs232, "AA 55 02 FE 01 00", "AA 55 09 F3 00 FE 2E FB 00 00 03 03 27", {}},
    };
    const MeterProfile profile = KindProfile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new reader for each row, since a reader keeps the point code it has seen and would
        // carry it into the next row.
        ProfileReader reader(profile);
        ExpectReadingFields(reader.Read(Judged(c.mode, Bytes(c.request), Bytes(c.reply))),
                            c.fields);
    }
}

// The frame of a reply body, its sum added byte by byte as the sum is defined: every body
// byte, modulo 65536, high byte first.
std::vector<uint8_t> FramedWithSum(const std::vector<uint8_t>& body) {
    // The sum is worked out here and not by BuildVarnoFrame, so the frame does not depend on the
    // code that builds frames elsewhere. A body of 254 bytes adds up to at most 254 * 255 = 64770,
    // which fits in 16 bits.
    unsigned sum = 0;
    for (uint8_t b : body)
        sum += b;
    std::vector<uint8_t> frame{0xAA, 0x55};
    frame.insert(frame.end(), body.begin(), body.end());
    // The shift binds tighter than the mask, so a sum of 0x0326 is sent as 03 and then 26.
    frame.push_back(static_cast<uint8_t>(sum >> 8 & 0xFF));
    frame.push_back(static_cast<uint8_t>(sum & 0xFF));
    return frame;
}

// The bound ProfileFault holds fields to is what the tracker lets through: L = 253 completes
// with 249 data bytes, L = 254 never does.
TEST(ProfileReader, TheLongestReplyHoldsTheLastFieldAllowed) {
    // Offset 245 plus width 4 ends at 249, which is what a length of 253 leaves after L, F3, the
    // address byte and the command byte.
    MeterProfile profile;
    profile.varno = {{VarnoReplyKind::Scan, "last", 245, 4, ByteOrder::LittleEndian, false,
                      FieldMeaning::Other}};
    ASSERT_EQ(ProfileFault(profile), std::nullopt);
    for (const uint8_t length : {uint8_t{253}, uint8_t{254}}) {
        SCOPED_TRACE(static_cast<int>(length));
        // The leading 00 only holds the place of the length byte, which is filled in on the next
        // line.
        std::vector<uint8_t> body = Bytes("00 F3 00 FE");
        body[0] = length;
        // Filling up to length - 4 leaves room for the four value bytes. With 253 that is 4
        // leading bytes and 245 fillers, so 78 56 34 12 lands exactly at offset 245 and reads as
        // 0x12345678.
        body.resize(length - 4, 0x11);
        for (uint8_t b : Bytes("78 56 34 12"))
            body.push_back(b);
        const Transaction t =
            Judged(InterfaceMode::MODE_RS232, Bytes("AA 55 02 FE 01 00"), FramedWithSum(body));
        ProfileReader reader(profile);
        if (length == 253) {
            ASSERT_EQ(t.verdict, Verdict::Valid);
            ExpectReadingFields(reader.Read(t), {{"last", 0x12345678}});
        } else {
            // The data would be long enough for the field, but the frame is not judged valid, so
            // nothing may be read from it.
            EXPECT_NE(t.verdict, Verdict::Valid);
            EXPECT_TRUE(reader.Read(t).fields.empty());
        }
    }
}

// The expected names come from the map in GenericProfile, so a change to that map has to be
// matched here.
TEST(ProfileReader, ModbusRegistersTheMapNames) {
    struct Case {
        const char* what;
        const char* request;
        const char* reply;
        std::vector<FieldWant> fields;
    };
    // The request gives the first register and the count, which tie each word of the reply to its
    // register. The display value spans 0010 and 0011, low word first: FB 2E FF FF is 0xFFFFFB2E =
    // -1234. Half of the pair gives no field at all rather than a wrong number. A read that starts
    // at 000F skips the unnamed word 0007 and still finds the pair. Function 04 uses the same
    // names as 03. The CRCs are appended in the loop.
    const std::vector<Case> cases{
        {"registers 0 to 5",
         "01 03 00 00 00 06",
         "01 03 0C FB 2E 00 05 01 02 00 03 00 B6 00 02",
         {{"measurement", -1234},
          {"baud", 5},
          {"model", 0x0102},
          {"rate", 3},
          {"range", 0xB6},
          {"point", 2}}},
        {"display value, low word first",
         "01 03 00 10 00 02",
         "01 03 04 FB 2E FF FF",
         {{"display_value", -1234}}},
        {"unnamed register before it",
         "01 03 00 0F 00 03",
         "01 03 06 00 07 FB 2E FF FF",
         {{"display_value", -1234}}},
        {"its low word alone", "01 03 00 10 00 01", "01 03 02 FB 2E", {}},
        {"its high word alone", "01 03 00 11 00 01", "01 03 02 FF FF", {}},
        {"input registers", "01 04 00 03 00 01", "01 04 02 00 04", {{"rate", 4}}},
        {"a write", "01 06 00 05 00 03", "01 06 00 05 00 03", {}},
        {"an exception", "01 03 00 00 00 01", "01 83 02", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileReader reader(GenericProfile());
        const Transaction t =
            Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc(c.request), BytesWithCrc(c.reply));
        ExpectReadingFields(reader.Read(t), c.fields);
    }

    // Fields come in the reply's order, not the map's.
    MeterProfile backwards;
    // The map names register 2 before register 1, while the reply brings 1 first, so a has to come
    // before b.
    backwards.registers = {{0x0002, "b"}, {0x0001, "a"}};
    ProfileReader reader(backwards);
    ExpectReadingFields(
        reader.Read(Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 01 00 02"),
                           BytesWithCrc("01 03 04 00 0A 00 0B"))),
        {{"a", 10}, {"b", 11}});
}

// Register bytes as python3's struct.pack gives them ('>f', '>i', '>I'), swapped by register
// for the low-word-first rows.
TEST(ProfileReader, ThirtyTwoBitRegistersInBothWordOrders) {
    // For Float32, raw is the 32-bit pattern taken as an unsigned number and value is the decoded
    // float; for the integer formats the two are equal.
    struct Case {
        RegisterFormat format;
        WordOrder order;
        const char* words;  // as they travel
        int64_t raw;
        double value;
    };
    constexpr auto kHigh = WordOrder::HighFirst;
    constexpr auto kLow = WordOrder::LowFirst;
    // Word order swaps the two registers but not the bytes inside one: 40 49 0F D0 becomes 0F D0
    // 40 49. DE AD BE EF is 3735928559 unsigned, and less 4294967296 it is -559038737 signed. The
    // pattern BFC00000 has its top bit set, yet its raw stays positive because it is not
    // sign-extended.
    const std::vector<Case> cases{
        {RegisterFormat::Float32, kHigh, "40 49 0F D0", 0x40490FD0, 3.141590118408203},
        {RegisterFormat::Float32, kLow, "0F D0 40 49", 0x40490FD0, 3.141590118408203},
        {RegisterFormat::Float32, kHigh, "BF C0 00 00", 0xBFC00000, -1.5},
        {RegisterFormat::S32, kHigh, "FF FF FB 2E", -1234, -1234},
        {RegisterFormat::S32, kLow, "FB 2E FF FF", -1234, -1234},
        {RegisterFormat::S32, kHigh, "DE AD BE EF", -559038737, -559038737},
        {RegisterFormat::U32, kHigh, "DE AD BE EF", 3735928559, 3735928559},
        {RegisterFormat::U32, kLow, "BE EF DE AD", 3735928559, 3735928559},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " format " << static_cast<int>(c.format)
                                        << " order " << static_cast<int>(c.order));
        MeterProfile profile;
        profile.registers = {{0x0100, "m", c.format, c.order, FieldMeaning::Measurement}};
        ProfileReader reader(profile);
        const Reading reading =
            reader.Read(Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 01 00 00 02"),
                               BytesWithCrc(std::string("01 03 04 ") + c.words)));
        // Asserted before the field is indexed below.
        ASSERT_EQ(reading.fields.size(), 1u);
        EXPECT_EQ(reading.fields[0].raw, c.raw);
        // Exact comparison works for floats here because widening a float to double loses nothing.
        EXPECT_EQ(reading.fields[0].value, c.value);
        // A float carries its own point: it is the reading as it came, without a count.
        if (c.format == RegisterFormat::Float32)
            EXPECT_EQ(reading.raw, std::nullopt);
        else
            EXPECT_EQ(reading.raw, c.raw);
        // The profile sets no point rule and no point code has been read, so the scaled value is
        // the value unchanged.
        EXPECT_EQ(reading.scaled, c.value);

        const std::vector<uint8_t> bytes = Bytes(c.words);
        // Each register travels high byte first, so 40 49 becomes the word 0x4049. The words stay
        // in the order they travelled, and RegisterValue must reach the same value from them as
        // the reader did from the whole reply.
        const std::vector<uint16_t> words{static_cast<uint16_t>(bytes[0] << 8 | bytes[1]),
                                          static_cast<uint16_t>(bytes[2] << 8 | bytes[3])};
        EXPECT_EQ(RegisterValue(words, c.format, c.order), c.value);
    }
}

// The measurement's unit is its field's own, else the profile's; other fields carry only
// their own.
TEST(ProfileReader, UnitsGoWithTheirValues) {
    // Registers 0000..0002: 0x0539 = 1337, 0x0005, 0x00FA = 250.
    const Transaction t = Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 00 00 03"),
                                 BytesWithCrc("01 03 06 05 39 00 05 00 FA"));
    // Without a valid reply there would be no fields and the unit checks would say nothing about
    // units.
    ASSERT_EQ(t.verdict, Verdict::Valid);
    MeterProfile profile;
    profile.unit = "V";
    profile.registers = {
        {0x0000, "voltage", RegisterFormat::U16, WordOrder::HighFirst, FieldMeaning::Measurement},
        {0x0001, "baud", RegisterFormat::U16, WordOrder::HighFirst, FieldMeaning::Baud},
        {0x0002, "temperature", RegisterFormat::U16, WordOrder::HighFirst, FieldMeaning::Other},
    };
    // This field's own unit must show up on the field and must not replace the reading's unit.
    profile.registers[2].unit = "°C";
    {
        ProfileReader reader(profile);
        const Reading r = reader.Read(t);
        // The measurement has no unit yet, so "V" comes from the profile, both on the reading and
        // on its field. The baud field stays without one, which shows that the fallback is for the
        // measurement alone.
        EXPECT_EQ(r.unit, "V");
        ASSERT_EQ(r.fields.size(), 3u);
        EXPECT_EQ(r.fields[0].unit, "V");
        EXPECT_EQ(r.fields[1].unit, "");
        EXPECT_EQ(r.fields[2].unit, "°C");
    }
    // The profile still says "V" here, so "mV" shows that the field's own unit wins. A new reader
    // is made after each change to the profile.
    profile.registers[0].unit = "mV";
    ProfileReader own(profile);
    EXPECT_EQ(own.Read(t).unit, "mV");
    // With neither unit set the result is an empty string.
    profile.unit.clear();
    profile.registers[0].unit.clear();
    ProfileReader none(profile);
    EXPECT_EQ(none.Read(t).unit, "");
}

// One reader takes a series of replies, and each step relies on the point code left by the steps
// before it, so their order matters.
TEST(ProfileReader, KeepsThePointCodeForLaterMeasurements) {
    MeterProfile profile = GenericProfile();
    // Under this rule code p means 5 - p decimal places: code 2 gives three, so 12345 becomes
    // 12.345, and code 5 gives none.
    profile.pointRule = PointRule::FiveMinusP;
    ProfileReader reader(profile);
    const auto modbus = InterfaceMode::MODE_MODBUS;
    const auto measurement = [](const char* reply) {
        return Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("01 03 00 00 00 01"),
                      BytesWithCrc(reply));
    };

    // 0x3039 is 12345. No point code is known yet, so scaled is the plain count and point stays
    // empty.
    Reading r = reader.Read(measurement("01 03 02 30 39"));
    EXPECT_EQ(r.raw, 12345);
    EXPECT_EQ(r.scaled, 12345.0);
    EXPECT_EQ(r.point, std::nullopt);

    // The point in the same reply scales its measurement, and is kept.
    r = reader.Read(Judged(modbus, BytesWithCrc("01 03 00 00 00 06"),
                           BytesWithCrc("01 03 0C 30 39 00 05 01 02 00 03 00 B6 00 02")));
    // The point is in register 5, after the measurement in register 0, so the count cannot be
    // scaled until the later registers have been looked at.
    EXPECT_EQ(r.raw, 12345);
    EXPECT_DOUBLE_EQ(*r.scaled, 12.345);
    EXPECT_EQ(r.point, 2);
    EXPECT_EQ(r.range, 0xB6);
    EXPECT_EQ(reader.PointCode(), 2);

    // The same reply as in the first step is now scaled with the kept code 2. The range is not
    // kept: it is empty again because this reply does not carry it.
    r = reader.Read(measurement("01 03 02 30 39"));
    EXPECT_DOUBLE_EQ(*r.scaled, 12.345);
    EXPECT_EQ(r.point, 2);
    EXPECT_EQ(r.range, std::nullopt);

    // A reply judged otherwise says nothing and changes nothing.
    std::vector<uint8_t> bad = BytesWithCrc("01 03 02 00 05");
    // Flipping one bit of the last byte breaks the CRC. The reply would have set the point code to
    // 5, so a code that is still 2 afterwards shows that it was ignored.
    bad.back() ^= 1;
    const Transaction badCrc = Judged(modbus, BytesWithCrc("01 03 00 05 00 01"), bad);
    ASSERT_EQ(badCrc.verdict, Verdict::BadCrc);
    r = reader.Read(badCrc);
    EXPECT_TRUE(r.fields.empty());
    EXPECT_EQ(r.raw, std::nullopt);
    EXPECT_EQ(reader.PointCode(), 2);

    // A code set from outside replaces the one read earlier: 5 - 5 = 0 places, so the count comes
    // back whole.
    reader.SetPointCode(5);
    EXPECT_DOUBLE_EQ(*reader.Read(measurement("01 03 02 30 39")).scaled, 12345);

    // A point read on its own: the reading names it, with nothing to scale.
    r = reader.Read(
        Judged(modbus, BytesWithCrc("01 03 00 05 00 01"), BytesWithCrc("01 03 02 00 04")));
    EXPECT_EQ(r.point, 4);
    EXPECT_EQ(r.scaled, std::nullopt);
    EXPECT_EQ(reader.PointCode(), 4);

    // VARNO: the point byte after the count, under the rule p - 1 (03 + FE + ... = 0x0326).
    MeterProfile varno = KindProfile();
    // KindProfile has no rule of its own. Here code 3 gives 3 - 1 = 2 places, so -1234 becomes
    // -12.34.
    varno.pointRule = PointRule::PMinusOne;
    ProfileReader varnoReader(varno);
    r = varnoReader.Read(Judged(InterfaceMode::MODE_RS232, Bytes("AA 55 02 FE 01 00"),
                                Bytes("AA 55 09 F3 00 FE 2E FB 00 00 03 03 26")));
    EXPECT_EQ(r.raw, -1234);
    EXPECT_DOUBLE_EQ(*r.scaled, -12.34);
    EXPECT_EQ(r.point, 3);
}

// What the simulator answers from a profile reads back as the values it was given.
TEST(VarnoReplyData, ReadsBackThroughTheReader) {
    // The scan point sits before the count and the spare bytes after it, so the data must be laid
    // out by offset and not in the order of the list, where the count comes first.
    MeterProfile simLike;
    const auto be = ByteOrder::BigEndian;
    const auto le = ByteOrder::LittleEndian;
    simLike.varno = {
        {VarnoReplyKind::Info, "model", 0, 2, be, false, FieldMeaning::Model},
        {VarnoReplyKind::Info, "range", 2, 1, le, false, FieldMeaning::Range},
        {VarnoReplyKind::Info, "point", 3, 1, le, false, FieldMeaning::Point},
        {VarnoReplyKind::Info, "rate", 4, 1, le, false, FieldMeaning::Rate},
        {VarnoReplyKind::Info, "baud", 5, 1, le, false, FieldMeaning::Baud},
        {VarnoReplyKind::Scan, "count", 1, 4, be, true, FieldMeaning::Measurement},
        {VarnoReplyKind::Scan, "point", 0, 1, le, false, FieldMeaning::Point},
        {VarnoReplyKind::Scan, "spare", 5, 2, le, false, FieldMeaning::Other},
    };
    // The numbers are chosen to show lost bytes or a wrong sign: -98765 does not fit in 16 bits,
    // and 0xED and 0xA1B2 have their top bit set, so they would turn negative if read as signed.
    const MeterValues values{
        .measurement = -98765, .point = 4, .range = 0xED, .rate = 5, .baud = 1, .model = 0xA1B2};
    // Looks up the value by meaning, as the two profiles may name their fields differently. There
    // is no default case, so a compiler with switch warnings on can point out a meaning added
    // later. Other has no value in MeterValues and is expected to read as 0.
    auto expected = [&](FieldMeaning meaning) -> int64_t {
        switch (meaning) {
            case FieldMeaning::Measurement:
                return values.measurement;
            case FieldMeaning::Point:
                return values.point;
            case FieldMeaning::Range:
                return values.range;
            case FieldMeaning::Rate:
                return values.rate;
            case FieldMeaning::Baud:
                return values.baud;
            case FieldMeaning::Model:
                return values.model;
            case FieldMeaning::Other:
                break;
        }
        return 0;
    };
    struct Kind {
        VarnoReplyKind kind;
        Command command;
    };
    // std::as_const gives both pointers the type const MeterProfile*, which the braced list needs
    // to deduce a single element type.
    for (const MeterProfile* profile : {&GenericProfile(), &std::as_const(simLike)}) {
        for (const Kind k : {Kind{VarnoReplyKind::Scan, Command::ScanData},
                             Kind{VarnoReplyKind::Info, Command::GetInfo}}) {
            SCOPED_TRACE(testing::Message()
                         << profile->name << " kind " << static_cast<int>(k.kind));
            // The command byte goes first because VarnoReplyData gives just the bytes after it,
            // which is also where field offsets start.
            std::vector<uint8_t> data{VarnoCode(k.command)};
            for (uint8_t b : VarnoReplyData(*profile, k.kind, values))
                data.push_back(b);
            // The length 2 counts itself and the command byte. For scan data the framed request is
            // AA 55 02 FE 01 00.
            const std::vector<uint8_t> request{0x02, VarnoCode(k.command)};
            const Transaction t = Judged(InterfaceMode::MODE_RS232, BuildVarnoFrame(request),
                                         BuildVarnoFrame(BuildVarnoReplyBody(0, data)));
            ASSERT_EQ(t.verdict, Verdict::Valid);
            ProfileReader reader(*profile);
            const Reading reading = reader.Read(t);
            // The loop below checks just the fields that came back, so the number expected is
            // counted from the profile to catch a missing one.
            size_t fieldsOfKind = 0;
            for (const VarnoField& f : profile->varno)
                fieldsOfKind += f.reply == k.kind ? 1 : 0;
            ASSERT_EQ(reading.fields.size(), fieldsOfKind);
            for (const ReadingField& f : reading.fields) {
                SCOPED_TRACE(f.name);
                EXPECT_EQ(f.raw, expected(f.meaning));
            }
        }
    }
}

}  // namespace
}  // namespace vantori
