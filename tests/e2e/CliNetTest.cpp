// vantori-cli against vantori-sim behind a real ser2net on loopback, in raw TCP and in Telnet
// with the COM port control option: every command of one mode, the scan, the poll, and the
// line speed reaching the meter's pseudo-terminal.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/Process.h"
#include "support/PtySpeed.h"
#include "support/Ser2Net.h"
#include "support/SilentPort.h"

namespace vantori::test {
namespace {

// The parameter picks the way in: true takes the server's Telnet name, false its raw TCP name.
// Each test gets a fresh meter and server, so an address or baud rate changed in one does not
// reach the next.
class CliThroughSer2Net : public testing::TestWithParam<bool> {
  protected:
    // The meter comes first because the server is built on its pseudo-terminal's path. A server
    // that reports an error skips the test, but TearDown still runs and checks the meter's exit.
    void SetUp() override {
        ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
        server = std::make_unique<Ser2Net>(sim.Path());
        if (!server->Error().empty())
            GTEST_SKIP() << server->Error();
    }
    // The server goes before the meter, so that nothing still uses the pseudo-terminal when the
    // meter is told to end.
    void TearDown() override {
        server.reset();
        EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText();
    }
    std::string Name() const { return GetParam() ? server->TelnetName() : server->RawName(); }
    // The shared options go in front, so the mode, the address and the command with its operands
    // stay last, in the caller's order.
    RunResult Send(std::vector<std::string> args) {
        args.insert(args.begin(), {"send", "--port", Name(), "--timeout", "1000"});
        return Cli(args);
    }

    // With the protocol on auto, this one meter serves the modbus, rs485 and rs232 tests alike.
    SimProcess sim{{"--protocol", "auto", "--address", "5"}};
    std::unique_ptr<Ser2Net> server;
};

TEST_P(CliThroughSer2Net, EveryModbusCommandIsAnswered) {
    // In a read reply the third byte counts the data bytes: 05 03 06 is address 5, function 3 and
    // three registers of two bytes, 05 03 02 a single register. The order matters: change-address
    // stands last, as every command is sent to 05.
    const struct {
        std::vector<std::string> command;
        const char* reply;  // the start of the meter's reply, written out from the frames
    } cases[] = {
        {{"get-info"}, "reply 05 03 06 "},
        {{"scan-data"}, "reply 05 03 02 "},
        {{"set-range", "I.2000A"}, "reply 05 06 "},
        {{"show-value", "-123"}, "reply 05 06 "},  // a short value: one register
        {{"set-rate", "3"}, "reply 05 06 "},
        {{"set-point", "4"}, "reply 05 06 "},
        {{"set-baud", "19200"}, "reply 05 06 "},
        {{"custom", "05 03 00 01 00 03"}, "reply 05 03 06 "},
        {{"change-address", "07"}, "reply 05 "},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--mode", "modbus", "--address", "05"};
        args.insert(args.end(), c.command.begin(), c.command.end());
        const RunResult r = Send(args);
        EXPECT_EQ(r.exitCode, 0) << c.command[0] << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find(c.reply), std::string::npos) << c.command[0] << "\n" << r.out;
        // The line breaks on both sides keep a word that merely ends in "valid" from matching.
        EXPECT_NE(r.out.find("\nvalid\n"), std::string::npos) << r.out;
    }
    // The settings took: the meter now answers at 07 with what was set.
    const RunResult info = Send({"--mode", "modbus", "--address", "07", "get-info"});
    EXPECT_EQ(info.exitCode, 0) << info.out << info.err;
}

TEST_P(CliThroughSer2Net, ScanFindsTheMeter) {
    const RunResult r =
        Cli({"scan", "--port", Name(), "--mode", "rs485"}, std::chrono::seconds(60));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("5"), std::string::npos) << r.out;
}

TEST_P(CliThroughSer2Net, PollRunsAndTheSpeedReachesTheMeter) {
    std::atomic<bool> done{false};
    RunResult r;
    std::thread poll([&] {
        // Thirty commands 50 ms apart hold the line for about 1.5 s, long enough for many looks at
        // 20 ms each.
        r = Cli({"poll", "--port", Name(), "--baud", "115200", "--interval", "50", "--count", "30",
                 "--mode", "rs232", "get-info"});
        done = true;
    });
    // While the cli holds the line, the meter's side reads the speed it runs at.
    PtySpeed seen;
    // Over raw TCP 115200 should never show, so the loop runs until the poll is done and keeps the
    // last speed read.
    while (!done && seen.Ok() && !(seen == B115200)) {
        seen = ReadPtySpeed(sim.Path());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Only after the join may r be read, since the thread writes it.
    poll.join();
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("30 commands: 30 valid"), std::string::npos) << r.err;
    ASSERT_TRUE(seen.Ok()) << seen.error;
    // Raw TCP leaves the line as the server set it; Telnet sets what --baud says.
    if (GetParam())
        EXPECT_EQ(seen.speed, speed_t(B115200));
    else
        EXPECT_NE(seen.speed, speed_t(B115200));
}

INSTANTIATE_TEST_SUITE_P(Modes, CliThroughSer2Net, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Rfc2217" : "RawTcp"; });

TEST(CliNetPort, ASilentServerTimesOut) {
    SilentPort silent;
    const std::string port = "rfc2217://127.0.0.1:" + std::to_string(silent.Port());
    const RunResult r = Cli({"send", "--port", port, "--mode", "rs232", "get-info"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("--port: " + port + ": timed out"), std::string::npos) << r.err;
}

// Exit code 2 is for a name refused as written, 3 for a well-formed one that cannot be reached;
// message is any part of stderr.
struct BadPortCase {
    const char* name;
    std::string port;
    int exitCode;
    const char* message;
};

// GoogleTest finds this by argument type and shows the case's name instead of its raw bytes.
void PrintTo(const BadPortCase& c, std::ostream* os) {
    *os << c.name;
}

class CliBadNetPort : public testing::TestWithParam<BadPortCase> {};

TEST_P(CliBadNetPort, SaysWhy) {
    const BadPortCase& c = GetParam();
    const RunResult r = Cli({"send", "--port", c.port, "--mode", "rs232", "get-info"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

// The free port is picked when the tests are registered, and Refused needs it still unused when it
// connects. Names under .invalid are reserved and never resolve.
INSTANTIATE_TEST_SUITE_P(
    Table, CliBadNetPort,
    testing::Values(BadPortCase{"NoPort", "tcp://127.0.0.1", 2, "--port tcp://127.0.0.1: no port"},
                    BadPortCase{"PortZero", "rfc2217://127.0.0.1:0", 2, "from 1 to 65535"},
                    BadPortCase{"EmptyHost", "tcp://:4000", 2, "no host"},
                    BadPortCase{"Refused", "tcp://127.0.0.1:" + std::to_string(Ser2Net::FreePort()),
                                3, "connection refused"},
                    BadPortCase{"UnknownHost", "rfc2217://vantori-test.invalid:4000", 3,
                                "unknown host vantori-test.invalid"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantori::test
