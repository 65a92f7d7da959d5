// vantori-sim --tcp: the meters of a bus served over TCP on loopback, reached by vantori-cli as
// tcp://127.0.0.1:PORT without a serial device server in between.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Process.h"

namespace vantori::test {
namespace {

bool IsLoopbackName(const std::string& name) {
    return name.rfind("tcp://127.0.0.1:", 0) == 0 && name.size() > 16;
}

TEST(SimTcp, EachMeterOfTheBusAnswersClientsOneAfterAnother) {
    SimProcess sim{{"--tcp", "0", "--protocol", "modbus", "--address", "5,9"}};
    ASSERT_TRUE(IsLoopbackName(sim.Path())) << sim.Path() << sim.ErrText();
    const struct {
        const char* address;
        int exitCode;
        const char* reply;  // the start of the reply line, from the meter's register layout
    } cases[] = {
        {"05", 0, "reply 05 03 06 "},
        {"09", 0, "reply 09 03 06 "},
        {"07", 1, nullptr},  // no meter there: silence
        {"05", 0, "reply 05 03 06 "},
    };
    // Each run of the cli is a client of its own: the line serves the next once one leaves.
    for (const auto& c : cases) {
        const RunResult r = Cli({"send", "--port", sim.Path(), "--timeout", "500", "--mode",
                                 "modbus", "--address", c.address, "get-info"});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.address << "\n" << r.out << r.err;
        if (c.reply) {
            EXPECT_NE(r.out.find(c.reply), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("\nvalid\n"), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out.find("reply "), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("no reply"), std::string::npos) << r.out;
        }
    }
    EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText();
}

TEST(SimTcp, ScanFindsEveryLiveMeter) {
    SimProcess sim{{"--tcp", "0", "--protocol", "auto", "--address", "3,5,12", "--silent", "5"}};
    ASSERT_TRUE(IsLoopbackName(sim.Path())) << sim.Path() << sim.ErrText();
    const RunResult r =
        Cli({"scan", "--port", sim.Path(), "--mode", "rs485"}, std::chrono::seconds(60));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "03\n12\n");
    EXPECT_EQ(r.err, "2 addresses answered\n");
    EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText();
}

TEST(SimTcp, APortInUseIsRefusedWithTheReason) {
    SimProcess first{{"--tcp", "0"}};
    ASSERT_TRUE(IsLoopbackName(first.Path())) << first.ErrText();
    const std::string port = first.Path().substr(16);
    const RunResult r =
        vantori::test::Run(VANTORI_SIM_PATH, {"--tcp", port}, std::chrono::seconds(10));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vantori-sim: --tcp " + port + ": Address already in use\n");
    EXPECT_EQ(first.Stop(SIGTERM), 0) << first.ErrText();
}

}  // namespace
}  // namespace vantori::test
