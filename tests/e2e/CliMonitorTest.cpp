// vantori-cli monitor against buses of simulated meters on real pseudo-terminals: every meter
// of every bus read in turn, a dead one taken offline, and a bus whose port goes away while
// the other runs on.
#include <signal.h>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "MonitorRefusal.h"
#include "OutputText.h"
#include "support/Process.h"

namespace vantori::test {
namespace {

using namespace std::chrono_literals;

// Readings per port and address; the last status of each.
struct Seen {
    std::map<std::pair<std::string, std::string>, int> valid, failed;
    std::map<std::pair<std::string, std::string>, std::string> status;
};

Seen Tally(const std::string& out) {
    Seen seen;
    for (const std::string& line : Lines(out)) {
        const auto key =
            std::make_pair(Unquoted(Member(line, "port")), Unquoted(Member(line, "address")));
        const bool valid = Unquoted(Member(line, "verdict")) == "valid";
        ++(valid ? seen.valid : seen.failed)[key];
        seen.status[key] = Unquoted(Member(line, "status"));
        EXPECT_TRUE(std::regex_match(Unquoted(Member(line, "time")),
                                     std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
            << line;
        if (valid) {
            EXPECT_EQ(Member(line, "value"), Member(line, "scaled")) << line;  // generic: unscaled
        }
    }
    return seen;
}

// Two buses side by side, one MODBUS-RTU with a dead meter, one VARNO RS485.
TEST(CliMonitor, EveryMeterOfEveryBusAndTheDeadOneOffline) {
    SimProcess modbus({"--protocol", "modbus", "--address", "1-4", "--silent", "3"});
    SimProcess rs485({"--protocol", "rs485", "--address", "10,12"});
    ASSERT_FALSE(modbus.Path().empty() || rs485.Path().empty());
    const RunResult r =
        Cli({"monitor", "--bus",      modbus.Path(), "--mode",    "modbus", "--addresses",
             "01-04",   "--bus",      rs485.Path(),  "--mode",    "rs485",  "--addresses",
             "10,12",   "--interval", "100",         "--timeout", "100",    "--offline-after",
             "2",       "--reprobe",  "60000",       "--seconds", "3"},
            20s);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Seen seen = Tally(r.out);
    for (const auto& [port, address] :
         std::vector<std::pair<std::string, std::string>>{{modbus.Path(), "01"},
                                                          {modbus.Path(), "02"},
                                                          {modbus.Path(), "04"},
                                                          {rs485.Path(), "10"},
                                                          {rs485.Path(), "12"}}) {
        const auto key = std::make_pair(port, address);
        EXPECT_GE(seen.valid.count(key) ? seen.valid.at(key) : 0, 10) << port << " " << address;
        EXPECT_EQ(seen.failed.count(key), 0u) << port << " " << address;
        EXPECT_EQ(seen.status.at(key), "online");
    }
    // Two failed polls, then not asked again within the re-probe period.
    const auto dead = std::make_pair(modbus.Path(), std::string("03"));
    EXPECT_EQ(seen.failed.at(dead), 2);
    EXPECT_EQ(seen.valid.count(dead), 0u);
    EXPECT_EQ(seen.status.at(dead), "offline");
}

// CSV under its header; the port of one bus goes away and the other bus runs on to the end.
TEST(CliMonitor, ABusWhosePortGoesAwayStopsAlone) {
    SimProcess left({"--protocol", "modbus", "--address", "1"});
    SimProcess right({"--protocol", "modbus", "--address", "2"});
    ASSERT_FALSE(left.Path().empty() || right.Path().empty());
    const std::string leftPath = left.Path();
    std::thread pull([&left] {
        std::this_thread::sleep_for(1s);
        left.Stop(SIGTERM);
    });
    const RunResult r =
        Cli({"monitor", "--csv",  "--interval",  "50",          "--timeout", "100",   "--bus",
             leftPath,  "--mode", "modbus",      "--addresses", "01",        "--bus", right.Path(),
             "--mode",  "modbus", "--addresses", "02",          "--seconds", "3"},
            20s);
    pull.join();
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find(leftPath), std::string::npos) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0], "time,port,address,verdict,round_trip_ms,value,scaled,status,unit");
    size_t leftRows = 0, rightRows = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        (lines[i].find(leftPath + ",") != std::string::npos ? leftRows : rightRows) += 1;
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 8) << lines[i];
    }
    // 50 ms apart: about 20 a second; the left bus ends after about one second.
    EXPECT_GT(leftRows, 5u);
    EXPECT_LT(leftRows, 30u);
    EXPECT_GT(rightRows, 40u);
}

TEST(CliMonitor, BadArgumentsAreNamed) {
    ExpectMonitorRefuses({
        {{"--mode", "modbus"}, "--mode: give --bus PORT first"},
        {{"--bus", "/dev/null"}, "--bus /dev/null: --addresses is missing"},
        {{"--bus", "/dev/null", "--mode", "rs232", "--addresses", "1"},
         "--mode: expected modbus or rs485 (a bus has addresses), not 'rs232'"},
        {{"--bus", "/dev/null", "--addresses", "01-F8"},
         "--bus /dev/null: --addresses: '01-F8' is no address or range of modbus (hexadecimal "
         "01-F7)"},
        {{"--bus", "/dev/null", "--mode", "rs485", "--addresses", "0A"},
         "--bus /dev/null: --addresses: '0A' is no address or range of rs485 (decimal 1-100)"},
        {{"--bus", "a", "--addresses", "1", "--bus", "a", "--addresses", "2"},
         "--bus a: given twice"},
        {{"--interval", "5000000"}, "--interval: expected 0 to 3600000, not '5000000'"},
        {{}, "give at least one --bus PORT"},
        {{"--bogus"}, "unknown option '--bogus'"},
    });
}

}  // namespace
}  // namespace vantori::test
