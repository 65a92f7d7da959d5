// The cli's machine output: JSON strings, the transaction a timed exchange makes, and the
// transaction as a JSON object, a CSV row and a line of text.
#include <gtest/gtest.h>

#include <string>

#include "ExchangeSamples.h"
#include "cli/CliPoll.h"
#include "cli/Exchange.h"
#include "cli/TransactionOutput.h"
#include "publish/JsonWriter.h"
#include "support/ByteList.h"

namespace vantori::cli {
namespace {
using namespace samples;

using std::chrono::microseconds;
using test::Bytes;
using Verdict = vantori::Verdict;

// Checks the cli's output from its smallest pieces up. String escaping, millisecond formatting and
// the object builder come first, then TrackExchange, which turns timed chunks of bytes into a
// Transaction, and then the writers that turn a Transaction into JSON, CSV or text. The writer
// tests fill in their Transactions by hand, so they do not depend on how TrackExchange judges a
// reply. PollSummary comes last, fed by a PollTally. Most expected strings are compared whole, so
// a change in member order, spacing or decimals fails here.
TEST(JsonString, EscapesWhatJsonRequires) {
    const struct {
        // A std::string and not a char pointer, because a case may hold a NUL. "nul\0end" is given
        // its length of 7 (3 + 1 + 3); built from the pointer alone it would end at "nul".
        std::string in;
        const char* out;
    } cases[] = {
        {"", R"("")"},
        {"valid", R"("valid")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\port", R"("C:\\port")"},
        {"a\nb\rc\td", R"("a\nb\rc\td")"},
        {"\b\f", R"("\b\f")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {std::string("nul\0end", 7), R"("nul\u0000end")"},
        {"\x7f", "\"\x7f\""},                   // DEL needs no escape
        {"第 2 位", "\"第 2 位\""},             // UTF-8 passes through whole
        {"/slash'quote", R"("/slash'quote")"},  // neither needs one
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonString(c.in), c.out) << c.in;
}

TEST(JsonMilliseconds, ThreeDecimalsFromMicroseconds) {
    // Whole milliseconds, then the remaining microseconds padded to three digits: 3125 is 3 ms and
    // 125 µs, so "3.125", and 1 µs keeps its zeros as "0.001". A negative time has one sign, in
    // front.
    const struct {
        int64_t us;
        const char* text;
    } cases[] = {
        {0, "0.000"}, {1, "0.001"}, {3125, "3.125"}, {1'000'000, "1000.000"}, {-1500, "-1.500"}};
    for (const auto& c : cases)
        EXPECT_EQ(JsonMilliseconds(c.us), c.text);
}

TEST(JsonObject, MembersInOrderWithNull) {
    JsonObject o;
    // Add returns the object, so calls chain. An empty optional comes out as null, the same as
    // AddNull, and its key stays in the object.
    o.Add("a", "x\"y").Add("n", int64_t{-5}).AddNull("z").Add("s", std::optional<std::string>{});
    // AddRaw puts its text in unquoted and unescaped, so the caller has to pass finished JSON,
    // such as an array.
    o.AddRaw("r", "[1, 2]");
    EXPECT_EQ(o.Str(), R"({"a": "x\"y", "n": -5, "z": null, "s": null, "r": [1, 2]})");
    EXPECT_EQ(JsonObject().Str(), "{}");
}

// One exchange and the transaction it must give. The two times are measured from sending to the
// chunks that hold the reply's first and last byte; lastUs is compared only when firstUs is not
// negative.
struct TrackCase {
    const char* name;
    InterfaceMode mode;
    const char* sent;
    std::vector<std::pair<const char*, int>> chunks;  // bytes, arrival in µs after sending
    Verdict verdict;
    const char* reply;  // what the transaction holds as the reply
    int firstUs;        // -1: no round trip
    int lastUs;
};

// googletest finds this by argument-dependent lookup, so it must stay in TrackCase's namespace.
// Without it a failing case would be shown as a dump of the struct's bytes and not by its name.
void PrintTo(const TrackCase& c, std::ostream* os) {
    *os << c.name;
}

class Track : public testing::TestWithParam<TrackCase> {};

TEST_P(Track, JudgesWhatTheMeterSaidAfterAnyEcho) {
    const TrackCase& c = GetParam();
    // Sending starts at 7 s and not at 0, so an arrival time taken for a duration shows up: a
    // chunk 3000 µs after sending arrives at 7'003'000, yet toFirstByte must be 3000.
    const TrackerTime sentAt = microseconds(7'000'000);
    Exchange x;
    x.sentAt = sentAt;
    // Each chunk goes into both members, so that received stays the chunks joined in order. The
    // bytes tell what the reply is, the chunks when its parts came.
    for (const auto& [bytes, us] : c.chunks) {
        const auto b = Bytes(bytes);
        x.received.insert(x.received.end(), b.begin(), b.end());
        x.chunks.push_back({b, sentAt + microseconds(us)});
    }
    // The exchange ends 500 ms after sending, later than any arrival in the table and than the 400
    // ms handed to TrackExchange.
    x.endedAt = sentAt + microseconds(500'000);
    const Transaction t = TrackExchange(c.mode, Bytes(c.sent), x, microseconds(400'000));
    EXPECT_EQ(t.verdict, c.verdict) << VerdictKey(t.verdict);
    EXPECT_EQ(t.request, Bytes(c.sent));
    // The reply is compared without its echo: where the request came back ahead of it, those bytes
    // must be gone.
    EXPECT_EQ(t.reply, Bytes(c.reply));
    EXPECT_EQ(t.sentAt, sentAt);
    if (c.firstUs < 0) {
        EXPECT_FALSE(t.toFirstByte.has_value());
    } else {
        // An ASSERT, because the next lines dereference both optionals and must not run when one
        // is empty.
        ASSERT_TRUE(t.toFirstByte && t.toLastByte);
        EXPECT_EQ(t.toFirstByte->count(), c.firstUs);
        EXPECT_EQ(t.toLastByte->count(), c.lastUs);
    }
}

// An echo is cut off by bytes, not by chunks. In EchoSplitAcrossTheReply four of the request's
// eight bytes come at 900 µs and the other four share a chunk with the reply at 5000, so both
// times are 5000. A write of a single register is answered with a copy of the request: one copy is
// therefore the reply, and of two the second is, at 2500 µs. For a read a lone copy is no reply.
// ModbusCutShort announces six data bytes and brings two.
INSTANTIATE_TEST_SUITE_P(
    Table, Track,
    testing::Values(
        TrackCase{"ModbusInTwoChunks",
                  InterfaceMode::MODE_MODBUS,
                  kRead,
                  {{"05 03 06 00 05 56", 3000}, {"01 00 01 5E 3D", 4200}},
                  Verdict::Valid,
                  kReadReply,
                  3000,
                  4200},
        TrackCase{"ModbusBehindItsEcho",
                  InterfaceMode::MODE_MODBUS,
                  kRead,
                  {{kRead, 900}, {kReadReply, 5000}},
                  Verdict::Valid,
                  kReadReply,
                  5000,
                  5000},
        TrackCase{"EchoSplitAcrossTheReply",
                  InterfaceMode::MODE_MODBUS,
                  kRead,
                  {{"05 03 00 01", 900}, {"00 03 55 8F 05 03 06 00 05 56 01 00 01 5E 3D", 5000}},
                  Verdict::Valid,
                  kReadReply,
                  5000,
                  5000},
        TrackCase{"ModbusEchoAloneIsNoReply",
                  InterfaceMode::MODE_MODBUS,
                  kRead,
                  {{kRead, 900}},
                  Verdict::NoReply,
                  "",
                  -1,
                  -1},
        TrackCase{"WriteSingleCopyAloneIsTheReply",
                  InterfaceMode::MODE_MODBUS,
                  kWrite,
                  {{kWrite, 2500}},
                  Verdict::Valid,
                  kWrite,
                  2500,
                  2500},
        TrackCase{"WriteSingleEchoThenReply",
                  InterfaceMode::MODE_MODBUS,
                  kWrite,
                  {{kWrite, 900}, {kWrite, 2500}},
                  Verdict::Valid,
                  kWrite,
                  2500,
                  2500},
        TrackCase{"ModbusException",
                  InterfaceMode::MODE_MODBUS,
                  "05 03 00 07 00 01 34 4F",
                  {{"05 83 02 81 30", 2000}},
                  Verdict::Exception,
                  "05 83 02 81 30",
                  2000,
                  2000},
        TrackCase{"ModbusCutShort",
                  InterfaceMode::MODE_MODBUS,
                  kRead,
                  {{"05 03 06 00 05", 2000}},
                  Verdict::Truncated,
                  "05 03 06 00 05",
                  2000,
                  2000},
        TrackCase{"VarnoBehindItsEcho",
                  InterfaceMode::MODE_RS485,
                  kInfo485,
                  {{kInfo485, 800}, {kReply485, 6000}},
                  Verdict::Valid,
                  kReply485,
                  6000,
                  6000},
        TrackCase{
            "Silence", InterfaceMode::MODE_RS485, kInfo485, {}, Verdict::NoReply, "", -1, -1}));

// The answered read that most output tests start from, returned by value so that a test can change
// its own copy. sentAt is a point in time, the two round-trip members are durations from it. With
// a start of 1.000 s its time column is 250.000 ms.
Transaction ReadTransaction() {
    Transaction t;
    t.mode = InterfaceMode::MODE_MODBUS;
    t.request = Bytes(kRead);
    t.reply = Bytes(kReadReply);
    t.sentAt = microseconds(1'250'000);
    t.toFirstByte = microseconds(3000);
    t.toLastByte = microseconds(4200);
    t.verdict = Verdict::Valid;
    return t;
}

TEST(TransactionOutput, JsonHoldsEveryMember) {
    // A field's raw number is optional: the baud code 5 is written as a number, the model without
    // one as null.
    const std::vector<ReplyField> fields{{"baud", "9600", 5}, {"model", "5601", std::nullopt}};
    const std::string json =
        TransactionJson({"modbus", "05", "get-info"}, ReadTransaction(), fields);
    // No start time was passed, so there is no time_ms member, and without an earlier frame
    // interval_ms is null. A valid reply has no "exception" member either.
    EXPECT_EQ(json,
              R"({"mode": "modbus", "address": "05", "command": "get-info", )"
              R"("request": "05 03 00 01 00 03 55 8F", )"
              R"("reply": "05 03 06 00 05 56 01 00 01 5E 3D", "verdict": "valid", )"
              R"("verdict_text": "valid", "round_trip_ms": {"first": 3.000, "last": 4.200}, )"
              R"("interval_ms": null, "fields": [{"name": "baud", "text": "9600", "raw": 5}, )"
              R"({"name": "model", "text": "5601", "raw": null}]})");
}

TEST(TransactionOutput, JsonOfSilenceAndOfAnException) {
    Transaction silent;
    silent.request = Bytes(kInfo485);
    silent.verdict = Verdict::NoReply;
    // An address of nullopt becomes null, not an empty string.
    const std::string none = TransactionJson({"rs232", std::nullopt, "get-info"}, silent, {});
    EXPECT_NE(none.find(R"("address": null)"), std::string::npos) << none;
    EXPECT_NE(none.find(R"("reply": "", "verdict": "no_reply")"), std::string::npos) << none;
    // The closing brace in the search text also pins "fields" as the last member when no reading
    // is given.
    EXPECT_NE(none.find(R"("round_trip_ms": null, "interval_ms": null, "fields": []})"),
              std::string::npos)
        << none;
    // The word may appear neither as a verdict nor as a key.
    EXPECT_EQ(none.find("exception"), std::string::npos) << none;

    Transaction refused = ReadTransaction();
    refused.reply = Bytes("05 83 02 81 30");
    refused.verdict = Verdict::Exception;
    // Set by hand to match the reply's third byte, since TrackExchange does not run here.
    refused.exceptionCode = 2;
    const std::string json = TransactionJson({"modbus", "05", "custom"}, refused, {});
    EXPECT_NE(json.find(R"("verdict": "exception", )"), std::string::npos) << json;
    // The verdict text also contains the word exception; the key with its number tells the two
    // apart.
    EXPECT_NE(json.find(R"("exception": 2, )"), std::string::npos) << json;
}

TEST(TransactionOutput, CsvRowsQuoteOnlyWhereNeeded) {
    const Transaction t = ReadTransaction();
    EXPECT_STREQ(CsvHeader(), "time_ms,verdict,round_trip_ms,request,reply,fields,interval_ms");
    // Each tail begins at the comma after the reply and ends with the empty interval column, so no
    // fields at all gives ",,". A comma, a quote or a line break puts the cell in quotes, and
    // quotes inside it are doubled.
    const struct {
        std::vector<ReplyField> fields;
        const char* tail;
    } cases[] = {
        {{}, ",,"},
        {{{"baud", "9600", 5}, {"rate", "2", 2}}, ",baud=9600;rate=2,"},
        {{{"note", "a,b", std::nullopt}}, ",\"note=a,b\","},
        {{{"note", "say \"x\"", std::nullopt}}, ",\"note=say \"\"x\"\"\","},
        {{{"@note", "1", std::nullopt}}, ",\"'@note=1\","},  // never a formula
        {{{"note", "a\r\nb", std::nullopt}}, ",\"note=a\r\nb\","},
    };
    for (const auto& c : cases) {
        // The time column counts from the start passed in: 1.250 s less 1.000 s is 250.000 ms. The
        // round trip column holds the time to the last byte, 4.200, not the 3.000 to the first.
        EXPECT_EQ(TransactionCsv(t, c.fields, microseconds(1'000'000)),
                  std::string("250.000,valid,4.200,05 03 00 01 00 03 55 8F,"
                              "05 03 06 00 05 56 01 00 01 5E 3D") +
                      c.tail);
    }
    Transaction silent;
    silent.request = Bytes(kRead);
    silent.sentAt = microseconds(1'020'000);
    // The verdict was not set, so this also pins NoReply as a new Transaction's verdict. Columns
    // without a value stay empty and keep their commas, so the row still lines up with the header.
    EXPECT_EQ(TransactionCsv(silent, {}, microseconds(1'000'000)),
              "20.000,no_reply,,05 03 00 01 00 03 55 8F,,,");
}

// A stream's frame after its first: sent with the stream's request at 1.000 s, first byte
// 2.500 s later, 0.1 s after the frame before it.
Transaction LaterStreamFrame() {
    Transaction t;
    t.mode = InterfaceMode::MODE_RS232;
    t.request = Bytes("AA 55 02 F1 00 F3");
    t.reply = Bytes("AA 55 04 F3 00 10 01 07");
    t.sentAt = microseconds(1'000'000);
    // Counted from the stream's request and not from the previous frame, so it grows as the stream
    // runs; sincePrevious holds the gap between frames.
    t.toFirstByte = microseconds(2'500'000);
    t.toLastByte = microseconds(2'500'400);
    t.verdict = Verdict::Valid;
    t.fromStream = true;
    t.sincePrevious = microseconds(100'012);
    return t;
}

// Machines keep the round trip where it always was and find the interval under a key of its
// own; a reader sees the interval in the round trip's place.
TEST(TransactionOutput, AStreamFrameCarriesItsInterval) {
    const Transaction t = LaterStreamFrame();
    const std::string json =
        TransactionJson({"rs232", std::nullopt, "request-data"}, t, {}, microseconds(1'000'000));
    // A stream frame is stamped with its arrival: sent at 1.000 s plus 2.500 s, less the start of
    // 1.000 s, gives 2500.000. Its sending time would put every frame of the stream at 0.000.
    EXPECT_NE(json.find(R"("time_ms": 2500.000, )"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("round_trip_ms": {"first": 2500.000, "last": 2500.400}, )"
                        R"("interval_ms": 100.012, )"),
              std::string::npos)
        << json;
    EXPECT_EQ(TransactionCsv(t, {}, microseconds(1'000'000)),
              "2500.000,valid,2500.400,AA 55 02 F1 00 F3,AA 55 04 F3 00 10 01 07,,100.012");
    EXPECT_EQ(TransactionText(t, {}, microseconds(1'000'000)),
              "2500.000 ms  valid  interval 100.012 ms  reply AA 55 04 F3 00 10 01 07");
}

TEST(TransactionOutput, TextLineForAReader) {
    EXPECT_EQ(TransactionText(ReadTransaction(), {{"baud", "9600", 5}}, microseconds(1'000'000)),
              "250.000 ms  valid  rt 4.200 ms  reply 05 03 06 00 05 56 01 00 01 5E 3D  baud=9600");
    // The reader's line says "no reply" in words where JSON and CSV have the key no_reply, and it
    // leaves out the round trip and the reply altogether.
    Transaction silent;
    silent.sentAt = microseconds(1'000'000);
    EXPECT_EQ(TransactionText(silent, {}, microseconds(1'000'000)), "0.000 ms  no reply");
}

// A transaction with just a verdict and a round trip; a negative lastUs means none. The first byte
// comes at half the time, so a summary built on it would not match the expected numbers.
Transaction Judged(Verdict verdict, int lastUs) {
    Transaction t;
    t.verdict = verdict;
    if (lastUs >= 0) {
        t.toFirstByte = microseconds(lastUs / 2);
        t.toLastByte = microseconds(lastUs);
    }
    return t;
}

TEST(PollSummary, CountsVerdictsInTheirOrderAndRoundTrips) {
    // Verdicts are listed in a fixed order, not as they came: the mixed run begins with silence,
    // yet no_reply is last. Its round trips include the BadCrc reply: sorted 2000, 3001, 5000,
    // 9000, the middle two average 4000.5 µs, printed as 4.000 ms.
    const struct {
        const char* name;
        std::vector<Transaction> run;
        const char* summary;
    } cases[] = {
        {"nothing sent", {}, "0 commands\nround trip: no reply\n"},
        {"one",
         {Judged(Verdict::Valid, 3125)},
         "1 command: 1 valid\nround trip: min 3.125 ms, median 3.125 ms, max 3.125 ms\n"},
        {"odd count takes the middle",
         {Judged(Verdict::Valid, 9000), Judged(Verdict::Valid, 1000), Judged(Verdict::Valid, 4000)},
         "3 commands: 3 valid\nround trip: min 1.000 ms, median 4.000 ms, max 9.000 ms\n"},
        {"even count takes the mean of the middle two, silence has no round trip",
         {Judged(Verdict::NoReply, -1), Judged(Verdict::Valid, 2000), Judged(Verdict::BadCrc, 5000),
          Judged(Verdict::Valid, 3001), Judged(Verdict::NoReply, -1), Judged(Verdict::Valid, 9000)},
         "6 commands: 3 valid, 1 bad_crc, 2 no_reply\n"
         "round trip: min 2.000 ms, median 4.000 ms, max 9.000 ms\n"},
        {"only silence",
         {Judged(Verdict::NoReply, -1), Judged(Verdict::NoReply, -1)},
         "2 commands: 2 no_reply\nround trip: no reply\n"},
    };
    for (const auto& c : cases) {
        // A new tally for each case, because Add accumulates.
        PollTally tally;
        for (const Transaction& t : c.run)
            tally.Add(t);
        EXPECT_EQ(PollSummary(tally), c.summary) << c.name;
    }
    PollTally mixed;
    for (const Verdict v : {Verdict::NoReply, Verdict::Valid, Verdict::Exception, Verdict::Valid})
        mixed.Add(Judged(v, -1));
    EXPECT_EQ(mixed.Total(), 4);
    // The exception counts towards the total but not as valid.
    EXPECT_EQ(mixed.Valid(), 2);
    EXPECT_EQ(PollTally().Valid(), 0);
}

TEST(TransactionOutput, PollJsonStartsWithTheTime) {
    const std::string json = TransactionJson({"modbus", "05", "get-info"}, ReadTransaction(), {},
                                             microseconds(1'000'000));
    // rfind from position 0 can match only at the very start, so this tests a prefix: time_ms
    // stands before every other member.
    EXPECT_EQ(json.rfind(R"({"time_ms": 250.000, "mode": "modbus", )", 0), 0u) << json;
}

}  // namespace
}  // namespace vantori::cli
