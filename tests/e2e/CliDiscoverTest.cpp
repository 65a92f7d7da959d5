// vantori-cli discover against vantori-sim set to a speed and address the test picks at random:
// the simulated meter hears only a line set to its own speed, as a real one does.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "OutputText.h"
#include "protocol/LineSettings.h"
#include "support/Process.h"

namespace vantori::test {
namespace {

// Runs vantori-cli against a simulated meter on a pseudo-terminal and checks its exit code, stdout
// and stderr. The first test establishes that the simulator gives a valid answer only at its own
// speed, which the searches rely on: a find then proves that this speed was tried. The tests that
// search start a simulator, make sure it has a path, pass that path to discover, and read the
// finds from stdout and the probe count from stderr. Exit codes separate the outcomes: 0 for a
// find, 1 for none, 2 for refused arguments, 3 for a lost port.
std::string Text(int number) {
    return std::to_string(number);
}

// A meter that answers at 19200 only: at 9600 it hears garbage and, with --garbage, answers it.
TEST(SimAtItsOwnSpeed, AnswersOnlyALineSetToIt) {
    const struct {
        const char* name;
        std::vector<std::string> simArgs;
        const char* baud;
        int exitCode;
        const char* outHas;
    } cases[] = {
        {"own speed", {}, "19200", 0, "valid"},
        {"other speed: silence", {}, "9600", 1, "no reply"},
        {"other speed: garbage", {"--garbage"}, "9600", 1, "reply FF 00 F8 80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The meter stays at address 5 and 19200 in every case; only the speed of the sending line
        // and the extra simulator arguments vary, so a different outcome can come from nothing
        // else.
        std::vector<std::string> simArgs{"--protocol", "modbus", "--address",    "5",
                                         "--baud",     "19200",  "--match-speed"};
        simArgs.insert(simArgs.end(), c.simArgs.begin(), c.simArgs.end());
        SimProcess sim(simArgs);
        // Without a path there is no line to send on, so the test ends here instead of passing an
        // empty port to the cli.
        ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
        const RunResult r = Cli({"send", "--port", sim.Path(), "--baud", c.baud, "--timeout", "300",
                                 "--mode", "modbus", "--address", "05", "get-info"});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
    }
}

TEST(Discover, FindsAMeterAtASpeedAndAddressItWasNotTold) {
    std::random_device seed;
    std::mt19937 pick(seed());
    const int baud = kLineSpeeds[pick() % kLineSpeeds.size()];
    // The remainder is taken while the draw is still unsigned; converted to int first, a large
    // draw could turn negative and give an address below 2. A draw of 40 gives 40 % 19 = 2, so
    // address 4, printed as 04.
    const int address = 2 + int(pick() % 19);  // 2..20: not a likely address
    char expected[64];
    std::snprintf(expected, sizeof expected, "modbus %02X %d none\n", address, baud);
    // The seed differs from run to run, so a failure can be repeated only if its message names the
    // speed and address that were drawn.
    SCOPED_TRACE(std::string("the meter: ") + expected);
    SimProcess sim({"--protocol", "modbus", "--address", Text(address), "--baud", Text(baud),
                    "--match-speed"});
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    // A pseudo-terminal carries no parity: the meter answers at none and at even alike, and
    // none comes first.
    const RunResult r = Cli({"discover", "--port", sim.Path(), "--modes", "modbus", "--parities",
                             "none,even", "--modbus-addresses", "01-14", "--turnaround", "10"},
                            std::chrono::seconds(60));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Comparing the whole output also shows that the search stopped at the first find: the same
    // meter would have answered at even parity too and added a second line.
    EXPECT_EQ(r.out, expected) << r.err;
    // The worst case is the product of the choices: 01-14 is 20 addresses in hexadecimal, times 2
    // parities, times the 10 line speeds, which makes 400. A speed added to the list changes this
    // number. Searching with rfind from position 0 makes it a test of the beginning only.
    EXPECT_EQ(r.err.rfind("worst case: 400 probes, ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("; 1 meter found\n"), std::string::npos) << r.err;
}

TEST(Discover, NothingThereSaysSoAndExitsOne) {
    // Address 30 lies outside the searched 01-05, so the meter is present and at a searched speed
    // but is never addressed.
    SimProcess sim({"--protocol", "modbus", "--address", "30", "--baud", "9600", "--match-speed"});
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    const RunResult r =
        Cli({"discover", "--port", sim.Path(), "--modes", "modbus", "--bauds", "9600,19200",
             "--parities", "none", "--modbus-addresses", "01-05", "--turnaround", "5", "--json"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "");
    // Two speeds, one parity and five addresses make the 10 probes. The leading newline requires
    // the summary to start a line of its own.
    EXPECT_NE(r.err.find("\n10 probes; no meter found\n"), std::string::npos) << r.err;
}

// 18-1F is hexadecimal, as the find and the window's address box write MODBUS-RTU addresses:
// eight addresses, the meter's 26 (1A) among them.
TEST(Discover, ModbusAddressesAreHexadecimalInTheRangeAndTheFind) {
    SimProcess sim({"--protocol", "modbus", "--address", "26", "--baud", "9600", "--match-speed"});
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    const RunResult r =
        Cli({"discover", "--port", sim.Path(), "--modes", "modbus", "--bauds", "9600", "--parities",
             "none", "--modbus-addresses", "18-1F", "--turnaround", "30"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "modbus 1A 9600 none\n");
    EXPECT_EQ(r.err.rfind("worst case: 8 probes, ", 0), 0u) << r.err;
}

// The meter must answer within the turnaround: 30 ms leaves room for a loaded machine and a
// sanitizer build, where 5 ms missed a reply now and then.
TEST(Discover, FindAllAsJsonLines) {
    // With auto the one simulator answers in both protocols, so --all has two finds to report for
    // a single meter at address 3.
    SimProcess sim({"--protocol", "auto", "--address", "3", "--baud", "9600", "--match-speed"});
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    const RunResult r = Cli({"discover", "--port", sim.Path(), "--bauds", "9600", "--parities",
                             "none", "--modbus-addresses", "01-04", "--rs485-addresses", "1-4",
                             "--all", "--json", "--turnaround", "30"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    // The order matters here: the MODBUS find is expected before the RS-485 one. Member returns
    // the JSON text as it stands, so strings keep their quotes.
    EXPECT_EQ(Member(lines[0], "mode"), "\"modbus\"");
    EXPECT_EQ(Member(lines[0], "address"), "\"03\"");
    EXPECT_EQ(Member(lines[0], "baud"), "9600");
    EXPECT_EQ(Member(lines[0], "verdict"), "\"valid\"");
    EXPECT_EQ(Member(lines[1], "mode"), "\"rs485\"");
    EXPECT_EQ(Member(lines[1], "address"), "\"03\"");
}

TEST(Discover, APortThatVanishesEndsItWithExitThree) {
    auto sim = std::make_unique<SimProcess>(
        std::vector<std::string>{"--protocol", "modbus", "--address", "200", "--match-speed"});
    ASSERT_FALSE(sim->Path().empty()) << sim->ErrText();
    // The path is copied before the thread starts, so that this thread need not touch the
    // simulator while the other one is stopping it.
    const std::string path = sim->Path();
    std::thread stopper([&sim] {
        // The delay lets the cli open the port and begin, so the loss falls in the middle of the
        // search; the search must therefore last longer than 500 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sim->Stop(SIGTERM);
    });
    const RunResult r = Cli({"discover", "--port", path, "--modes", "modbus", "--parities", "none"},
                            std::chrono::seconds(20));
    // The thread holds a reference to sim, so it has to end before the test returns and sim is
    // destroyed.
    stopper.join();
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("vantori-cli: --port: " + path + ": "), std::string::npos) << r.err;
}

TEST(Discover, AnEmptyOrImpossibleChoiceIsRefusedBeforeAnythingIsSent) {
    // The address rows break the range rules one at a time: 0A-09 runs backwards, F0-F8 ends one
    // above F7, 00-10 starts below 01, and 1A-20 puts a hexadecimal digit in a decimal range.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--modes", "rs232"}, "--modes: expected modbus and/or rs485, not 'rs232'"},
        {{"--bauds", "9600,1234"},
         "--bauds: expected speeds from 2400 to 921600 in the window's list, not '9600,1234'"},
        {{"--parities", "none,"}, "--parities: expected none, odd and/or even, not 'none,'"},
        {{"--modbus-addresses", "0A-09"},
         "--modbus-addresses: expected A-B, hexadecimal, 01 <= A <= B <= F7, not '0A-09'"},
        {{"--modbus-addresses", "F0-F8"},
         "--modbus-addresses: expected A-B, hexadecimal, 01 <= A <= B <= F7, not 'F0-F8'"},
        {{"--modbus-addresses", "00-10"},
         "--modbus-addresses: expected A-B, hexadecimal, 01 <= A <= B <= F7, not '00-10'"},
        {{"--rs485-addresses", "1-101"},
         "--rs485-addresses: expected A-B, decimal, 0 <= A <= B <= 100, not '1-101'"},
        {{"--rs485-addresses", "1A-20"},
         "--rs485-addresses: expected A-B, decimal, 0 <= A <= B <= 100, not '1A-20'"},
        {{"--addresses", "1-20"},
         "--addresses: give --modbus-addresses A-B (hexadecimal) and/or --rs485-addresses A-B "
         "(decimal)"},
        {{"--turnaround"}, "--turnaround: a value is missing"},
        {{"get-info"}, "unexpected argument 'get-info'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"discover", "--port", "/dev/null"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  std::string("vantori-cli: ") + c.message + "\nTry 'vantori-cli --help'.\n");
    }
    const RunResult noPort = Cli({"discover"});
    EXPECT_EQ(noPort.err, "vantori-cli: --port: missing\nTry 'vantori-cli --help'.\n");
    const RunResult raw = Cli({"discover", "--port", "tcp://127.0.0.1:7"});
    EXPECT_EQ(raw.exitCode, 2);
    EXPECT_NE(raw.err.find("a raw TCP server keeps"), std::string::npos) << raw.err;
}

}  // namespace
}  // namespace vantori::test
