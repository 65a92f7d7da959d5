// vantori-cli scan against vantori-sim: the whole address range at the window's tick.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

namespace vantori::test {
namespace {

TEST(Scan, FindsTheMeterInRs485) {
    SimProcess sim{{"--protocol", "auto", "--address", "5"}};
    ASSERT_FALSE(sim.Path().empty());
    const RunResult r = Cli({"scan", "--port", sim.Path(), "--mode", "rs485"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "05\n");  // the window's decimal form; no other address answered
    EXPECT_EQ(r.err, "1 address answered\n");  // and no progress: stderr is no terminal
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

TEST(Scan, FindsTheMeterInModbus) {
    SimProcess sim{{"--protocol", "auto", "--address", "200"}};
    ASSERT_FALSE(sim.Path().empty());
    const RunResult r = Cli({"scan", "--port", sim.Path(), "--mode", "modbus"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "C8\n");  // "%02X"
    EXPECT_EQ(r.err, "1 address answered\n");
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

TEST(Scan, FindsNothingWhereNoMeterAnswers) {
    // A meter that speaks only MODBUS-RTU stays silent to every VARNO probe.
    SimProcess sim{{"--protocol", "modbus", "--address", "5"}};
    ASSERT_FALSE(sim.Path().empty());
    const RunResult r = Cli({"scan", "--port", sim.Path(), "--mode", "rs485"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "no address answered\n");
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

struct ScanRetryCase {
    const char* name;
    std::vector<std::string> simArgs;  // besides --address 5 --verbose
    const char* retries;
    int expectedExit;
    const char* found;    // stdout
    const char* summary;  // stderr
    int replies;          // how many replies the meter sent or dropped
};

void PrintTo(const ScanRetryCase& c, std::ostream* os) {
    *os << c.name;
}

class ScanRetries : public testing::TestWithParam<ScanRetryCase> {};

// Only the probe of address 5 is answered, so the meter draws its faults for that probe alone:
// seed 2 at a drop rate of one half loses the first reply and lets the second through.
TEST_P(ScanRetries, ProbeAgainOnlyAfterSilence) {
    const ScanRetryCase& c = GetParam();
    std::vector<std::string> simArgs{"--address", "5", "--verbose"};
    simArgs.insert(simArgs.end(), c.simArgs.begin(), c.simArgs.end());
    SimProcess sim(simArgs);
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    const RunResult r =
        Cli({"scan", "--port", sim.Path(), "--mode", "rs485", "--retries", c.retries});
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
    EXPECT_EQ(r.exitCode, c.expectedExit) << r.err;
    EXPECT_EQ(r.out, c.found);  // once, however often it was probed
    EXPECT_EQ(r.err, c.summary);
    std::istringstream log(sim.ErrText());
    int replies = 0;
    for (std::string line; std::getline(log, line);)
        replies += line.rfind("tx ", 0) == 0 || line.rfind("drop ", 0) == 0;
    EXPECT_EQ(replies, c.replies) << sim.ErrText();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanRetries,
    testing::Values(
        ScanRetryCase{
            "None", {"--drop-rate", "0.5", "--seed", "2"}, "0", 1, "", "no address answered\n", 1},
        ScanRetryCase{"OneGetsThrough",
                      {"--drop-rate", "0.5", "--seed", "2"},
                      "1",
                      0,
                      "05\n",
                      "1 address answered\n",
                      2},
        // A damaged reply is an answer: the search moves on without probing that address again.
        ScanRetryCase{
            "NotAfterABadReply", {"--corrupt-rate", "1"}, "1", 1, "", "no address answered\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Watched on a terminal, the scan shows the address it probes on one line, rewritten in place,
// and clears it for each address found and for the closing count.
TEST(Scan, ShowsProgressOnlyOnATerminal) {
    SimProcess sim{{"--protocol", "auto", "--address", "3"}};
    ASSERT_FALSE(sim.Path().empty());
    const RunResult r = Cli({"scan", "--port", sim.Path(), "--mode", "rs485"},
                            std::chrono::seconds(30), ErrTo::Terminal);
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "03\n");
    // Each progress text is cleared by as many spaces as it has characters.
    const std::string blank14 = "\r" + std::string(14, ' ') + "\r";  // "scanning 3/100"
    const std::string blank16 = "\r" + std::string(16, ' ') + "\r";  // "scanning 100/100"
    const std::string before = "\rscanning 0/100\rscanning 1/100\rscanning 2/100\rscanning 3/100";
    // Address 3 answers during its own tick, or is reported at the next one.
    const bool atOnce = r.err.rfind(before + blank14 + "\rscanning 4/100", 0) == 0;
    const bool atNext = r.err.rfind(before + "\rscanning 4/100" + blank14, 0) == 0;
    EXPECT_TRUE(atOnce || atNext) << r.err.substr(0, 200);
    EXPECT_TRUE(r.err.ends_with("\rscanning 100/100" + blank16 + "1 address answered\n"))
        << r.err.substr(r.err.size() - std::min<size_t>(80, r.err.size()));
}

}  // namespace
}  // namespace vantori::test
