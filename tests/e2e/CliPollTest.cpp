// vantori-cli poll against vantori-sim over a real pseudo-terminal: the lines a script reads
// on stdout, the summary on stderr, and the end by count or by signal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OutputText.h"
#include "support/Process.h"

namespace vantori::test {
namespace {

// Bytes that arrive on `path` within `ms` (the line opened for reading only).
size_t BytesHeardWithin(const std::string& path, int ms) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t heard = 0;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, ms) > 0) {
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        heard += size_t(n);
    }
    close(fd);
    return heard;
}

// The cells of a CSV row that quotes nothing.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    size_t from = 0;
    for (size_t comma; (comma = row.find(',', from)) != std::string::npos; from = comma + 1)
        cells.push_back(row.substr(from, comma - from));
    cells.push_back(row.substr(from));
    return cells;
}

class PollAgainstSim : public testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(sim.Path().empty()) << sim.ErrText(); }
    void TearDown() override { EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText(); }

    std::vector<std::string> Args(std::vector<std::string> args) const {
        args.insert(args.begin(), {"poll", "--port", sim.Path(), "--timeout", "300"});
        return args;
    }

    SimProcess sim{{"--address", "5", "--value", "1234"}};
};

TEST_F(PollAgainstSim, CsvRowsUnderAHeader) {
    const RunResult r = Cli(Args({"--csv", "--count", "5", "--interval", "20", "--mode", "modbus",
                                  "--address", "05", "scan-data"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], "time_ms,verdict,round_trip_ms,request,reply,fields,interval_ms");
    double previous = -1000;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto cells = Cells(lines[i]);
        ASSERT_EQ(cells.size(), 7u) << lines[i];
        EXPECT_EQ(cells[1], "valid") << lines[i];
        EXPECT_GT(std::stod(cells[2]), 0.0) << lines[i];
        EXPECT_EQ(cells[3], "05 03 00 00 00 01 85 8E");
        EXPECT_EQ(cells[4], "05 03 02 04 D2 CB 19");  // 1234 is 04D2
        EXPECT_EQ(cells[5], "measurement=1234");
        EXPECT_EQ(cells[6], "") << lines[i];  // every command answered on its own
        // Commands leave an interval apart at the least (never closer; later is allowed).
        const double at = std::stod(cells[0]);
        EXPECT_GE(at - previous, 19.9) << lines[i];
        previous = at;
    }
    EXPECT_EQ(r.err.rfind("5 commands: 5 valid\nround trip: min ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(" ms, median "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" ms, max "), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err).size(), 2u) << r.err;
}

TEST_F(PollAgainstSim, JsonLinesAndTextLines) {
    const struct {
        const char* flag;  // "" for the default text
        const char* mark;  // what every line holds
    } cases[] = {
        {"--json", R"("verdict": "valid")"},
        {"", "  valid  rt "},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--count", "5",         "--interval", "20",       "--mode",
                                      "modbus",  "--address", "05",         "scan-data"};
        if (*c.flag)
            args.insert(args.begin(), c.flag);
        const RunResult r = Cli(Args(args));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const auto lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 5u) << r.out;
        for (const std::string& line : lines) {
            EXPECT_NE(line.find(c.mark), std::string::npos) << line;
            EXPECT_NE(line.find("1234"), std::string::npos) << line;
        }
        if (std::string(c.flag) == "--json") {
            EXPECT_EQ(Member(lines[0], "command"), "\"scan-data\"");
            EXPECT_LT(std::stod(Member(lines[0], "time_ms")),
                      std::stod(Member(lines[4], "time_ms")));
        }
        EXPECT_EQ(r.err.rfind("5 commands: 5 valid\n", 0), 0u) << r.err;
    }
}

// Request data starts a stream: sent once, each frame is a row, and the meter is quiet after.
TEST_F(PollAgainstSim, AStreamIsSentOnceAndStoppedAtTheEnd) {
    const RunResult r =
        Cli(Args({"--csv", "--count", "3", "--interval", "10", "--mode", "rs232", "request-data"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    double previous = -1000;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto cells = Cells(lines[i]);
        ASSERT_EQ(cells.size(), 7u) << lines[i];
        EXPECT_EQ(cells[1], "valid") << lines[i];
        EXPECT_EQ(cells[3], "AA 55 02 F1 00 F3") << lines[i];
        EXPECT_EQ(cells[4].rfind("AA 55 ", 0), 0u) << lines[i];
        // The meter's pace (a frame every 100 ms), not the 10 ms interval.
        const double at = std::stod(cells[0]);
        EXPECT_GT(at - previous, 50.0) << lines[i];
        // The first frame answers the request; each later one comes the interval after the
        // one before, as their times say.
        if (i == 1) {
            EXPECT_EQ(cells[6], "") << lines[i];
        } else {
            ASSERT_FALSE(cells[6].empty()) << lines[i];
            EXPECT_NEAR(std::stod(cells[6]), at - previous, 0.0015) << lines[i];
        }
        previous = at;
    }
    EXPECT_EQ(r.err.rfind("3 commands: 3 valid\n", 0), 0u) << r.err;
    // Stop data went out at the end: no frame follows in three of the stream's periods.
    EXPECT_EQ(BytesHeardWithin(sim.Path(), 300), 0u);
}

TEST_F(PollAgainstSim, SilenceEverywhereExitsOne) {
    const RunResult r = Cli(Args({"--csv", "--count", "2", "--interval", "10", "--timeout", "60",
                                  "--mode", "modbus", "--address", "06", "get-info"}));
    EXPECT_EQ(r.exitCode, 1);
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto cells = Cells(lines[i]);
        ASSERT_EQ(cells.size(), 7u) << lines[i];
        EXPECT_EQ(cells[1], "no_reply");
        EXPECT_EQ(cells[2], "");
        EXPECT_EQ(cells[4], "");
    }
    EXPECT_EQ(r.err, "2 commands: 2 no_reply\nround trip: no reply\n");
}

TEST_F(PollAgainstSim, ASignalEndsAnEndlessPollWithItsSummary) {
    for (const char* signal : {"INT", "TERM"}) {
        SCOPED_TRACE(signal);
        // The signal goes once two lines are out, so the handler is surely in place; the
        // lines come back through a file, as the poll's stdout is not the script's.
        const std::string script =
            std::string("f=$(mktemp); \"$0\" poll --port '") + sim.Path() +
            "' --interval 20 --mode modbus --address 05 scan-data > \"$f\" & "
            "while [ \"$(wc -l < \"$f\")\" -lt 2 ]; do sleep 0.02; done; kill -" +
            signal + " $!; wait $!; s=$?; cat \"$f\"; rm -f \"$f\"; exit $s";
        const RunResult r = test::Run("/bin/sh", {"-c", script, VANTORI_CLI_PATH});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const size_t lines = Lines(r.out).size();
        EXPECT_GE(lines, 2u) << r.out;
        EXPECT_EQ(r.err.rfind(std::to_string(lines) + " commands: " + std::to_string(lines) +
                                  " valid\nround trip: min ",
                              0),
                  0u)
            << r.err << r.out;
    }
}

TEST_F(PollAgainstSim, AReaderThatLeavesEndsThePoll) {
    // head takes two lines and goes; the poll's next write fails and it sums up and ends.
    const std::string script = std::string("{ \"$0\" poll --csv --port '") + sim.Path() +
                               "' --interval 10 --mode modbus --address 05 scan-data; "
                               "echo \"exit $?\" >&2; } | head -n 2";
    const RunResult r = test::Run("/bin/sh", {"-c", script, VANTORI_CLI_PATH});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out).size(), 2u) << r.out;
    EXPECT_NE(r.err.find(" valid\nround trip: min "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nexit 0\n"), std::string::npos) << r.err;
}

TEST(PollUsage, RefusesWhatItCannotDo) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--interval", "9"}, "--interval: expected milliseconds from 10 to 3600000, not '9'"},
        {{"--interval", "0"}, "--interval: expected milliseconds from 10 to 3600000, not '0'"},
        {{}, "--interval: missing; expected milliseconds from 10 to 3600000"},
        {{"--interval", "10", "--count", "0"}, "--count: expected a count of 1 or more, not '0'"},
        {{"--interval", "10", "--csv", "--json"},
         "--json: one output format only, --json or --csv"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"poll", "--port", "/dev/null", "--mode", "rs232"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("get-info");
        const RunResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  std::string("vantori-cli: ") + c.message + "\nTry 'vantori-cli --help'.\n");
    }
    // Only poll repeats a command.
    const RunResult send =
        Cli({"send", "--port", "/dev/null", "--mode", "rs232", "--interval", "20", "get-info"});
    EXPECT_EQ(send.exitCode, 2);
    EXPECT_EQ(send.err.rfind("vantori-cli: --interval: only poll repeats a command\n", 0), 0u)
        << send.err;
}

}  // namespace
}  // namespace vantori::test
