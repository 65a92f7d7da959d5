// The Telnet layer and the COM port control option, with bytes written out from the Telnet
// protocol's tables (IAC FF, SE F0, NOP F1, SB FA, WILL FB, WONT FC, DO FD, DONT FE; option
// 44 = 2C; server answers = command + 100).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/ComPortControl.h"
#include "protocol/HexText.h"
#include "protocol/Telnet.h"
#include "support/ByteList.h"

namespace vantori::telnet {
namespace {

using test::Bytes;

// Events as the tables write them: "WILL 2C", "SB 2C 65 ...", "SB! ..." when cut, "CMD F1".
std::string Render(const std::vector<TelnetEvent>& events) {
    // Turns the decoded events into one line of text, so a table row can state a whole sequence as
    // a string and a failure shows it readably. An empty list gives an empty string, which is what
    // rows with plain data expect.
    std::string out;
    for (const TelnetEvent& e : events) {
        // The separator goes in front of an event once something has been written, so the text
        // neither starts nor ends with "; ".
        if (!out.empty())
            out += "; ";
        // Sixteen bytes are enough because each piece is formatted separately: the longest, such
        // as "WILL 2C", takes seven characters and the terminator. A payload of any length grows
        // the string, not this buffer.
        char head[16];
        switch (e.kind) {
            case TelnetEvent::Kind::Negotiation: {
                // Three verbs are named and the rest print as DONT, so the text relies on the
                // decoder putting just FB to FE into a Negotiation event.
                const char* verb = e.verb == 0xFB   ? "WILL"
                                   : e.verb == 0xFC ? "WONT"
                                   : e.verb == 0xFD ? "DO"
                                                    : "DONT";
                std::snprintf(head, sizeof head, "%s %02X", verb, e.option);
                out += head;
                break;
            }
            case TelnetEvent::Kind::Subnegotiation:
                std::snprintf(head, sizeof head, "%s %02X", e.truncated ? "SB!" : "SB", e.option);
                out += head;
                // The payload starts after the option byte. For FF FA 2C 65 00 00 25 80 FF F0 the
                // option is 2C and the payload 65 00 00 25 80, so the COM port code is payload[0].
                for (uint8_t b : e.payload) {
                    std::snprintf(head, sizeof head, " %02X", b);
                    out += head;
                }
                break;
            case TelnetEvent::Kind::Command:
                std::snprintf(head, sizeof head, "CMD %02X", e.verb);
                out += head;
                break;
        }
    }
    return out;
}

// One row for the decoder: the raw stream, the bytes that must come through as data, and the
// events in the text form Render gives.
struct DecodeCase {
    const char* name;
    const char* input;
    const char* data;
    const char* events;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of DecodeCase. With it a failing row is reported by its name.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class TelnetDecode : public testing::TestWithParam<DecodeCase> {};

// Runs each row twice with a fresh decoder, once in a single Feed and once split after every byte.
// Equal results show that no sequence depends on where a read happens to end.
TEST_P(TelnetDecode, WholeAndByteByByte) {
    const DecodeCase& c = GetParam();
    const auto input = Bytes(c.input);
    {
        TelnetDecoder decoder;
        std::vector<uint8_t> data;
        std::vector<TelnetEvent> events;
        decoder.Feed(input, data, events);
        EXPECT_EQ(data, Bytes(c.data));
        EXPECT_EQ(Render(events), c.events);
    }
    {
        TelnetDecoder decoder;
        std::vector<uint8_t> data;
        std::vector<TelnetEvent> events;
        // One decoder takes all the one-byte pieces, so a lone FF, a half negotiation or an open
        // subnegotiation must survive from one Feed to the next. Feed appends to data and events,
        // which is why they are compared once, after the loop.
        for (const uint8_t b : input)
            decoder.Feed(std::span<const uint8_t>(&b, 1), data, events);
        EXPECT_EQ(data, Bytes(c.data));
        EXPECT_EQ(Render(events), c.events);
    }
}

// FF is the byte to watch. In FF FA 2C 65 00 00 00 FF FF FF F0 the first FF FF pair is one payload
// byte FF, and the following FF F0 closes the message. In the cut row, FF FB arrives before any FF
// F0: the open message is reported as truncated with what it had, WILL 01 is still decoded, and 34
// is data again.
INSTANTIATE_TEST_SUITE_P(
    Rows, TelnetDecode,
    testing::Values(
        DecodeCase{"PlainData", "41 42 0D 0A 00", "41 42 0D 0A 00", ""},
        DecodeCase{"DoubledIacIsOneDataByte", "41 FF FF 42 FF FF", "41 FF 42 FF", ""},
        DecodeCase{"Negotiations", "FF FB 2C FF FD 00 FF FC 01 FF FE 03", "",
                   "WILL 2C; DO 00; WONT 01; DONT 03"},
        DecodeCase{"BaudAck9600", "FF FA 2C 65 00 00 25 80 FF F0", "", "SB 2C 65 00 00 25 80"},
        DecodeCase{"DoubledIacInsideSubnegotiation", "FF FA 2C 65 00 00 00 FF FF FF F0", "",
                   "SB 2C 65 00 00 00 FF"},
        DecodeCase{"LineStateNotification", "FF FA 2C 6A 10 FF F0", "", "SB 2C 6A 10"},
        DecodeCase{"CommandsAmongData", "31 FF F1 32 FF FE 01 33", "31 32 33", "CMD F1; DONT 01"},
        DecodeCase{"SubnegotiationCutByCommand", "FF FA 2C 6A 12 FF FB 01 34", "34",
                   "SB! 2C 6A 12; WILL 01"},
        DecodeCase{"StraySeAndUnknownCommand", "FF F0 FF 07 41", "41", "CMD F0; CMD 07"},
        DecodeCase{"SubnegotiationHidesItsBytes", "41 FF FA 2C 41 42 FF F0 43", "41 43",
                   "SB 2C 41 42"}));

// A peer that opens a subnegotiation and never closes it must not make the decoder store
// everything it sends. The test also checks that decoding recovers once the end does arrive.
TEST(TelnetDecoder, EndlessSubnegotiationStaysBounded) {
    TelnetDecoder decoder;
    std::vector<uint8_t> data;
    std::vector<TelnetEvent> events;
    decoder.Feed(Bytes("FF FA 2C 65"), data, events);
    // 160 chunks of 65536 bytes make 10485760 bytes. 0x41 is not FF, so none of them can end the
    // message.
    const std::vector<uint8_t> chunk(64 * 1024, 0x41);
    for (int i = 0; i < 160; ++i)  // 10 MiB that never end the subnegotiation
        decoder.Feed(chunk, data, events);
    // While the message is open its bytes are neither passed on as data nor reported as an event.
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(events.empty());
    // FF F0 closes the message at last, and 5A right behind it has to come out as ordinary data.
    decoder.Feed(Bytes("FF F0 5A"), data, events);
    EXPECT_EQ(data, Bytes("5A"));
    ASSERT_EQ(events.size(), 1u);
    // The message ended properly with FF F0, yet it is marked truncated because bytes were left
    // out. The flag therefore covers overlong messages as well as those cut by a command.
    EXPECT_TRUE(events[0].truncated);
    EXPECT_EQ(events[0].option, 0x2C);
    // What is kept is the start of the message: the code and the first data bytes.
    EXPECT_LE(events[0].payload.size(), 64u);
    // The size is asserted before indexing, since a shorter payload would make the two reads below
    // run past its end.
    ASSERT_GE(events[0].payload.size(), 2u);
    EXPECT_EQ(events[0].payload[0], 0x65);
    EXPECT_EQ(events[0].payload[1], 0x41);
}

// One row for the encoders. The bytes field holds the result of a call made while the table is
// built, so the test body has nothing left to do but compare.
struct EncodeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* expected;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

class TelnetEncode : public testing::TestWithParam<EncodeCase> {};

// Both sides go through the same formatter, so a mismatch is printed as two hex lists instead of
// decimal vectors.
TEST_P(TelnetEncode, Bytes) {
    EXPECT_EQ(FormatByteList(GetParam().bytes), FormatByteList(Bytes(GetParam().expected)));
}

// The speed travels as four bytes, high byte first: 9600 is 0x2580 and becomes 00 00 25 80, 115200
// is 0x1C200 and becomes 00 01 C2 00. The speed 0xFF00 is there for its FF byte, which must be
// doubled inside the message (00 00 FF FF 00) or the receiver would take it for the start of a
// command.
INSTANTIATE_TEST_SUITE_P(
    Rows, TelnetEncode,
    testing::Values(
        EncodeCase{"EscapeDoublesIac", EscapeIac(Bytes("00 FF 41 FF FF")),
                   "00 FF FF 41 FF FF FF FF"},
        EncodeCase{"EscapeEmpty", EscapeIac({}), ""},
        EncodeCase{"Baud9600", SetBaudRateRequest(9600), "FF FA 2C 01 00 00 25 80 FF F0"},
        EncodeCase{"Baud115200", SetBaudRateRequest(115200), "FF FA 2C 01 00 01 C2 00 FF F0"},
        EncodeCase{"Baud921600", SetBaudRateRequest(921600), "FF FA 2C 01 00 0E 10 00 FF F0"},
        EncodeCase{"BaudWithFfByte", SetBaudRateRequest(0x0000FF00),
                   "FF FA 2C 01 00 00 FF FF 00 FF F0"},
        EncodeCase{"DataSize8", SetDataSizeRequest(8), "FF FA 2C 02 08 FF F0"},
        EncodeCase{"ParityNone", SetParityRequest(Parity::None), "FF FA 2C 03 01 FF F0"},
        EncodeCase{"ParityOdd", SetParityRequest(Parity::Odd), "FF FA 2C 03 02 FF F0"},
        EncodeCase{"ParityEven", SetParityRequest(Parity::Even), "FF FA 2C 03 03 FF F0"},
        EncodeCase{"StopOne", SetStopSizeRequest(StopBits::One), "FF FA 2C 04 01 FF F0"},
        EncodeCase{"StopTwo", SetStopSizeRequest(StopBits::Two), "FF FA 2C 04 02 FF F0"},
        EncodeCase{"StopOneAndHalf", SetStopSizeRequest(StopBits::OneAndHalf),
                   "FF FA 2C 04 03 FF F0"},
        EncodeCase{"Negotiation", Negotiation(kWill, kOptionComPort), "FF FB 2C"}));

// The client: what it answers to a server's negotiation and where that leaves it.
struct SessionCase {
    // One row per server behaviour: the negotiation it sends, the exact bytes the client must send
    // back, and the state that follows.
    const char* name;
    const char* fromServer;
    const char* reply;
    ComPortClient::State state;
};

void PrintTo(const SessionCase& c, std::ostream* os) {
    *os << c.name;
}

class ComPortSession : public testing::TestWithParam<SessionCase> {};

// Start offers option 2C, then 00 and 03 in both directions (WILL and DO). The server's bytes are
// given afterwards, so they can be read as answers to those five requests.
TEST_P(ComPortSession, AnswersNegotiation) {
    const SessionCase& c = GetParam();
    ComPortClient client;
    EXPECT_EQ(FormatByteList(client.Start()),
              FormatByteList(Bytes("FF FB 2C FF FB 00 FF FB 03 FF FD 00 FF FD 03")));
    std::vector<uint8_t> data, reply;
    client.Receive(Bytes(c.fromServer), data, reply);
    EXPECT_EQ(FormatByteList(reply), FormatByteList(Bytes(c.reply)));
    EXPECT_EQ(client.GetState(), c.state);
    // Negotiation is consumed by the client and must not leak into the serial data.
    EXPECT_TRUE(data.empty());
}

// Option 2C alone decides the state in these rows: DO 2C gives Ready, DONT 2C gives Refused, and
// without either the client stays at Negotiating. A refusal mirrors the direction of the request,
// so WILL 01 is answered with DONT 01 and DO 18 with WONT 18.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComPortSession,
    testing::Values(
        // Answers to our own requests need no answer back.
        SessionCase{"ServerAgreesToAll", "FF FD 2C FF FD 00 FF FB 00 FF FD 03 FF FB 03", "",
                    ComPortClient::State::Ready},
        SessionCase{"ServerDeclinesOption", "FF FE 2C", "", ComPortClient::State::Refused},
        SessionCase{"NoAnswerYet", "", "", ComPortClient::State::Negotiating},
        // Echo and terminal type (18) are declined once each.
        SessionCase{"UnwantedOptionsDeclined", "FF FB 01 FF FD 18", "FF FE 01 FF FC 18",
                    ComPortClient::State::Negotiating},
        // A server that first agrees and later takes binary back gets the matching answer.
        SessionCase{"BinaryTakenBack", "FF FB 00 FF FC 00 FF FD 2C", "FF FE 00",
                    ComPortClient::State::Ready},
        SessionCase{"RepeatedAgreementNotEchoed", "FF FD 2C FF FD 2C", "",
                    ComPortClient::State::Ready}));

// One row of server answers to the same four settings. Whether answers are still awaited and
// whether there is an error are separate results: a wrong value ends the waiting but leaves an
// error.
struct AckCase {
    const char* name;
    const char* fromServer;
    bool awaiting;
    const char* firstUnanswered;
    const char* errorPart;  // empty when no error
};

void PrintTo(const AckCase& c, std::ostream* os) {
    *os << c.name;
}

class ComPortAcks : public testing::TestWithParam<AckCase> {};

// Sends 9600, 8, odd, one stop bit and checks the bookkeeping after the answers. The server has
// not agreed to option 2C here, so the test also pins that RequestSettings builds its messages in
// that state.
TEST_P(ComPortAcks, ChecksEachSetting) {
    const AckCase& c = GetParam();
    ComPortClient client;
    client.Start();
    EXPECT_EQ(FormatByteList(client.RequestSettings(9600, 8, Parity::Odd, StopBits::One)),
              FormatByteList(Bytes("FF FA 2C 01 00 00 25 80 FF F0 FF FA 2C 02 08 FF F0 "
                                   "FF FA 2C 03 02 FF F0 FF FA 2C 04 01 FF F0")));
    EXPECT_TRUE(client.AwaitingAcks());
    std::vector<uint8_t> data, reply;
    client.Receive(Bytes(c.fromServer), data, reply);
    EXPECT_EQ(client.AwaitingAcks(), c.awaiting);
    EXPECT_EQ(client.FirstUnanswered(), c.firstUnanswered);
    // An empty errorPart needs its own branch, because find("") succeeds on any string and would
    // let an unexpected error pass.
    if (*c.errorPart)
        EXPECT_NE(client.SettingsError().find(c.errorPart), std::string::npos)
            << client.SettingsError();
    else
        EXPECT_EQ(client.SettingsError(), "");
}

// Answers carry the request's code plus 100, so 01 is answered by 65 hex (101). The value 00 00 4B
// 00 is 19200, which answers the speed request but not with 9600. A speed answer of two bytes
// instead of four also counts as an answer with an error, so the next open setting is
// SET-DATASIZE.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComPortAcks,
    testing::Values(
        AckCase{"AllAcknowledged",
                "FF FA 2C 65 00 00 25 80 FF F0 FF FA 2C 66 08 FF F0 FF FA 2C 67 02 FF F0 "
                "FF FA 2C 68 01 FF F0",
                false, "", ""},
        AckCase{"NeverAcknowledged", "", true, "SET-BAUDRATE", ""},
        AckCase{"ParityAndStopMissing", "FF FA 2C 65 00 00 25 80 FF F0 FF FA 2C 66 08 FF F0", true,
                "SET-PARITY", ""},
        AckCase{"ServerKeptOtherSpeed",
                "FF FA 2C 65 00 00 4B 00 FF F0 FF FA 2C 66 08 FF F0 FF FA 2C 67 02 FF F0 "
                "FF FA 2C 68 01 FF F0",
                false, "", "SET-BAUDRATE: the server kept 19200 instead of 9600"},
        AckCase{"ShortSpeedAnswer", "FF FA 2C 65 25 80 FF F0", true, "SET-DATASIZE",
                "SET-BAUDRATE"},
        // A client's own code (1) from the server is no answer; nor is a cut message.
        AckCase{"ClientCodeIgnored", "FF FA 2C 01 00 00 25 80 FF F0", true, "SET-BAUDRATE", ""},
        AckCase{"CutMessageIgnored", "FF FA 2C 65 00 00 25 80 FF FB 01", true, "SET-BAUDRATE",
                ""}));

// Two requests in quick succession (one stop bit, then two): the server may answer each as
// asked, or both with the value it has by then.
struct TwoRequestCase {
    // One row of answers to the two stop size requests, with what must hold afterwards.
    const char* name;
    const char* stopAnswers;
    bool awaiting;
    bool error;
};

void PrintTo(const TwoRequestCase& c, std::ostream* os) {
    *os << c.name;
}

class ComPortTwoRequests : public testing::TestWithParam<TwoRequestCase> {};

// The first Receive answers speed, data size and parity twice, once for each request, so the stop
// size is the one setting left open when the row's bytes arrive.
TEST_P(ComPortTwoRequests, NewerAnswerSettlesOlder) {
    const TwoRequestCase& c = GetParam();
    ComPortClient client;
    client.Start();
    client.RequestSettings(9600, 8, Parity::None, StopBits::One);
    client.RequestSettings(9600, 8, Parity::None, StopBits::Two);
    std::vector<uint8_t> data, reply;
    client.Receive(Bytes("FF FA 2C 65 00 00 25 80 FF F0 FF FA 2C 65 00 00 25 80 FF F0 "
                         "FF FA 2C 66 08 FF F0 FF FA 2C 66 08 FF F0 "
                         "FF FA 2C 67 01 FF F0 FF FA 2C 67 01 FF F0"),
                   data, reply);
    client.Receive(Bytes(c.stopAnswers), data, reply);
    EXPECT_EQ(client.AwaitingAcks(), c.awaiting);
    EXPECT_EQ(!client.SettingsError().empty(), c.error) << client.SettingsError();
}

// The value 02 matches the newer request and settles the older one with it, and the second 02 then
// causes no error. The value 01 settles just the older, so the client keeps waiting. The value 03
// matches neither request, which ends the waiting with an error.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComPortTwoRequests,
    testing::Values(TwoRequestCase{"EachAsAsked", "FF FA 2C 68 01 FF F0 FF FA 2C 68 02 FF F0",
                                   false, false},
                    TwoRequestCase{"BothWithTheNewest", "FF FA 2C 68 02 FF F0 FF FA 2C 68 02 FF F0",
                                   false, false},
                    TwoRequestCase{"OnlyTheOlderSoFar", "FF FA 2C 68 01 FF F0", true, false},
                    TwoRequestCase{"NeitherValue", "FF FA 2C 68 03 FF F0", false, true}));

// Data, an acknowledgement and a line state notification arrive in one read. The client must take
// out the messages, keep the data in order and reduce FF FF to one FF.
TEST(ComPortClient, DataPassesBetweenMessages) {
    ComPortClient client;
    client.Start();
    client.RequestSettings(9600, 8, Parity::None, StopBits::One);
    std::vector<uint8_t> data, reply;
    client.Receive(Bytes("41 FF FA 2C 65 00 00 25 80 FF F0 42 FF FF FF FA 2C 6A 10 FF F0 43"), data,
                   reply);
    EXPECT_EQ(data, Bytes("41 42 FF 43"));
    // Only the speed was acknowledged, so the next setting in the order of sending is the first
    // one open.
    EXPECT_EQ(client.FirstUnanswered(), "SET-DATASIZE");
    ASSERT_TRUE(client.LineState().has_value());
    EXPECT_EQ(*client.LineState(), 0x10);
}

}  // namespace
}  // namespace vantori::telnet
