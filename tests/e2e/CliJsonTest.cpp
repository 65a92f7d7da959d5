// vantori-cli send --json and poll against vantori-sim over a real pseudo-terminal, the output
// read back as a script would read it.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OutputText.h"
#include "support/Process.h"

namespace vantori::test {
namespace {

// Checks the JSON that vantori-cli prints for a sending, using simulated meters on
// pseudo-terminals. It first tests the Member helper itself, since the later checks read the
// output through it. A fixture then keeps one simulator per test, started before the body and
// stopped after it, and its Send helper runs the cli on that simulator's port. Tests that need a
// faulty line start a second simulator of their own, and the last test covers command lines that
// are refused.
TEST(JsonMember, ReadsTheTopLevelOnly) {
    // The key "a" also occurs escaped inside a string and again in a nested object, so a plain
    // text search would be misled; only the outermost "a" counts.
    const std::string json =
        R"({"a": "x, \"a\": 1", "n": {"a": 3}, "a2": [1, 2], "b": null, "c": 4.5})";
    EXPECT_EQ(Member(json, "a"), R"("x, \"a\": 1")");
    EXPECT_EQ(Member(json, "n"), R"({"a": 3})");
    EXPECT_EQ(Member(json, "a2"), "[1, 2]");
    EXPECT_EQ(Member(json, "b"), "null");
    EXPECT_EQ(Member(json, "c"), "4.5");
    // A missing member reads as an empty string, whereas a present but empty one reads as two
    // quotes. The exception check further down depends on that difference.
    EXPECT_EQ(Member(json, "d"), "");
}

class JsonAgainstSim : public testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the path
    // without checking it again.
    void SetUp() override { ASSERT_FALSE(sim.Path().empty()) << sim.ErrText(); }
    // Exit code 0 after SIGTERM shows that the simulator was still running and ended in order, not
    // that it had failed during the test.
    void TearDown() override { EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText(); }

    RunResult Send(std::vector<std::string> args) {
        // The caller's arguments stay together at the end, where the command and its values
        // belong. The short timeout keeps the case without a reply quick.
        args.insert(args.begin(), {"send", "--json", "--port", sim.Path(), "--timeout", "300"});
        return Cli(args);
    }

    // With auto one meter can serve the modbus, rs485 and rs232 rows alike. The rows depend on
    // address 5 and value 1234.
    SimProcess sim{{"--protocol", "auto", "--address", "5", "--value", "1234"}};
};

TEST_F(JsonAgainstSim, OneObjectPerSending) {
    const struct {
        const char* name;
        // Must begin with --mode and its value, because the loop takes the expected mode from the
        // second element.
        std::vector<std::string> args;
        int exitCode;
        const char* address;
        const char* command;
        const char* request;
        const char* verdict;
        const char* verdictText;
        const char* exception;  // "" when the member must be absent
        bool replied;
        const char* field;  // a member of "fields" that must be there; "" for an empty list
    } cases[] = {
        {"measurement",
         {"--mode", "modbus", "--address", "05", "scan-data"},
         0,
         "\"05\"",
         "\"scan-data\"",
         "\"05 03 00 00 00 01 85 8E\"",
         "\"valid\"",
         "\"valid\"",
         "",
         true,
         R"({"name": "measurement", "text": "1234", "raw": 1234})"},
        {"exception",
         {"--mode", "modbus", "custom", "05 03 00 07 00 01"},
         1,
         "\"05\"",
         "\"custom\"",
         "\"05 03 00 07 00 01 34 4F\"",
         "\"exception\"",
         "\"exception 02 illegal data address\"",
         "2",
         true,
         "\"exception\""},
        {"other address",
         {"--mode", "modbus", "--address", "06", "get-info"},
         1,
         "\"06\"",
         "\"get-info\"",
         "\"06 03 00 01 00 03 55 BC\"",
         "\"no_reply\"",
         "\"no reply\"",
         "",
         false,
         ""},
        {"varno",
         {"--mode", "rs485", "--address", "5", "get-info"},
         0,
         "\"05\"",
         "\"get-info\"",
         "\"AA 55 04 F4 05 80 01 7D\"",
         "\"valid\"",
         "\"valid\"",
         "",
         true,
         R"({"name": "address", "text": "5", "raw": 5})"},
        {"no address in rs232",
         {"--mode", "rs232", "get-info"},
         0,
         "null",
         "\"get-info\"",
         "\"AA 55 02 F4 00 F6\"",
         "\"valid\"",
         "\"valid\"",
         "",
         true,
         "\"length\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = Send(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        const auto lines = Lines(r.out);
        // This has to be fatal: the next line takes the first element, which does not exist when
        // nothing was printed.
        ASSERT_EQ(lines.size(), 1u) << r.out;
        const std::string& json = lines[0];
        ASSERT_EQ(json.front(), '{');
        ASSERT_EQ(json.back(), '}');
        EXPECT_EQ(Member(json, "mode"), "\"" + c.args[1] + "\"");
        EXPECT_EQ(Member(json, "address"), c.address);
        EXPECT_EQ(Member(json, "command"), c.command);
        EXPECT_EQ(Member(json, "request"), c.request);
        EXPECT_EQ(Member(json, "verdict"), c.verdict);
        EXPECT_EQ(Member(json, "verdict_text"), c.verdictText);
        EXPECT_EQ(Member(json, "exception"), c.exception);
        const std::string trip = Member(json, "round_trip_ms");
        EXPECT_EQ(Member(json, "interval_ms"), "null");  // a reply, not a stream's later frame
        const std::string fields = Member(json, "fields");
        if (c.replied) {
            EXPECT_NE(Member(json, "reply"), "\"\"");
            // std::stod throws on text without a number, so the test stops here if the trip is
            // null and has no times to read.
            ASSERT_EQ(trip.front(), '{') << json;
            const double first = std::stod(Member(trip, "first"));
            const double last = std::stod(Member(trip, "last"));
            EXPECT_GT(first, 0.0);
            EXPECT_LE(first, last);
            EXPECT_NE(fields.find(c.field), std::string::npos) << json;
        } else {
            EXPECT_EQ(Member(json, "reply"), "\"\"");
            EXPECT_EQ(trip, "null");
            EXPECT_EQ(fields, "[]");
        }
    }
}

TEST_F(JsonAgainstSim, AnEchoingAdapterIsSeenThrough) {
    SimProcess echo{{"--address", "5", "--echo", "--value", "-42"}};
    ASSERT_FALSE(echo.Path().empty());
    // Send is tied to the fixture's own simulator, so the command line for this second one is
    // written out in full.
    const RunResult r = Cli({"send", "--json", "--port", echo.Path(), "--mode", "modbus",
                             "--address", "05", "scan-data"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Member(r.out, "verdict"), "\"valid\"") << r.out;
    EXPECT_EQ(Member(r.out, "reply").substr(0, 6), "\"05 03") << r.out;
    // The request carries no measured value, so -42 can only have been read from the meter's reply
    // and not from the echo before it.
    EXPECT_NE(r.out.find(R"("text": "-42", "raw": -42)"), std::string::npos) << r.out;
    EXPECT_EQ(echo.Stop(SIGTERM), 0);
}

TEST_F(JsonAgainstSim, ADroppedReplyIsRetriedAndOnlyTheLastAttemptPrinted) {
    // Every reply lost: each of the three sendings times out, and one object says so.
    SimProcess lossy{{"--address", "5", "--drop-rate", "1"}};
    ASSERT_FALSE(lossy.Path().empty());
    // Two retries follow the first sending, so three waits of 100 ms pass before the verdict.
    const RunResult r = Cli({"send", "--json", "--retries", "2", "--timeout", "100", "--port",
                             lossy.Path(), "--mode", "modbus", "--address", "05", "get-info"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Lines(r.out).size(), 1u) << r.out;
    EXPECT_EQ(Member(r.out, "verdict"), "\"no_reply\"") << r.out;
    EXPECT_EQ(lossy.Stop(SIGTERM), 0);
}

TEST(JsonUsage, RefusedWhereNoTransactionIsPrinted) {
    // The vector type is written out for each element because the loop has to deduce it from the
    // braces, which bare nested braces would not allow.
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"frame", "--json", "--mode", "rs232", "get-info"},
             std::vector<std::string>{"scan", "--json", "--port", "/dev/null", "--mode", "rs485"},
             std::vector<std::string>{"send", "--csv", "--port", "/dev/null", "--mode", "rs232",
                                      "get-info"},
         }) {
        const RunResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("Try 'vantori-cli --help'."), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace vantori::test
