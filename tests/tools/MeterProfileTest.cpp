// The simulated meter answering as a meter profile says: VARNO replies laid out by the
// profile's fields, and a measurement the profile maps to a 32-bit register pair.
#include <gtest/gtest.h>

#include <string>

#include "protocol/CommandSet.h"
#include "protocol/Frame.h"
#include "protocol/VarnoReader.h"
#include "sim/Meter.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace vantori::sim {
namespace {

using test::Bytes;
using test::BytesWithCrc;

// The sim's own layout, field for field: what profiles/samples/panel-meter.toml states.
MeterProfile SimLayout() {
    MeterProfile p;
    p.name = "sim";
    p.pointRule = PointRule::PMinusOne;
    using K = VarnoReplyKind;
    using M = FieldMeaning;
    p.varno = {
        {K::Scan, "measurement", 0, 4, ByteOrder::LittleEndian, true, M::Measurement},
        {K::Scan, "point", 4, 1, ByteOrder::LittleEndian, false, M::Point},
        {K::Scan, "range", 5, 1, ByteOrder::LittleEndian, false, M::Range},
        {K::Info, "model", 0, 2, ByteOrder::BigEndian, false, M::Model},
        {K::Info, "range", 2, 1, ByteOrder::LittleEndian, false, M::Range},
        {K::Info, "point", 3, 1, ByteOrder::LittleEndian, false, M::Point},
        {K::Info, "rate", 4, 1, ByteOrder::LittleEndian, false, M::Rate},
        {K::Info, "baud", 5, 1, ByteOrder::LittleEndian, false, M::Baud},
    };
    return p;
}

// Another meter: the point and range codes first, then a 16-bit big-endian count; its
// information reply the rate code and the model least significant byte first.
MeterProfile OtherLayout() {
    MeterProfile p;
    p.name = "other";
    using K = VarnoReplyKind;
    using M = FieldMeaning;
    p.varno = {
        {K::Scan, "dp", 0, 1, ByteOrder::LittleEndian, false, M::Point},
        {K::Scan, "rng", 1, 1, ByteOrder::LittleEndian, false, M::Range},
        {K::Scan, "count", 2, 2, ByteOrder::BigEndian, true, M::Measurement},
        {K::Info, "rate", 0, 1, ByteOrder::LittleEndian, false, M::Rate},
        {K::Info, "model", 1, 2, ByteOrder::LittleEndian, false, M::Model},
    };
    return p;
}

std::vector<uint8_t> VarnoBody(Meter& meter, Command command) {
    const auto payload = BuildCommand(command, InterfaceMode::MODE_RS232, {});
    if (!payload)
        return {};
    const auto frame = BuildFrame(*payload);
    VarnoReader request;
    request.Feed(frame);
    const auto body = request.Next();
    if (!body)
        return {};
    VarnoReader reply;
    reply.Feed(meter.OnVarnoBody(body->body));
    const auto got = reply.Next();
    return got && got->sumOk ? got->body : std::vector<uint8_t>{};
}

// Bodies as tools/README.md lays out the sim's replies (L F3 aa c data), and as the other
// layout puts the same values: point 2, range 00, rate 1, model 5601 (the meter's start).
TEST(MeterProfile, VarnoRepliesFollowTheProfilesFields) {
    const struct {
        std::optional<MeterProfile> profile;
        int32_t value;
        Command command;
        const char* body;
    } cases[] = {
        {std::nullopt, 1234, Command::ScanData, "0A F3 05 FE D2 04 00 00 02 00"},
        {SimLayout(), 1234, Command::ScanData, "0A F3 05 FE D2 04 00 00 02 00"},
        {SimLayout(), -2, Command::ScanData, "0A F3 05 FE FE FF FF FF 02 00"},
        {std::nullopt, 1234, Command::GetInfo, "0A F3 05 F4 56 01 00 02 01 05"},
        {SimLayout(), 1234, Command::GetInfo, "0A F3 05 F4 56 01 00 02 01 05"},
        {OtherLayout(), 1234, Command::ScanData, "08 F3 05 FE 02 00 04 D2"},
        {OtherLayout(), -2, Command::ScanData, "08 F3 05 FE 02 00 FF FE"},
        {OtherLayout(), 1234, Command::GetInfo, "07 F3 05 F4 01 01 56"},
        // A stream's frames are scan data replies too.
        {OtherLayout(), 1234, Command::RequestData, "08 F3 05 FE 02 00 04 D2"},
    };
    for (const auto& c : cases) {
        Meter meter(Protocol::Auto, 5, Measurement::Fixed(c.value));
        meter.SetProfile(c.profile);
        EXPECT_EQ(VarnoBody(meter, c.command), Bytes(c.body)) << c.body;
    }
}

// A measurement the profile maps to a 32-bit pair reads in its format from both registers;
// the words below are worked by hand (1234 = 000004D2, -1234 = FFFFFB2E, 98765 = 000181CD,
// 1234.0 as an IEEE-754 single = 449A4000).
TEST(MeterProfile, AThirtyTwoBitMeasurementPairReadsInItsFormat) {
    const struct {
        uint16_t reg;
        RegisterFormat format;
        WordOrder words;
        int32_t value;
        const char* request;  // without its CRC
        const char* reply;    // without its CRC
    } cases[] = {
        {0x0020, RegisterFormat::S32, WordOrder::HighFirst, 1234, "05 03 00 20 00 02",
         "05 03 04 00 00 04 D2"},
        {0x0020, RegisterFormat::S32, WordOrder::LowFirst, -1234, "05 03 00 20 00 02",
         "05 03 04 FB 2E FF FF"},
        {0x0020, RegisterFormat::S32, WordOrder::HighFirst, 1234, "05 03 00 21 00 01",
         "05 03 02 04 D2"},
        // In place of the display value's own registers.
        {0x0010, RegisterFormat::Float32, WordOrder::HighFirst, 1234, "05 03 00 10 00 02",
         "05 03 04 44 9A 40 00"},
        // Over register 0000 and the baud code's 0001, read as input registers too.
        {0x0000, RegisterFormat::U32, WordOrder::HighFirst, 98765, "05 04 00 00 00 02",
         "05 04 04 00 01 81 CD"},
        {0x0000, RegisterFormat::U32, WordOrder::HighFirst, 98765, "05 03 00 00 00 03",
         "05 03 06 00 01 81 CD 56 01"},
        // Past the pair the meter has no register.
        {0x0020, RegisterFormat::S32, WordOrder::HighFirst, 1234, "05 03 00 21 00 02", "05 83 02"},
    };
    for (const auto& c : cases) {
        MeterProfile profile;
        profile.registers = {{c.reg, "reading", c.format, c.words, FieldMeaning::Measurement}};
        Meter meter(Protocol::Auto, 5, Measurement::Fixed(c.value));
        meter.SetProfile(profile);
        const auto request = BytesWithCrc(c.request);
        ASSERT_TRUE(meter.TakesModbusFrame(request)) << c.request;
        EXPECT_EQ(meter.OnModbusFrame(request), BytesWithCrc(c.reply)) << c.request;
    }
}

// Without a profile, or with one whose measurement is a 16-bit register, the registers are
// the meter's own: 0020 is not one of them.
TEST(MeterProfile, WithoutAPairTheRegistersAreTheMetersOwn) {
    MeterProfile sixteen;
    sixteen.registers = {
        {0x0020, "reading", RegisterFormat::S16, WordOrder::HighFirst, FieldMeaning::Measurement}};
    const std::optional<MeterProfile> profiles[] = {std::nullopt, sixteen};
    for (const auto& profile : profiles) {
        Meter meter(Protocol::Auto, 5, Measurement::Fixed(1234));
        meter.SetProfile(profile);
        EXPECT_EQ(meter.OnModbusFrame(BytesWithCrc("05 03 00 20 00 01")), BytesWithCrc("05 83 02"));
        EXPECT_EQ(meter.OnModbusFrame(BytesWithCrc("05 03 00 00 00 01")),
                  BytesWithCrc("05 03 02 04 D2"));
    }
}

}  // namespace
}  // namespace vantori::sim
