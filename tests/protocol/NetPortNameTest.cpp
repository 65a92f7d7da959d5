/*
 * Runs port names through IsNetPortName, ParseNetPortName and IsModbusTcpPortName and checks the
 * scheme, host and port they give, or the error they report. One parameterized test takes its rows
 * from a table of good and bad names, and a row's error text decides which half of the checks
 * runs. A separate test covers the Modbus TCP check by itself.
 */
#include "protocol/NetPortName.h"

#include <gtest/gtest.h>

namespace vantori {
namespace {

// For a bad name just isNet and errorPart are compared; its scheme, host and port are fillers.
struct NameCase {
    const char* input;
    bool isNet;
    NetScheme scheme;
    const char* host;
    int port;
    const char* errorPart;  // empty for a good name
};

// GoogleTest finds this by argument-dependent lookup and shows the input in failure messages;
// without it the parameter would be printed as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << '"' << c.input << '"';
}

class NetPortNames : public testing::TestWithParam<NameCase> {};

TEST_P(NetPortNames, Parse) {
    const NameCase& c = GetParam();
    EXPECT_EQ(IsNetPortName(c.input), c.isNet);
    const NetPortNameResult r = ParseNetPortName(c.input);
    if (*c.errorPart) {
        EXPECT_FALSE(r.Ok());
        // A fragment is enough, so the rest of the message can be reworded without touching the
        // table.
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        return;
    }
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.name.scheme, c.scheme);
    EXPECT_EQ(r.name.host, c.host);
    EXPECT_EQ(r.name.port, c.port);
}

constexpr auto kRaw = NetScheme::RawTcp;
constexpr auto kTelnet = NetScheme::ComPortTelnet;
constexpr auto kMbap = NetScheme::ModbusTcp;

INSTANTIATE_TEST_SUITE_P(
    Rows, NetPortNames,
    testing::Values(NameCase{"tcp://127.0.0.1:4001", true, kRaw, "127.0.0.1", 4001, ""},
                    NameCase{"rfc2217://meters.plant-3.example:2217", true, kTelnet,
                             "meters.plant-3.example", 2217, ""},
                    NameCase{"TCP://localhost:1", true, kRaw, "localhost", 1, ""},
                    NameCase{"tcp://[::1]:65535", true, kRaw, "::1", 65535, ""},
                    NameCase{"rfc2217://[fe80::1]:7000", true, kTelnet, "fe80::1", 7000, ""},
                    NameCase{"tcp://127.0.0.1", true, kRaw, "", 0, "no port"},
                    NameCase{"tcp://127.0.0.1:", true, kRaw, "", 0, "no port"},
                    NameCase{"tcp://:4001", true, kRaw, "", 0, "no host"},
                    NameCase{"tcp://", true, kRaw, "", 0, "no port"},
                    NameCase{"tcp://host:0", true, kRaw, "", 0, "1 to 65535"},
                    NameCase{"tcp://host:65536", true, kRaw, "", 0, "1 to 65535"},
                    NameCase{"tcp://host:123456", true, kRaw, "", 0, "1 to 65535"},
                    NameCase{"tcp://host:-1", true, kRaw, "", 0, "1 to 65535"},
                    NameCase{"tcp://host:40 01", true, kRaw, "", 0, "1 to 65535"},
                    NameCase{"tcp://host:4001/path", true, kRaw, "", 0, "1 to 65535"},
                    NameCase{"tcp://user@host:4001", true, kRaw, "", 0, "only letters"},
                    NameCase{"tcp://[::1:4001", true, kRaw, "", 0, "closing"},
                    NameCase{"tcp://[::1]", true, kRaw, "", 0, "no port"},
                    NameCase{"tcp://[host]:1", true, kRaw, "", 0, "IPv6"},
                    NameCase{"/dev/ttyUSB0", false, kRaw, "", 0, "not a network port"},
                    NameCase{"udp://host:1", false, kRaw, "", 0, "not a network port"},
                    // A Modbus TCP server listens on 502 unless the name says otherwise.
                    NameCase{"modbus-tcp://10.0.0.7", true, kMbap, "10.0.0.7", 502, ""},
                    NameCase{"Modbus-TCP://gw-1.example:1502", true, kMbap, "gw-1.example", 1502,
                             ""},
                    NameCase{"modbus-tcp://[::1]", true, kMbap, "::1", 502, ""},
                    NameCase{"modbus-tcp://[::1]:5020", true, kMbap, "::1", 5020, ""},
                    NameCase{"modbus-tcp://", true, kMbap, "", 0, "no host"},
                    NameCase{"modbus-tcp://gw:", true, kMbap, "", 0, "no port"},
                    NameCase{"modbus-tcp://gw:0", true, kMbap, "", 0, "1 to 65535"},
                    NameCase{"modbus-tcp://gw/1", true, kMbap, "", 0, "only letters"},
                    NameCase{"modbus-tcp://[::1]x", true, kMbap, "", 0, "no port"}));

// The scheme decides, in either letter case; port 502 on a tcp or rfc2217 name changes nothing.
TEST(NetPortNames, OnlyModbusTcpNamesAreModbusTcp) {
    EXPECT_TRUE(IsModbusTcpPortName("MODBUS-TCP://gw"));
    EXPECT_FALSE(IsModbusTcpPortName("tcp://gw:502"));
    EXPECT_FALSE(IsModbusTcpPortName("rfc2217://gw:502"));
    EXPECT_FALSE(IsModbusTcpPortName("/dev/ttyUSB0"));
}

}  // namespace
}  // namespace vantori
