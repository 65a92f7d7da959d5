// vantori-cli scan against vantori-sim: the whole address range at the window's tick.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "Process.h"

namespace vantori::test {
namespace {

TEST(Scan, FindsTheMeterInRs485) {
    SimProcess sim{{"--protocol", "auto", "--address", "5"}};
    ASSERT_FALSE(sim.Path().empty());
    const RunResult r = Cli({"scan", "--port", sim.Path(), "--mode", "rs485"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "05\n");  // the window's decimal form; no other address answered
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

TEST(Scan, FindsTheMeterInModbus) {
    SimProcess sim{{"--protocol", "auto", "--address", "200"}};
    ASSERT_FALSE(sim.Path().empty());
    const RunResult r = Cli({"scan", "--port", sim.Path(), "--mode", "modbus"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "C8\n");  // "%02X"
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

TEST(Scan, FindsNothingWhereNoMeterAnswers) {
    // A meter that speaks only MODBUS-RTU stays silent to every VARNO probe.
    SimProcess sim{{"--protocol", "modbus", "--address", "5"}};
    ASSERT_FALSE(sim.Path().empty());
    const RunResult r = Cli({"scan", "--port", sim.Path(), "--mode", "rs485"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

}  // namespace
}  // namespace vantori::test
