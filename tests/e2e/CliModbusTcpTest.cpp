// vantori-cli over modbus-tcp:// against real Modbus TCP peers on loopback: a pymodbus server
// (Debian's python3-pymodbus), a libmodbus server built beside the tests, vantori-sim's own
// server (also read by mbpoll -m tcp), and a server that answers wrongly on purpose. Register
// values come from the servers' own set-up, outside our code.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CliRows.h"
#include "support/LoopbackPort.h"
#include "support/Process.h"

namespace vantori::test {
namespace {

using Words = std::vector<std::string>;

std::string ModbusTcpName(int port) {
    return "modbus-tcp://127.0.0.1:" + std::to_string(port);
}

// Waits until the server started beside the test listens on `port`.
bool AwaitListening(int port) {
    for (int i = 0; i < 100; ++i) {
        if (Listening(port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(CliModbusTcp, ReadsAPymodbusServer) {
    const int port = FreeLoopbackPort();
    Background server(VANTORI_SYSTEM_PYTHON,
                      {VANTORI_PYMODBUS_SLAVE, std::to_string(port), "mbap"});
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(AwaitListening(port)) << server.Err();
    const std::string name = ModbusTcpName(port);
    RunRows(
        name, "2A",
        {
            {{"read", "--start", "1", "--count", "3"}, 0, "[1]: 22\n[2]: 33\n[3]: 17142\n"},
            {{"read", "--start", "3", "--format", "float32"}, 0, "[3]: 123.456\n"},
            {{"read", "--function", "04", "--start", "0"}, 0, "[0]: 1387\n"},
            {{"read", "--start", "9", "--count", "2"}, 1, "exception 02 illegal data address\n"},
            {{"write", "--start", "8", "--", "515"},
             0,
             "sent  2A 06 00 08 02 03 4F 72\nreply 2A 06 00 08 02 03 4F 72\nvalid\n"},
            {{"read", "--start", "8"}, 0, "[8]: 515\n"},
        });
    // A unit the server does not have stays silent: the ordinary timeout.
    RunRows(name, "2B", {{{"read", "--start", "0"}, 1, "no reply\n"}});
    // The scan's sweep of unit ids: only 2A answers.
    const RunResult scan =
        Cli({"scan", "--port", name, "--mode", "modbus"}, std::chrono::seconds(90));
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_EQ(scan.out, "2A\n");
    server.Stop(SIGTERM);
}

TEST(CliModbusTcp, ReadsALibmodbusServer) {
    if (!*VANTORI_LIBMODBUS_SERVER)
        GTEST_SKIP() << "libmodbus-dev is not installed (scripts/setup-deps installs it)";
    const int port = FreeLoopbackPort();
    Background server(VANTORI_LIBMODBUS_SERVER, {std::to_string(port)});
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(AwaitListening(port)) << server.Err();
    RunRows(
        ModbusTcpName(port), "01",
        {
            {{"read", "--start", "0", "--count", "3"}, 0, "[0]: 100\n[1]: 101\n[2]: 102\n"},
            {{"read", "--start", "9", "--count", "2"}, 1, "exception 02 illegal data address\n"},
            {{"write", "--start", "4", "--format", "u32", "--", "65539"},
             0,
             "sent  01 10 00 04 00 02 04 00 01 00 03 E3 9D\nreply 01 10 00 04 00 02 00 09\n"
             "valid\n"},
            {{"read", "--start", "4", "--count", "2"}, 0, "[4]: 1\n[5]: 3\n"},
        });
    server.Stop(SIGTERM);
}

TEST(CliModbusTcp, TheSimulatorServesEveryAddressToSeveralClientsAtOnce) {
    SimProcess sim{{"--modbus-tcp", "0", "--address", "5,9", "--silent", "9", "--value", "1387"}};
    ASSERT_EQ(sim.Path().rfind("modbus-tcp://127.0.0.1:", 0), 0u) << sim.Path() << sim.ErrText();
    const int port = std::stoi(sim.Path().substr(23));
    // A client that connects and stays idle: a server of one client at a time would keep the
    // next waiting.
    const int idle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(idle, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    RunRows(sim.Path(), "05",
            {{{"read", "--start", "0", "--count", "2"}, 0, "[0]: 1387\n[1]: 5\n"},
             {{"read", "--start", "0x0100"}, 1, "exception 02 illegal data address\n"}});
    RunRows(sim.Path(), "09", {{{"read", "--start", "0"}, 1, "no reply\n"}});
    // Two polls at once, each on its own connection.
    Background first(CliPath(), {"read", "--port", sim.Path(), "--address", "05", "--start", "0",
                                 "--interval", "10", "--timeout", "300"});
    Background second(CliPath(), {"read", "--port", sim.Path(), "--address", "05", "--start", "1",
                                  "--interval", "10", "--timeout", "300"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(first.Stop(SIGINT), 0) << first.Err();
    EXPECT_EQ(second.Stop(SIGINT), 0) << second.Err();
    EXPECT_NE(first.Out().find("[0]: 1387\n[0]: 1387\n"), std::string::npos) << first.Out();
    EXPECT_NE(second.Out().find("[1]: 5\n[1]: 5\n"), std::string::npos) << second.Out();
    EXPECT_EQ(first.Err().find("no reply"), std::string::npos) << first.Err();
    close(idle);
    EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText();
}

TEST(CliModbusTcp, MonitorReadsEveryUnitOfTheBus) {
    SimProcess sim{{"--modbus-tcp", "0", "--address", "5,6", "--value", "1387"}};
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    const RunResult r = Cli({"monitor", "--bus", sim.Path(), "--mode", "modbus", "--addresses",
                             "05,06", "--seconds", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* unit : {"05", "06"}) {
        const std::string line =
            "\"address\": \"" + std::string(unit) + "\", \"verdict\": \"valid\"";
        EXPECT_NE(r.out.find(line), std::string::npos) << unit << "\n" << r.out;
    }
    EXPECT_NE(r.out.find("\"value\": 1387"), std::string::npos) << r.out;
    EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText();
}

TEST(CliModbusTcp, MbpollReadsTheSimulator) {
    if (access("/usr/bin/mbpoll", X_OK) != 0)
        GTEST_SKIP() << "mbpoll is not installed (scripts/setup-deps installs it)";
    SimProcess sim{{"--modbus-tcp", "0", "--address", "7", "--value", "4321"}};
    ASSERT_EQ(sim.Path().rfind("modbus-tcp://127.0.0.1:", 0), 0u) << sim.Path() << sim.ErrText();
    const std::string port = sim.Path().substr(23);
    // mbpoll: unit 7, holding registers from 0 (-0: numbers as on the wire), two of them, once.
    const RunResult r =
        test::Run("/usr/bin/mbpoll", {"-m", "tcp", "-p", port, "-a", "7", "-t", "4", "-r", "0",
                                      "-0", "-c", "2", "-1", "127.0.0.1"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[0]: \t4321"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[1]: \t5"), std::string::npos) << r.out;
    // A unit the simulator does not have: mbpoll times out, as a gateway's silent meter does.
    const RunResult silent =
        test::Run("/usr/bin/mbpoll", {"-m", "tcp", "-p", port, "-a", "8", "-t", "4", "-r", "0",
                                      "-0", "-1", "-o", "0.3", "127.0.0.1"});
    EXPECT_NE(silent.exitCode, 0) << silent.out;
    EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText();
}

struct Misbehaviour {
    const char* mode;  // of mbap_misbehaving.py
    int exit;
    const char* out;
    const char* errPart;  // "" for none
};

void PrintTo(const Misbehaviour& m, std::ostream* os) {
    *os << m.mode;
}

class CliAgainstAWrongServer : public testing::TestWithParam<Misbehaviour> {};

TEST_P(CliAgainstAWrongServer, JudgesOrEndsWithAReason) {
    const Misbehaviour& m = GetParam();
    const int port = FreeLoopbackPort();
    Background server(VANTORI_SYSTEM_PYTHON,
                      {VANTORI_MBAP_MISBEHAVING, std::to_string(port), m.mode});
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(AwaitListening(port)) << server.Err();
    const auto started = std::chrono::steady_clock::now();
    const RunResult r = Cli({"read", "--port", ModbusTcpName(port), "--address", "01", "--start",
                             "0", "--timeout", "300", "--retries", "1"},
                            std::chrono::seconds(20));
    EXPECT_EQ(r.exitCode, m.exit) << r.err;
    EXPECT_EQ(r.out, m.out) << r.err;
    if (*m.errPart) {
        EXPECT_NE(r.err.find(m.errPart), std::string::npos) << r.err;
    }
    // Whatever the server does, the command ends of itself, long before the test's limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    server.Stop(SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CliAgainstAWrongServer,
    testing::Values(
        Misbehaviour{"other-id", 1, "wrong transaction id\n", ""},
        Misbehaviour{"protocol", 1, "bad protocol id\n", ""},
        Misbehaviour{"long", 1, "bad MBAP length\n", ""},
        // The timeout, said with what came; the retry finds the connection without framing.
        Misbehaviour{"half-header", 3, "",
                     "3 bytes of an MBAP header, then silence; the connection has lost its "
                     "framing"},
        // The first of an endless run of replies to nobody answers the request.
        Misbehaviour{"flood", 1, "wrong transaction id\n", ""}));

TEST(CliModbusTcp, VarnoModesAreRefusedOnAModbusTcpPort) {
    // Refused before any connection is made: nothing listens on this port.
    const std::string name = ModbusTcpName(FreeLoopbackPort());
    for (const Words& args :
         {Words{"send", "--port", name, "--mode", "rs485", "--address", "1", "get-info"},
          Words{"poll", "--port", name, "--mode", "rs232", "--interval", "100", "scan-data"},
          Words{"monitor", "--bus", name, "--mode", "rs485", "--addresses", "1"},
          Words{"discover", "--port", name, "--modes", "rs485"}}) {
        const RunResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << ": " << r.err;
        EXPECT_NE(r.err.find("carries MODBUS requests only"), std::string::npos) << r.err;
    }
    const RunResult speeds = Cli({"discover", "--port", name, "--bauds", "9600"});
    EXPECT_EQ(speeds.exitCode, 2);
    EXPECT_NE(speeds.err.find("sweeps unit ids only"), std::string::npos) << speeds.err;
}

TEST(CliModbusTcp, DiscoverSweepsUnitIdsOnly) {
    SimProcess sim{{"--modbus-tcp", "0", "--address", "12"}};
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    const RunResult r = Cli({"discover", "--port", sim.Path(), "--json"}, std::chrono::seconds(60));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"address\": \"0C\""), std::string::npos) << r.out;
    // One setting, every unit id of it probed in turn: 12 is found at its twelfth probe (the
    // likely address 01 first).
    EXPECT_EQ(r.out.find("\"mode\": \"rs485\""), std::string::npos) << r.out;
    EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText();
}

}  // namespace
}  // namespace vantori::test
