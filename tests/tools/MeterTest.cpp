/*
 * Feeds a simulated meter complete request frames and checks both the bytes it answers and the
 * settings it then holds. Requests come from the protocol library or from hand-written MODBUS
 * bytes, pass through one routing helper that tries MODBUS-RTU first and VARNO second, and VARNO
 * replies are unwrapped to a body before their bytes are compared. An empty reply stands for
 * silence throughout. A meter keeps its address, settings and streaming flag between requests, so
 * within a test the order of requests matters, while separate cases mostly start from a fresh
 * meter. Time and noise are set by the tests, through an elapsed time and a seed or a fixed value.
 */
#include "sim/Meter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>

#include "protocol/AddressSearch.h"
#include "protocol/CommandSet.h"
#include "protocol/Frame.h"
#include "protocol/HexText.h"
#include "protocol/ReplyRecognizer.h"
#include "protocol/VarnoReader.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace vantori::sim {
namespace {

using test::BitwiseCrc16;
using test::Bytes;
using test::BytesWithCrc;

// The result of BuildCommand is dereferenced unchecked, so use this only for commands that exist
// in the given mode; MeterSetting calls BuildCommand itself for that reason. The parameters are,
// in order, the meter's address, a new address, a setting code and a display value.
std::vector<uint8_t> Frame(Command command, InterfaceMode mode, CommandParams params = {}) {
    return BuildFrame(*BuildCommand(command, mode, params));
}

// The body of a VARNO reply frame, checked for its sum on the way.
std::vector<uint8_t> ReplyBody(const std::vector<uint8_t>& frame) {
    // The body runs from the length byte up to the sum, and the length counts itself: a length of
    // 10 goes with a body of 10 bytes. The indexes used below follow from it: 0 length, 1 the
    // reply mark F3, 2 address, 3 code, 4 onward data.
    VarnoReader reader;
    reader.Feed(frame);
    auto got = reader.Next();
    // No frame and a wrong sum both give an empty body, so callers check the size, compare the
    // whole body or use at() before they rely on a byte.
    if (!got || !got->sumOk)
        return {};
    return got->body;
}

// The meter answers whatever reaches it through the path the simulator's loop takes.
std::vector<uint8_t> Ask(Meter& meter, const std::vector<uint8_t>& frame) {
    // The raw frame is offered to MODBUS first; only a frame the meter does not take that way is
    // parsed as VARNO.
    if (meter.TakesModbusFrame(frame))
        return meter.OnModbusFrame(frame);
    VarnoReader reader;
    reader.Feed(frame);
    auto got = reader.Next();
    // A frame that fails to parse gives the same empty result as a meter that stays silent. A test
    // of silence therefore needs a well-formed request, or it proves nothing about the meter.
    return got && got->sumOk ? meter.OnVarnoBody(got->body) : std::vector<uint8_t>{};
}

TEST(Meter, EachProtocolAnswersOnlyItsOwnRequests) {
    const CommandParams at5{5, 0, 0, 0};
    const auto plain = Frame(Command::GetInfo, InterfaceMode::MODE_RS232);
    const auto addressed = Frame(Command::GetInfo, InterfaceMode::MODE_RS485, at5);
    const auto modbus = Frame(Command::GetInfo, InterfaceMode::MODE_MODBUS, at5);
    // One row for each protocol setting, with whether each of the three request shapes gets an
    // answer. The addressed requests name 5, the meter's own address, so a refusal can only come
    // from the protocol.
    const struct {
        Protocol protocol;
        bool plain, addressed, modbus;
    } cases[] = {
        {Protocol::Auto, true, true, true},
        {Protocol::Rs232, true, false, false},
        {Protocol::Rs485, false, true, false},
        {Protocol::Modbus, false, false, true},
    };
    for (const auto& c : cases) {
        Meter meter(c.protocol, 5);
        EXPECT_EQ(!Ask(meter, plain).empty(), c.plain) << int(c.protocol);
        EXPECT_EQ(!Ask(meter, addressed).empty(), c.addressed) << int(c.protocol);
        EXPECT_EQ(!Ask(meter, modbus).empty(), c.modbus) << int(c.protocol);
    }
}

TEST(Meter, VarnoRepliesPassTheWindowsRecognizer) {
    Meter meter(Protocol::Auto, 5);
    // A reply names the request it answers by its VARNO code (tools/README.md's table).
    const struct {
        Command command;
        uint8_t code;
    } requests[] = {{Command::GetInfo, 0xF4}, {Command::ScanData, 0xFE}, {Command::SetRate, 0xF8}};
    for (const auto& [command, code] : requests) {
        // The 3 is the rate code SetRate sends; the address 5 matches both the meter and the
        // recognizer.
        CommandParams params{5, 0, 3, 0};
        const auto reply = Ask(meter, Frame(command, InterfaceMode::MODE_RS485, params));
        ReplyRecognizer recognizer;
        recognizer.SetExpectedAddress(5);
        // Exactly one valid reply must be counted, so an extra or damaged frame in the bytes fails
        // here too.
        EXPECT_EQ(recognizer.Feed(reply, InterfaceMode::MODE_RS485).valid, 1u)
            << FormatByteList(reply);
        const auto body = ReplyBody(reply);
        // ReplyBody may be empty; stopping here keeps the index 3 below in range.
        ASSERT_GE(body.size(), 4u);
        EXPECT_EQ(body[3], code);
    }
}

TEST(Meter, InformationReplyCarriesModelAndSettings) {
    Meter meter(Protocol::Rs232, 9);
    // The plain request carries no address, yet the reply names the meter's own, 9. The model
    // follows the code high byte first, then one byte for each setting.
    const auto body = ReplyBody(Ask(meter, Frame(Command::GetInfo, InterfaceMode::MODE_RS232)));
    const MeterState& s = meter.State();
    EXPECT_EQ(body, (std::vector<uint8_t>{10, 0xF3, 9, 0xF4, kSimModel >> 8, kSimModel & 0xFF,
                                          s.rangeCode, s.pointCode, s.rateCode, s.baudCode}));
}

TEST(Meter, SilentForAnotherAddressOrAnUnknownCode) {
    Meter meter(Protocol::Auto, 5);
    EXPECT_TRUE(
        Ask(meter, Frame(Command::GetInfo, InterfaceMode::MODE_RS485, {6, 0, 0, 0})).empty());
    EXPECT_TRUE(
        Ask(meter, Frame(Command::GetInfo, InterfaceMode::MODE_MODBUS, {6, 0, 0, 0})).empty());
    // F3 marks replies, so as a request code it is unknown. BuildVarnoFrame adds a matching head
    // and sum, which leaves the refusal to the meter and not to the reader.
    EXPECT_TRUE(Ask(meter, BuildVarnoFrame(Bytes("02 F3"))).empty());
}

// One setting request and its expected outcome. The name becomes part of the generated test's
// name, so it must be unique and hold only characters googletest allows there.
struct SettingCase {
    const char* name;
    Command command;
    CommandParams params;
    // True means the state must change, so an accepted row needs a value that differs from what a
    // new meter starts with. Rate uses 4, for instance, because the rate code starts at 1.
    bool accepted;
};

// googletest finds this overload by argument type and prints the case's name in place of a dump of
// its bytes.
void PrintTo(const SettingCase& c, std::ostream* os) {
    *os << c.name;
}

class MeterSetting : public testing::TestWithParam<SettingCase> {};

// In both VARNO shapes and in MODBUS-RTU a good value changes the state and is acknowledged;
// a bad one is refused and changes nothing.
TEST_P(MeterSetting, ChangesStateOnlyForGoodValues) {
    const SettingCase& c = GetParam();
    for (InterfaceMode mode :
         {InterfaceMode::MODE_RS232, InterfaceMode::MODE_RS485, InterfaceMode::MODE_MODBUS}) {
        // Not every command needs to exist in every mode; a mode without a payload is skipped
        // rather than failed.
        const auto payload = BuildCommand(c.command, mode, c.params);
        if (!payload)
            continue;
        // A fresh meter for each mode: a value already set through the previous mode would look
        // like no change.
        Meter meter(Protocol::Auto, 1);
        const MeterState before = meter.State();
        const auto reply = Ask(meter, BuildFrame(*payload));
        // A refusal is still an answer. Silence would mean the request did not reach the meter,
        // for example because its address is not 1.
        ASSERT_FALSE(reply.empty()) << "mode " << mode;
        // Any one differing setting counts, so a refused request that altered some unrelated
        // setting is caught as well.
        const bool changed = meter.State().rateCode != before.rateCode ||
                             meter.State().pointCode != before.pointCode ||
                             meter.State().baudCode != before.baudCode ||
                             meter.State().rangeCode != before.rangeCode ||
                             meter.State().displayValue != before.displayValue ||
                             meter.State().address != before.address;
        EXPECT_EQ(changed, c.accepted) << "mode " << mode;
        // MODBUS marks an exception by setting the top bit of the function byte: a refused 06
        // comes back as 86.
        if (mode == InterfaceMode::MODE_MODBUS) {
            // Accepted: the standard echo of the request; refused: exception 03.
            EXPECT_EQ(reply[1] & 0x80, c.accepted ? 0 : 0x80) << FormatByteList(reply);
        } else {
            const auto body = ReplyBody(reply);
            // An acknowledgement is five bytes: length 5, F3, address, code and a result byte, 00
            // for accepted and 01 for refused.
            ASSERT_EQ(body.size(), 5u);
            EXPECT_EQ(body[4], c.accepted ? 0x00 : 0x01) << "mode " << mode;
        }
    }
}

// Good and bad values sit side by side where a limit is tested: point code 5 is taken and 6
// refused, new address 7 is taken and 0 refused. The first parameter stays 1 to match the meter's
// address.
INSTANTIATE_TEST_SUITE_P(
    Table, MeterSetting,
    testing::Values(SettingCase{"Rate", Command::SetRate, {1, 0, 4, 0}, true},
                    SettingCase{"RateZero", Command::SetRate, {1, 0, 0, 0}, false},
                    SettingCase{"Point", Command::SetPoint, {1, 0, 5, 0}, true},
                    SettingCase{"PointSix", Command::SetPoint, {1, 0, 6, 0}, false},
                    SettingCase{"Baud", Command::SetBaud, {1, 0, 1, 0}, true},
                    SettingCase{"Range", Command::SetRange, {1, 0, 0xED, 0}, true},
                    SettingCase{"RangeUnknown", Command::SetRange, {1, 0, 0x42, 0}, false},
                    SettingCase{"ShowShort", Command::ShowValue, {1, 0, 0, -1999}, true},
                    SettingCase{"ShowLong", Command::ShowValue, {1, 0, 0, 50000}, true},
                    SettingCase{"ShowBeyond", Command::ShowValue, {1, 0, 0, 100000}, false},
                    SettingCase{"NewAddress", Command::ChangeAddress, {1, 7, 0, 0}, true},
                    SettingCase{"NewAddressZero", Command::ChangeAddress, {1, 0, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Meter, DisplayValueTakesBothFormsAndKeepsItsSign) {
    // The values reach past 16 bits on purpose. 50000 is C350, which read as a signed 16-bit
    // number would be -15536, so both size and sign must survive the trip.
    for (int32_t value : {-1999, 9999, -5000, 50000, -19999, 99999}) {
        for (InterfaceMode mode :
             {InterfaceMode::MODE_RS232, InterfaceMode::MODE_RS485, InterfaceMode::MODE_MODBUS}) {
            Meter meter(Protocol::Auto, 1);
            Ask(meter, Frame(Command::ShowValue, mode, {1, 0, 0, value}));
            EXPECT_EQ(meter.State().displayValue, value) << "mode " << mode;
        }
    }
}

TEST(Meter, ChangeAddressAnswersFromTheOldAddressThenMoves) {
    // The plain RS232 shape is left out because its requests carry no address that could tell the
    // old one from the new.
    for (InterfaceMode mode : {InterfaceMode::MODE_RS485, InterfaceMode::MODE_MODBUS}) {
        Meter meter(Protocol::Auto, 5);
        const auto reply = Ask(meter, Frame(Command::ChangeAddress, mode, {5, 7, 0, 0}));
        // MODBUS puts the address first, a VARNO body puts it third, after length and F3. at()
        // throws on an empty reply, which fails the test instead of reading past the end.
        const uint8_t from =
            mode == InterfaceMode::MODE_MODBUS ? reply.at(0) : ReplyBody(reply).at(2);
        EXPECT_EQ(from, 5);
        EXPECT_EQ(meter.State().address, 7);
        // The move has to be complete: the old address goes silent and the new one answers.
        EXPECT_TRUE(Ask(meter, Frame(Command::GetInfo, mode, {5, 0, 0, 0})).empty());
        EXPECT_FALSE(Ask(meter, Frame(Command::GetInfo, mode, {7, 0, 0, 0})).empty());
    }
}

TEST(Meter, RequestDataStreamsUntilStopData) {
    Meter meter(Protocol::Rs232, 1);
    // RequestData is answered with a first measurement at once and also switches streaming on.
    const auto first =
        ReplyBody(Ask(meter, Frame(Command::RequestData, InterfaceMode::MODE_RS232)));
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first[3], 0xFE);  // a measurement
    EXPECT_TRUE(meter.Streaming());
    // Taken straight from the meter, since a streaming meter sends further measurements without a
    // new request.
    EXPECT_EQ(ReplyBody(meter.MeasurementReply()).size(), 10u);
    const auto stop = ReplyBody(Ask(meter, Frame(Command::StopData, InterfaceMode::MODE_RS232)));
    // StopData gets a plain acknowledgement: its code F2 and result 00, with no measurement in it.
    EXPECT_EQ(stop, (std::vector<uint8_t>{5, 0xF3, 1, 0xF2, 0x00}));
    EXPECT_FALSE(meter.Streaming());
}

// The measurement as a scan-data reply carries it: a signed 32-bit count, low byte first.
int32_t ScannedValue(Meter& meter) {
    // The request is the plain RS232 one, so the meter passed in must be set to Auto or Rs232.
    const auto body = ReplyBody(Ask(meter, Frame(Command::ScanData, InterfaceMode::MODE_RS232)));
    // INT32_MIN lies far outside the values the callers expect, so a missing reply fails their
    // range checks.
    if (body.size() != 10)
        return INT32_MIN;
    // Each byte is widened to unsigned 32 bits before its shift, since a byte of 80 or more
    // shifted by 24 would not fit in an int. The final cast restores the sign: FB FF FF FF becomes
    // FFFFFFFB, which is -5.
    return static_cast<int32_t>(uint32_t{body[4]} | uint32_t{body[5]} << 8 |
                                uint32_t{body[6]} << 16 | uint32_t{body[7]} << 24);
}

TEST(Meter, AFixedMeasurementTravelsInBothProtocols) {
    // VARNO sends four bytes low byte first, MODBUS one 16-bit register high byte first. So
    // -19999, FFFFB1E1, travels as E1 B1 FF FF and as B1 E1. The strings end in a space because
    // FormatByteList puts one after each byte.
    const struct {
        int32_t value;
        const char* varno;   // the four value bytes of the scan-data reply
        const char* modbus;  // register 0000
    } cases[] = {
        {1000, "E8 03 00 00 ", "03 E8 "},
        {-5, "FB FF FF FF ", "FF FB "},
        {-19999, "E1 B1 FF FF ", "B1 E1 "},
        {0, "00 00 00 00 ", "00 00 "},
    };
    for (const auto& c : cases) {
        Meter meter(Protocol::Auto, 5, Measurement::Fixed(c.value));
        // A fixed value must not follow the clock, so the reading is repeated at unrelated times.
        for (int ms : {0, 5'000, 123'456}) {
            meter.SetElapsed(std::chrono::milliseconds(ms));
            const auto body = ReplyBody(
                Ask(meter, Frame(Command::ScanData, InterfaceMode::MODE_RS485, {5, 0, 0, 0})));
            ASSERT_EQ(body.size(), 10u);
            EXPECT_EQ(FormatByteList(std::span(body).subspan(4, 4)), c.varno) << c.value;
            const auto reply =
                Ask(meter, Frame(Command::ScanData, InterfaceMode::MODE_MODBUS, {5, 0, 0, 0}));
            // Seven bytes: address, function, byte count, two of data and two of CRC, which puts
            // the register at offset 3.
            ASSERT_EQ(reply.size(), 7u);
            EXPECT_EQ(FormatByteList(std::span(reply).subspan(3, 2)), c.modbus) << c.value;
        }
    }
}

TEST(Meter, TheMeasurementFollowsTheTimeItIsGiven) {
    // Wave 1234 ± 500 over 20 s, noise at most 3 counts either way.
    const struct {
        int ms;
        int32_t low, high;
    } cases[] = {
        {0, 1231, 1237},       // the centre, rising
        {5'000, 1731, 1737},   // the crest
        {10'000, 1231, 1237},  // the centre, falling
        {15'000, 731, 737},    // the trough
        {25'000, 1731, 1737},  // the next period's crest
    };
    Meter meter(Protocol::Rs232, 1, Measurement(7));
    for (const auto& c : cases) {
        meter.SetElapsed(std::chrono::milliseconds(c.ms));
        // Repeated readings at one set time must all stay in the band, not just a lucky first one.
        for (int i = 0; i < 20; ++i) {
            const int32_t v = ScannedValue(meter);
            EXPECT_GE(v, c.low) << c.ms << " ms";
            EXPECT_LE(v, c.high) << c.ms << " ms";
        }
    }
}

TEST(Meter, TheSameSeedGivesTheSameReadings) {
    Meter a(Protocol::Rs232, 1, Measurement(11));
    Meter b(Protocol::Rs232, 1, Measurement(11));
    Meter other(Protocol::Rs232, 1, Measurement(12));
    int differences = 0;
    // All three meters get the same time and are read once in each step, so the seed is the only
    // thing that sets them apart.
    for (int ms = 0; ms < 4'000; ms += 100) {
        for (Meter* m : {&a, &b, &other})
            m->SetElapsed(std::chrono::milliseconds(ms));
        const int32_t v = ScannedValue(a);
        EXPECT_EQ(ScannedValue(b), v) << ms << " ms";
        // Adds 1 for each step where the other seed reads differently. Two seeds may agree at
        // single steps, so only the total is checked.
        differences += ScannedValue(other) != v;
    }
    EXPECT_GT(differences, 0);  // the noise comes from the seed
}

TEST(Meter, SearchProbeGetsTheElevenByteReplyTheWindowAccepts) {
    Meter meter(Protocol::Auto, 0x2A);
    const auto reply =
        Ask(meter, BuildFrame(MakeScanProbe(InterfaceMode::MODE_MODBUS, 0x2A).payload));
    // Eleven bytes are address, function, byte count, three registers of two bytes each and the
    // CRC.
    ASSERT_EQ(reply.size(), 11u);
    ReplyRecognizer recognizer;
    // The probe is announced before the reply is fed; CheckScanReply then gives the address that
    // answered.
    recognizer.BeginProbe(InterfaceMode::MODE_MODBUS);
    recognizer.Feed(reply, InterfaceMode::MODE_MODBUS);
    EXPECT_EQ(recognizer.CheckScanReply(), 0x2A);
}

// Request frames with a correct CRC that the meter must refuse, and how.
TEST(Meter, ModbusExceptionsAndSilence) {
    // Where two rules are broken the table fixes which wins: 7E asks for 126 registers, which also
    // run past the last one, yet the count is reported (03) and not the address (02). A reply with
    // 126 registers would take 3 + 252 + 2 = 257 bytes, one more than an RTU frame may have.
    const struct {
        const char* request;  // without CRC
        int exception;        // -1: silence
    } cases[] = {
        {"05 05 00 00 FF 00", 0x01},   // unknown function (write coil)
        {"05 2B 0E 01 00 00", 0x01},   // unknown function (device identification)
        {"05 04 00 04 00 01", 0x02},   // undefined input register
        {"05 04 00 02 00 03", 0x02},   // input registers running past the last one
        {"05 04 00 00 00 7E", 0x03},   // reading more input registers than a reply holds
        {"05 03 00 06 00 01", 0x02},   // undefined register
        {"05 03 00 04 00 03", 0x02},   // range running into undefined registers
        {"05 06 00 02 00 01", 0x02},   // the model is read only
        {"05 06 00 03 00 09", 0x03},   // rate code out of range
        {"05 06 00 04 00 42", 0x03},   // no such range code
        {"05 06 00 00 00 F8", 0x03},   // address beyond F7
        {"05 03 00 00 00 00", 0x03},   // reading no register
        {"05 03 00 00 00 01 00", -1},  // wrong length for the function
        {"06 03 00 00 00 01", -1},     // another address
        {"00 03 00 01 00 03", -1},     // address 0, which the search probes
    };
    for (const auto& c : cases) {
        Meter meter(Protocol::Modbus, 5);
        const auto frame = BytesWithCrc(c.request);
        const auto reply = Ask(meter, frame);
        if (c.exception < 0) {
            EXPECT_TRUE(reply.empty()) << c.request;
            continue;
        }
        // An exception is address, function with its top bit set, exception code and CRC, five
        // bytes in all.
        ASSERT_EQ(reply.size(), 5u) << c.request;
        EXPECT_EQ(reply[1], frame[1] | 0x80) << c.request;
        EXPECT_EQ(reply[2], c.exception) << c.request;
    }
}

// Input registers: the live measurement, a status word, and the decimal point and range
// codes in force, read with 04 beside the holding registers the commands use.
TEST(Meter, ModbusInputRegistersCarryTheMeasurementAndStatus) {
    Meter meter(Protocol::Modbus, 5, Measurement::Fixed(-1234));
    const auto scan = BytesWithCrc("05 03 00 00 00 01");
    const auto held = Ask(meter, scan);
    const auto input = BytesWithCrc("05 04 00 00 00 04");
    const auto reply = Ask(meter, input);
    // Three leading bytes and the two of the CRC, plus four registers of two bytes.
    ASSERT_EQ(reply.size(), 5u + 8);
    // The CRC travels low byte first, unlike the registers, so the last byte is the high one.
    EXPECT_EQ(BitwiseCrc16(std::span(reply).first(reply.size() - 2)),
              reply[reply.size() - 2] | reply[reply.size() - 1] << 8);
    EXPECT_EQ(FormatByteList(std::span(reply).first(3)), "05 04 08 ");
    // The reading the holding register gives: -1234 is FB 2E.
    EXPECT_EQ(reply[3], 0xFB);
    EXPECT_EQ(reply[4], 0x2E);
    EXPECT_EQ(reply[3], held[3]);
    EXPECT_EQ(reply[4], held[4]);
    EXPECT_EQ(reply[5] << 8 | reply[6], kSimStatusMeasuring);
    // The codes fit in one byte, so only the low byte of the third and of the fourth register is
    // compared.
    EXPECT_EQ(reply[8], meter.State().pointCode);
    EXPECT_EQ(reply[10], meter.State().rangeCode);
    // Written settings show in the input registers at once.
    const auto point = BytesWithCrc("05 06 00 05 00 04");
    // Holding register 5 is the point code; its acknowledgement is ignored, as the next read shows
    // the effect.
    Ask(meter, point);
    EXPECT_EQ(Ask(meter, input).at(8), 4);
    // Input registers cannot be written: their numbers are no holding registers.
    const auto write = BytesWithCrc("05 06 00 06 00 01");
    EXPECT_EQ(Ask(meter, write).at(2), 0x02);
}

TEST(Meter, ModbusWriteOfSeveralRegistersIsAllOrNothing) {
    Meter meter(Protocol::Modbus, 5);
    // After function 10 come the first register 3, the count 3, the byte count 6 and then the
    // values. The bad value is last, so a meter that stored values as it read them would already
    // have changed the rate code from 1 to 2.
    const auto bad =
        BytesWithCrc("05 10 00 03 00 03 06 00 02 00 B6 00 09");  // rate, range ok; point 9 bad
    EXPECT_EQ(Ask(meter, bad).at(2), 0x03);
    EXPECT_EQ(meter.State().rateCode, 1);
    const auto good = BytesWithCrc("05 10 00 03 00 03 06 00 02 00 B6 00 04");
    const auto reply = Ask(meter, good);
    // The acknowledgement repeats the first register and the count, not the values written.
    EXPECT_EQ(FormatByteList(std::span(reply).first(6)), "05 10 00 03 00 03 ");
    EXPECT_EQ(meter.State().rateCode, 2);
    EXPECT_EQ(meter.State().rangeCode, 0xB6);
    EXPECT_EQ(meter.State().pointCode, 4);
}

TEST(Meter, ModbusReadsShowTheState) {
    Meter meter(Protocol::Modbus, 5);
    Ask(meter, Frame(Command::ShowValue, InterfaceMode::MODE_MODBUS, {5, 0, 0, -5000}));
    // Five registers from 1 on: baud, model, rate, range and point code. Only the model fills both
    // of its bytes.
    const auto read = BytesWithCrc("05 03 00 01 00 05");
    const auto info = Ask(meter, read);
    const MeterState& s = meter.State();
    EXPECT_EQ(FormatByteList(std::span(info).first(13)),
              FormatByteList(std::vector<uint8_t>{5, 3, 10, 0, s.baudCode, kSimModel >> 8,
                                                  kSimModel & 0xFF, 0, s.rateCode, 0, s.rangeCode,
                                                  0, s.pointCode}));
    // The display value spans registers 10 and 11 (hex), low word first, with each word high byte
    // first: -5000 is FFFFEC78, so EC 78 comes before FF FF.
    const auto value = BytesWithCrc("05 03 00 10 00 02");
    const auto reply = Ask(meter, value);
    EXPECT_EQ(FormatByteList(std::span(reply).subspan(3, 4)), "EC 78 FF FF ");
}

}  // namespace
}  // namespace vantori::sim
