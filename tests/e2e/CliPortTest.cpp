// vantori-cli when its port will not open or goes away during a command: exit 3, apart
// from the usage errors (2) and a meter that gave no valid reply (1).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "support/ByteList.h"
#include "support/Process.h"
#include "support/PtyPair.h"

namespace vantori::test {
namespace {

using std::chrono::milliseconds;

struct OpenCase {
    std::vector<std::string> args;
    const char* message;  // stderr, after "vantori-cli: "
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    for (const auto& a : c.args)
        *os << a << ' ';
}

class CliPortWontOpen : public testing::TestWithParam<OpenCase> {};

TEST_P(CliPortWontOpen, ExitsThreeWithTheSystemsReason) {
    const RunResult r = Cli(GetParam().args);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");  // nothing was sent
    EXPECT_EQ(r.err, std::string("vantori-cli: ") + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliPortWontOpen,
    testing::Values(OpenCase{{"send", "--port", "/nonexistent/tty", "--mode", "rs232", "get-info"},
                             "--port: /nonexistent/tty: No such file or directory"},
                    OpenCase{{"scan", "--port", "/nonexistent/tty", "--mode", "modbus"},
                             "--port: /nonexistent/tty: No such file or directory"},
                    OpenCase{{"poll", "--port", "/nonexistent/tty", "--interval", "10", "--mode",
                              "rs232", "get-info"},
                             "--port: /nonexistent/tty: No such file or directory"},
                    OpenCase{{"send", "--json", "--port", "/nonexistent/tty", "--mode", "rs232",
                              "get-info"},
                             "--port: /nonexistent/tty: No such file or directory"},
                    // It opens, but it is no terminal: its line cannot be set.
                    OpenCase{{"send", "--port", "/dev/null", "--mode", "rs232", "get-info"},
                             "--port: /dev/null: Inappropriate ioctl for device"}));

// A device the user may not open: the reason, and on Linux how to get the right. Run as
// root, the cli runs without the capabilities that would let it open any file.
TEST(CliPortDenied, SaysHowToJoinTheDialoutGroup) {
    PtyPair pty;
    ASSERT_EQ(chmod(pty.Path().c_str(), 0), 0);
    const std::vector<std::string> send{"send",   "--port", pty.Path(),
                                        "--mode", "rs232",  "get-info"};
    RunResult r;
    if (geteuid() == 0) {
        const std::string setpriv = "/usr/bin/setpriv";
        if (access(setpriv.c_str(), X_OK) != 0)
            GTEST_SKIP() << "no setpriv to run the cli without root's file override";
        std::vector<std::string> args{"--inh-caps=-dac_override,-dac_read_search",
                                      "--bounding-set=-dac_override,-dac_read_search", CliPath()};
        args.insert(args.end(), send.begin(), send.end());
        r = vantori::test::Run(setpriv, args);
    } else {
        r = Cli(send);
    }
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vantori-cli: --port: " + pty.Path() +
                         ": Permission denied (add your user to the dialout group: sudo usermod "
                         "-aG dialout $USER, then log out and in again)\n");
}

struct LostCase {
    const char* name;
    std::vector<std::string> args;  // after --port DEV
    const char* request;            // what the cli writes first
    const char* before = "";        // what stderr says ahead of the port's loss
};

void PrintTo(const LostCase& c, std::ostream* os) {
    *os << c.name;
}

class CliPortGoesAway : public testing::TestWithParam<LostCase> {};

// The other side of the line closes once the request has arrived: the cli does not wait out
// its timeout or go on probing, but says the port went away.
TEST_P(CliPortGoesAway, MidCommandExitsThree) {
    const LostCase& c = GetParam();
    PtyPair pty;
    pty.ReleaseSlave();
    std::vector<std::string> args{c.args[0], "--port", pty.Path()};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    RunResult r;
    std::thread cli([&] { r = Cli(args); });
    const auto request = Bytes(c.request);
    const auto got = pty.Read(request.size(), milliseconds(10'000));
    pty.CloseMaster();
    cli.join();
    ASSERT_EQ(got, request);
    EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
    EXPECT_EQ(r.err, c.before + ("vantori-cli: --port: " + pty.Path()) +
                         ": the port failed or went away\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliPortGoesAway,
    testing::Values(
        // A timeout far beyond the test's own limit: only the hang-up can end it in time.
        LostCase{"Send",
                 {"send", "--timeout", "60000", "--mode", "rs232", "get-info"},
                 "AA 55 02 F4 00 F6"},
        LostCase{"Scan", {"scan", "--mode", "modbus"}, "00 03 00 01 00 03 55 DA"},
        LostCase{"SendJson",
                 {"send", "--json", "--timeout", "60000", "--mode", "rs232", "get-info"},
                 "AA 55 02 F4 00 F6"},
        // The poll's summary still comes, with nothing to count, and the exit says why.
        LostCase{"Poll",
                 {"poll", "--csv", "--interval", "10", "--timeout", "60000", "--mode", "rs232",
                  "get-info"},
                 "AA 55 02 F4 00 F6",
                 "0 commands\nround trip: no reply\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantori::test
