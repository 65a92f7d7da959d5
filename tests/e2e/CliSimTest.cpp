// vantori-cli send against vantori-sim over a real pseudo-terminal.
#include <signal.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "OutputText.h"
#include "protocol/ReplyRecognizer.h"
#include "support/Process.h"

namespace vantori::test {
namespace {

// Each test starts the simulator as a process of its own, hands its pseudo-terminal path to a cli
// run as --port, and judges that run by exit code and printed lines. Send puts the shared options,
// with a 400 ms timeout, ahead of a case's arguments. Plain exchanges share the fixture's
// simulator, while the fault and retry tables start one per case with extra switches. Where the
// traffic itself matters, the simulator is stopped first and its --verbose log on stderr is then
// read. A clean stop, exit 0 on SIGTERM or SIGINT, is part of what is checked.
RunResult Send(const SimProcess& sim, std::vector<std::string> args) {
    args.insert(args.begin(), {"send", "--port", sim.Path(), "--timeout", "400"});
    return Cli(args);
}

// GoogleTest builds a new fixture for each TEST_F, so a rate, point or address changed by one test
// is gone in the next. A failed assertion in SetUp skips the test body, but TearDown still runs.
class CliAgainstSim : public testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(sim.Path().empty()) << sim.ErrText(); }
    void TearDown() override { EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText(); }

    // With --protocol auto, one simulator answers RS232, RS485 and Modbus requests in turn, which
    // the tests that mix modes depend on.
    SimProcess sim{{"--protocol", "auto", "--address", "5"}};
};

TEST_F(CliAgainstSim, GetInfoIsAnsweredValidlyInEachProtocol) {
    const struct {
        InterfaceMode mode;
        std::vector<std::string> args;
        const char* verdict;
    } cases[] = {
        {InterfaceMode::MODE_RS232, {"--mode", "rs232", "get-info"}, "valid"},
        {InterfaceMode::MODE_RS485, {"--mode", "rs485", "--address", "5", "get-info"}, "valid"},
        {InterfaceMode::MODE_MODBUS, {"--mode", "modbus", "--address", "05", "get-info"}, "valid"},
    };
    for (const auto& c : cases) {
        const RunResult r = Send(sim, c.args);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        // The newlines on both sides make the verdict a whole line, so a longer line that merely
        // contains "valid" does not pass.
        EXPECT_NE(r.out.find(std::string("\n") + c.verdict + "\n"), std::string::npos) << r.out;
        // The reply also passes the window's own recognizer.
        const auto reply = BytesOnLine(r.out, "reply");
        // A new recognizer for each case keeps bytes or an expected address from one protocol out
        // of the next.
        ReplyRecognizer recognizer;
        if (c.mode == InterfaceMode::MODE_MODBUS) {
            // The Modbus reply is judged as a scan probe's: BeginProbe comes first, then the
            // bytes, and CheckScanReply must give the answering address, 5.
            recognizer.BeginProbe(InterfaceMode::MODE_MODBUS);
            recognizer.Feed(reply, InterfaceMode::MODE_MODBUS);
            EXPECT_EQ(recognizer.CheckScanReply(), 5);
        } else {
            if (c.mode == InterfaceMode::MODE_RS485)
                recognizer.SetExpectedAddress(5);
            EXPECT_EQ(recognizer.Feed(reply, c.mode).valid, 1u) << r.out;
        }
    }
}

// The third request goes to Modbus address 00, the broadcast address, and a meter at 5 must leave
// that unanswered too. Silence is exit 1, the same code as a bad reply, so the empty reply line
// and the words "no reply" are checked as well.
TEST_F(CliAgainstSim, AnotherAddressStaysSilent) {
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"--mode", "rs485", "--address", "6", "get-info"},
             std::vector<std::string>{"--mode", "modbus", "--address", "06", "get-info"},
             std::vector<std::string>{"--mode", "modbus", "custom", "00 03 00 01 00 03"},
         }) {
        const RunResult r = Send(sim, args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(BytesOnLine(r.out, "reply").size(), 0u) << r.out;
        EXPECT_NE(r.out.find("no reply\n"), std::string::npos) << r.out;
    }
}

// The requests are given without their CRC. Function 05 is refused outright; function 04 is known
// but register 0004 is not readable through it; register 0007 lies past the last one; and 9 is no
// valid code for the rate in register 0003. An exception is a well-formed answer, yet the cli
// still exits 1.
TEST_F(CliAgainstSim, ModbusExceptionsAreNamed) {
    const struct {
        const char* request;
        const char* verdict;
    } cases[] = {
        {"05 05 00 00 FF 00", "exception 01 illegal function"},
        {"05 04 00 04 00 01", "exception 02 illegal data address"},
        {"05 03 00 07 00 01", "exception 02 illegal data address"},
        {"05 06 00 03 00 09", "exception 03 illegal data value"},
    };
    for (const auto& c : cases) {
        const RunResult r = Send(sim, {"--mode", "modbus", "custom", c.request});
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find(std::string(c.verdict) + "\n"), std::string::npos) << r.out;
    }
}

TEST_F(CliAgainstSim, SettingsSentInOneProtocolShowInAnother) {
    ASSERT_EQ(Send(sim, {"--mode", "modbus", "--address", "05", "set-rate", "3"}).exitCode, 0);
    ASSERT_EQ(Send(sim, {"--mode", "rs485", "--address", "5", "set-point", "4"}).exitCode, 0);
    ASSERT_EQ(Send(sim, {"--mode", "rs232", "set-range", "I.2000A"}).exitCode, 0);
    // Information reply: AA 55 L F3 address F4 model(2) range point rate baud sum(2).
    const auto info = BytesOnLine(Send(sim, {"--mode", "rs232", "get-info"}).out, "reply");
    // The length byte is 0A and counts itself up to the baud byte, so the frame is 2 + 10 + 2 = 14
    // bytes. Checking the size first keeps the indexes below in bounds: range at 8, point at 9,
    // rate at 10.
    ASSERT_EQ(info.size(), 14u);
    EXPECT_EQ(info[8], 0xED);
    EXPECT_EQ(info[9], 4);
    EXPECT_EQ(info[10], 3);
}

TEST_F(CliAgainstSim, ChangeAddressMovesTheMeter) {
    const RunResult moved =
        Send(sim, {"--mode", "modbus", "--address", "05", "change-address", "07"});
    EXPECT_EQ(moved.exitCode, 0) << moved.out;
    // The old address must fall silent at once, not answer beside the new one. The RS485 request
    // to 7 then shows that both protocols share a single address.
    EXPECT_EQ(Send(sim, {"--mode", "modbus", "--address", "05", "get-info"}).exitCode, 1);
    EXPECT_EQ(Send(sim, {"--mode", "modbus", "--address", "07", "get-info"}).exitCode, 0);
    EXPECT_EQ(Send(sim, {"--mode", "rs485", "--address", "7", "get-info"}).exitCode, 0);
}

TEST_F(CliAgainstSim, ARefusedCommandSendsNothing) {
    // A second simulator is needed because the fixture's runs without --verbose and so gives no
    // log to compare.
    SimProcess verbose{{"--address", "5", "--verbose"}};
    ASSERT_FALSE(verbose.Path().empty());
    // RS485 without --address is a usage error, exit 2. RS232 needs no address, so the next
    // command differs only in its mode and goes through.
    const RunResult r = Cli({"send", "--port", verbose.Path(), "--mode", "rs485", "get-info"});
    EXPECT_EQ(r.exitCode, 2);
    const RunResult ok = Cli({"send", "--port", verbose.Path(), "--mode", "rs232", "get-info"});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(verbose.Stop(SIGTERM), 0);
    // Only the good command reached the meter; the log shows it and its reply, in hex.
    const std::string expected = "rx AA 55 02 F4 00 F6 \ntx AA 55 0A F3 05 F4 ";
    // The comparison is anchored at the start of the log, so any byte from the refused command
    // would shift it and fail. It ends at F4 because the model and settings that follow don't
    // matter here.
    EXPECT_EQ(verbose.ErrText().substr(0, expected.size()), expected);
}

struct FaultCase {
    const char* name;
    std::vector<std::string> simArgs;
    int expectedExit;  // of every cli run against it
};

// GoogleTest finds this overload by argument type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FaultSwitch : public testing::TestWithParam<FaultCase> {};

// Whatever the fault, neither side hangs or dies: the cli ends with its verdict, the
// simulator keeps serving and stops cleanly.
TEST_P(FaultSwitch, LeavesBothSidesRunning) {
    std::vector<std::string> args{"--address", "5", "--seed", "3"};
    args.insert(args.end(), GetParam().simArgs.begin(), GetParam().simArgs.end());
    SimProcess faulty(args);
    ASSERT_FALSE(faulty.Path().empty()) << faulty.ErrText();
    // All four commands run against the same simulator, so a fault that upsets it during one
    // command shows up in the next. The last one is a write, the others are reads.
    for (const std::vector<std::string>& command : {
             std::vector<std::string>{"--mode", "rs232", "get-info"},
             std::vector<std::string>{"--mode", "rs485", "--address", "5", "scan-data"},
             std::vector<std::string>{"--mode", "modbus", "--address", "05", "get-info"},
             std::vector<std::string>{"--mode", "modbus", "--address", "05", "set-point", "3"},
         }) {
        const RunResult r = Send(faulty, command);
        // A negative expectedExit means the outcome depends on chance: the reply may be good (0)
        // or not (1), but a usage error or a lost port would still fail.
        if (GetParam().expectedExit >= 0) {
            EXPECT_EQ(r.exitCode, GetParam().expectedExit) << command.back() << "\n" << r.out;
        } else {
            EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.out;
        }
        EXPECT_TRUE(faulty.Alive());
    }
    EXPECT_EQ(faulty.Stop(SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FaultSwitch,
                         testing::Values(FaultCase{"Echo", {"--echo"}, 0},
                                         FaultCase{"Trickle", {"--trickle"}, 0},
                                         FaultCase{"DropAll", {"--drop-rate", "1"}, 1},
                                         FaultCase{"CorruptAll", {"--corrupt-rate", "1"}, 1},
                                         FaultCase{"SomeOfEach",
                                                   {"--drop-rate", "0.3", "--corrupt-rate", "0.3",
                                                    "--echo", "--trickle"},
                                                   -1},
                                         FaultCase{"SlowLine", {"--baud", "2400"}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines of `text` that start with `word` and a space ("rx", "sent").
int LinesStartingWith(const std::string& text, const std::string& word) {
    std::istringstream in(text);
    // rfind from position 0 can match only at the very start of the line, and each match adds 1.
    // The space after the word stops a longer word with the same beginning from counting.
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.rfind(word + " ", 0) == 0;
    return n;
}

struct RetryCase {
    const char* name;
    std::vector<std::string> simArgs;  // besides --address 5 --verbose
    std::vector<std::string> cliArgs;  // after send --port DEV --timeout 300
    int expectedExit;
    int requests;         // how many times the frame reached the meter
    const char* verdict;  // the last line of output
};

void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << c.name;
}

// The request count is checked at both ends, the meter's "rx" lines and the cli's "sent" lines, so
// a retry must really cross the line as well as be reported.
class CliRetries : public testing::TestWithParam<RetryCase> {};

// Seed 7 at a drop rate of one half loses the meter's first two replies and lets the third
// through, so exactly two retries make the difference.
TEST_P(CliRetries, SendAgainOnlyAfterSilence) {
    const RetryCase& c = GetParam();
    std::vector<std::string> simArgs{"--address", "5", "--verbose"};
    simArgs.insert(simArgs.end(), c.simArgs.begin(), c.simArgs.end());
    SimProcess sim(simArgs);
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    std::vector<std::string> args{"send", "--port", sim.Path(), "--timeout", "300"};
    args.insert(args.end(), c.cliArgs.begin(), c.cliArgs.end());
    const RunResult r = Cli(args);
    // The simulator is stopped before its log is counted, so no further "rx" line can appear
    // afterwards.
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
    EXPECT_EQ(r.exitCode, c.expectedExit) << r.out << r.err;
    EXPECT_EQ(LastLine(r.out), c.verdict) << r.out;
    EXPECT_EQ(LinesStartingWith(sim.ErrText(), "rx"), c.requests) << sim.ErrText();
    EXPECT_EQ(LinesStartingWith(r.out, "sent"), c.requests) << r.out;
}

// The fixed seed makes the losses repeatable. A change to the seed, the rate or how the simulator
// draws its random numbers shifts the counts in the table.
const std::vector<std::string> kDropHalf{"--drop-rate", "0.5", "--seed", "7"};
const std::vector<std::string> kRs232Info{"--mode", "rs232", "get-info"};
std::vector<std::string> WithRetries(const char* n, std::vector<std::string> command) {
    command.insert(command.begin(), {"--retries", n});
    return command;
}

// Retries come on top of the first send: "1" gives 1 + 1 = 2 requests and both replies are lost,
// while "2" gives 3 and the last gets through. With "10" there are still 3, since a valid reply
// ends the sending.
INSTANTIATE_TEST_SUITE_P(
    Table, CliRetries,
    testing::Values(
        RetryCase{"None", kDropHalf, kRs232Info, 1, 1, "no reply"},
        RetryCase{"OneIsTooFew", kDropHalf, WithRetries("1", kRs232Info), 1, 2, "no reply"},
        RetryCase{"TwoGetThrough", kDropHalf, WithRetries("2", kRs232Info), 0, 3, "valid"},
        RetryCase{"UnusedOnesAreNotSent", kDropHalf, WithRetries("10", kRs232Info), 0, 3, "valid"},
        RetryCase{"ModbusToo", kDropHalf,
                  WithRetries("2", {"--mode", "modbus", "--address", "05", "get-info"}), 0, 3,
                  "valid"},
        // A damaged reply is an answer: the meter heard us, and would answer the same again.
        RetryCase{"NotAfterABadReply",
                  {"--corrupt-rate", "1", "--seed", "1"},
                  WithRetries("3", {"--mode", "modbus", "--address", "05", "get-info"}),
                  1,
                  1,
                  "bad CRC"},
        RetryCase{"NotAfterAnException",
                  {},
                  WithRetries("3", {"--mode", "modbus", "custom", "05 03 00 07 00 01"}),
                  1,
                  1,
                  "exception 02 illegal data address"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sim, SignalsEndItCleanlyAndTakeTheLinkAway) {
    // The process id keeps test runs going on at the same time from fighting over one link name.
    const std::string link = testing::TempDir() + "vantori-sim-link-" + std::to_string(getpid());
    for (int signal : {SIGTERM, SIGINT}) {
        SimProcess sim{{"--link", link}};
        ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
        // readlink writes no terminating zero. The zeroed array and the size less one leave a zero
        // at the end, so target can be compared as a string.
        char target[256] = {};
        ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(sim.Path(), target);
        // The link is a port name like any other.
        EXPECT_EQ(Cli({"send", "--port", link, "--mode", "rs232", "get-info"}).exitCode, 0);
        EXPECT_EQ(sim.Stop(signal), 0);
        // readlink looks at the link itself, not at what it points to, so a leftover link to a
        // closed terminal would still be read and fail here.
        EXPECT_LT(readlink(link.c_str(), target, sizeof target - 1), 0);
    }
}

TEST(Sim, BadArgumentsExitTwoWithTheirMessage) {
    const RunResult r = test::Run(VANTORI_SIM_PATH, {"--address", "0"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // Only the first line is compared, so text printed after the message does not matter.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "vantori-sim: --address: expected decimal addresses from 1 to 247 (5, 1-32, "
              "1,3,7), not '0'");
}

}  // namespace
}  // namespace vantori::test
