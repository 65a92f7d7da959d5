// vantori-cli monitor with a set-up file and a reading log, against simulated meters on real
// pseudo-terminals: the file's buses beside a --bus, each meter's name, interval and limits,
// the file's timing under the command line's, every reading a log row, and faults named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MonitorRefusal.h"
#include "OutputText.h"
#include "support/Process.h"
#include "support/TempFolder.h"

namespace vantori::test {
namespace {

using namespace std::chrono_literals;

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CliMonitorConfig, ASetUpFileBesideABusAndEveryReadingLogged) {
    SimProcess modbus({"--protocol", "modbus", "--address", "1-4", "--value", "1234"});
    SimProcess rs485({"--protocol", "rs485", "--address", "10", "--value", "1234"});
    ASSERT_FALSE(modbus.Path().empty() || rs485.Path().empty());
    TempFolder folder;
    // Meter 4 asked every 1000 ms, the others every turn (the file's interval, 100 ms).
    const std::string config =
        folder.Write("plant.toml",
                     "[timing]\ninterval_ms = 100\ntimeout_ms = 5000\n\n"
                     "[[bus]]\nport = \"" +
                         modbus.Path() +
                         "\"\nmode = \"modbus\"\n"
                         "[[bus.meter]]\naddress = 1\nname = \"Inlet\"\nhigh = 1000\n"
                         "[[bus.meter]]\naddress = 2\nlow = 2000\n"
                         "[[bus.meter]]\naddress = 3\nlow = 1000\nhigh = 2000\n"
                         "[[bus.meter]]\naddress = 4\ninterval_ms = 1000\n");
    const std::string logs = folder.Path() + "/logs";
    std::filesystem::create_directory(logs);
    // The timeout on the command line wins over the file's; 200 rows of 40-odd bytes pass
    // the byte limit many times.
    const RunResult r = Cli(
        {"monitor", "--config", config, "--timeout", "150", "--bus", rs485.Path(), "--mode",
         "rs485", "--addresses", "10", "--seconds", "3", "--log", logs, "--log-max-bytes", "1024"},
        20s);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, int> readings;  // by port and address
    for (const std::string& line : Lines(r.out)) {
        const std::string address = Unquoted(Member(line, "address"));
        const std::string port = Unquoted(Member(line, "port"));
        ++readings[port + " " + address];
        EXPECT_EQ(Unquoted(Member(line, "verdict")), "valid") << line;
        const std::string limit = line.find("\"limit\"") == std::string::npos
                                      ? std::string()
                                      : Unquoted(Member(line, "limit"));
        const std::string name = line.find("\"name\"") == std::string::npos
                                     ? std::string()
                                     : Unquoted(Member(line, "name"));
        const std::map<std::string, std::pair<std::string, std::string>> expected{
            {"01", {"high", "Inlet"}},
            {"02", {"low", ""}},
            {"03", {"ok", ""}},
            {"04", {"", ""}},
            {"10", {"", ""}}};
        ASSERT_TRUE(expected.count(address)) << line;
        EXPECT_EQ(limit, expected.at(address).first) << line;
        EXPECT_EQ(name, expected.at(address).second) << line;
    }
    const std::string m = modbus.Path() + " ";
    EXPECT_GE(readings[m + "01"], 15);
    EXPECT_GE(readings[rs485.Path() + " 10"], 15);
    // Asked once a second: three or four times in three seconds.
    EXPECT_GE(readings[m + "04"], 2);
    EXPECT_LE(readings[m + "04"], 4);

    // Every reading is a row of the log, in files under the byte limit, each with its header.
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(logs))
        files.push_back(e.path().string());
    EXPECT_GT(files.size(), 3u);
    size_t rows = 0;
    for (const std::string& file : files) {
        const std::string text = FileText(file);
        EXPECT_LE(text.size(), 1024u) << file;
        const std::vector<std::string> lines = Lines(text);
        ASSERT_FALSE(lines.empty()) << file;
        EXPECT_EQ(lines[0], "time,port,address,raw,scaled,verdict,name,unit");
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(",1234,1234,valid"), std::string::npos) << lines[i];
        rows += lines.size() - 1;
    }
    EXPECT_EQ(rows, Lines(r.out).size());
}

// The day's log file on a device that is always full: told at once on stderr, the monitor runs
// on, and its exit says the log is not whole.
TEST(CliMonitorConfig, ALogThatCannotWriteIsToldAndTheExitSaysSo) {
    SimProcess sim({"--protocol", "modbus", "--address", "1"});
    ASSERT_FALSE(sim.Path().empty());
    TempFolder folder;
    std::string full;
    // Today's and tomorrow's file (UTC), should the run cross midnight.
    for (const time_t at : {time(nullptr), time(nullptr) + 86400}) {
        tm parts{};
        gmtime_r(&at, &parts);
        char name[64];
        strftime(name, sizeof name, "/readings-%Y-%m-%d-001.csv", &parts);
        ASSERT_EQ(symlink("/dev/full", (folder.Path() + name).c_str()), 0);
        if (full.empty())
            full = folder.Path() + name;
    }
    const RunResult r = Cli({"monitor", "--bus", sim.Path(), "--addresses", "01", "--interval",
                             "100", "--seconds", "2", "--log", folder.Path()},
                            20s);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_GE(Lines(r.out).size(), 10u);
    EXPECT_NE(r.err.find("vantori-cli: --log: " + full +
                         ": No space left on device (rows kept until it can write)"),
              std::string::npos)
        << r.err;
    // The disk is still full at the end: every reading made is a row that was never written.
    EXPECT_NE(r.err.find("No space left on device; " + std::to_string(Lines(r.out).size()) +
                         " rows dropped"),
              std::string::npos)
        << r.err;
}

// The log's folder removed while the monitor runs: told once, the folder made again, and the
// rows after it in a new file there, each under the header.
TEST(CliMonitorConfig, ALogFolderRemovedMidRunIsMadeAgainAndTold) {
    SimProcess sim({"--protocol", "modbus", "--address", "1"});
    ASSERT_FALSE(sim.Path().empty());
    TempFolder top;
    const std::string folder = top.Path() + "/logs";
    std::filesystem::create_directory(folder);
    // Rows are written at least each second; the folder goes once the first rows are in it
    // (the header alone is written at once).
    const auto hasRows = [&folder] {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            if (Lines(FileText(e.path().string())).size() > 1)
                return true;
        return false;
    };
    std::thread remover([&folder, &hasRows] {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!hasRows() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        std::filesystem::remove_all(folder);
    });
    const RunResult r = Cli({"monitor", "--bus", sim.Path(), "--addresses", "01", "--interval",
                             "100", "--seconds", "5", "--log", folder},
                            20s);
    remover.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const size_t told = r.err.find(": removed or moved; the rows go on in " + folder + "/");
    ASSERT_NE(told, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("removed or moved", told + 3), std::string::npos) << r.err;
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    size_t rows = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::vector<std::string> lines = Lines(FileText(e.path().string()));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "time,port,address,raw,scaled,verdict,name,unit");
        rows += lines.size() - 1;
    }
    EXPECT_GT(rows, 0u);
    EXPECT_LT(rows, Lines(r.out).size());  // the rows before went with the removed folder
}

TEST(CliMonitorConfig, FaultsInTheSetUpAndTheLogAreNamed) {
    TempFolder folder;
    const std::string bad = folder.Write("bad.toml",
                                         "[[bus]]\nport = \"/dev/null\"\nmode = \"modbus\"\n"
                                         "[[bus.meter]]\naddress = 300\n");
    const std::string noProfile =
        folder.Write("noprofile.toml",
                     "[[bus]]\nport = \"/dev/null\"\nmode = \"modbus\"\n"
                     "[[bus.meter]]\naddress = 1\nprofile = \"none.toml\"\n");
    const std::string good = folder.Write(
        "good.toml",
        "[[bus]]\nport = \"/dev/null\"\nmode = \"modbus\"\n[[bus.meter]]\naddress = 1\n");
    ExpectMonitorRefuses({
        {{"--config", folder.Path() + "/none.toml"},
         "--config: " + folder.Path() + "/none.toml: No such file or directory"},
        {{"--config", bad},
         "--config: " + bad + ":5: bus 1 (/dev/null): meter 1: address 300 (1 to 247)"},
        {{"--config", noProfile},
         "--config: " + noProfile + ": profile: " + folder.Path() +
             "/none.toml: No such file or directory"},
        {{"--config", good, "--bus", "/dev/null", "--addresses", "2"},
         "--bus /dev/null: given twice"},
        {{"--config", good, "--config", good}, "--config: given twice"},
        {{"--config", good, "--log-max-bytes", "4096"}, "--log-max-bytes: give --log DIR too"},
        {{"--config", good, "--log", folder.Path(), "--log-max-bytes", "100"},
         "--log-max-bytes: expected 1024 bytes or more, not '100'"},
        {{"--config", good, "--log", folder.Path() + "/none"},
         "--log: " + folder.Path() + "/none: no such folder"},
    });
}

}  // namespace
}  // namespace vantori::test
