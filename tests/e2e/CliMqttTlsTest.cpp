// vantori-cli monitor against a real mosquitto that plants run: a TLS listener with a
// certificate this test makes with openssl, a password file and no anonymous logins. The
// secret is never in what the monitor prints, nor in a refused URL's message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "OutputText.h"
#include "support/MqttBroker.h"
#include "support/MqttLogin.h"
#include "support/Process.h"
#include "support/TempFolder.h"

namespace vantori::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kUser = "plant";
constexpr const char* kSecret = "Zq7-secret-Wx4";

class MqttTls : public testing::Test {
  protected:
    void SetUp() override {
        if (!LoginBrokerInstalled())
            GTEST_SKIP() << "needs Debian's mosquitto and openssl";
        WriteText(folder.Path() + "/password", std::string(kSecret) + "\n");
        ASSERT_TRUE(broker.Start());
        ASSERT_FALSE(sim.Path().empty());
    }
    std::vector<std::string> Monitor(std::vector<std::string> mqtt) const {
        std::vector<std::string> args = {"monitor", "--bus",       sim.Path(), "--mode",
                                         "modbus",  "--addresses", "01",       "--interval",
                                         "100",     "--seconds",   "2"};
        args.insert(args.end(), mqtt.begin(), mqtt.end());
        return args;
    }
    std::string Url() const { return broker.Url("plant"); }
    std::string Ca() const { return broker.CaFile(); }
    TempFolder folder;
    LoginBroker broker{folder.Path(), kUser, kSecret};
    SimProcess sim{{"--protocol", "modbus", "--address", "1"}};
};

TEST_F(MqttTls, APasswordFileLogsInOverTls) {
    const RunResult r = Cli(Monitor({"--mqtt", Url(), "--mqtt-ca", Ca(), "--mqtt-user", kUser,
                                     "--mqtt-password-file", folder.Path() + "/password"}),
                            20s);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const Counts c = CountsIn(r.err);
    EXPECT_GT(c.delivered, 0) << r.err;
    EXPECT_EQ(c.dropped, 0) << r.err;
    EXPECT_EQ(size_t(c.delivered), Lines(r.out).size());
    EXPECT_EQ(r.err.find(kSecret), std::string::npos);
    EXPECT_EQ(r.out.find(kSecret), std::string::npos);
}

// What goes wrong is told once, in the library's words, and nothing counts as delivered.
TEST_F(MqttTls, AWrongPasswordOrAnUntrustedBrokerIsTold) {
    const struct {
        const char* what;
        bool trusted;
        const char* password;
        const char* told;
    } rows[] = {
        {"wrong password", true, "not-the-password", "not authorised"},
        {"no password", true, nullptr, "not authorised"},
        {"the system's CAs do not know the test CA", false, kSecret, "TLS"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> mqtt = {"--mqtt", Url(), "--mqtt-user", kUser};
        if (row.trusted) {
            mqtt.push_back("--mqtt-ca");
            mqtt.push_back(Ca());
        }
        if (row.password)
            setenv("VANTORI_MQTT_PASSWORD", row.password, 1);
        else
            unsetenv("VANTORI_MQTT_PASSWORD");
        const RunResult r = Cli(Monitor(mqtt), 20s);
        unsetenv("VANTORI_MQTT_PASSWORD");
        EXPECT_EQ(r.exitCode, 1) << row.what << "\n" << r.err;
        EXPECT_NE(r.err.find("cannot connect"), std::string::npos) << row.what << "\n" << r.err;
        EXPECT_NE(r.err.find(row.told), std::string::npos) << row.what << "\n" << r.err;
        EXPECT_EQ(CountsIn(r.err).delivered, 0) << r.err;
        EXPECT_EQ(r.err.find(kSecret), std::string::npos) << row.what;
        if (row.password) {
            EXPECT_EQ(r.err.find(row.password), std::string::npos) << row.what;
        }
    }
}

// A URL holding a login, or any malformed URL, is refused without repeating it.
TEST(MqttUrl, ASecretInTheUrlIsRefusedUnshown) {
    for (const std::string url :
         {"mqtt://plant:Zq7-secret-Wx4@127.0.0.1/p", "mqtts://plant:Zq7-secret-Wx4@host:99999/p",
          "mqtp://plant:Zq7-secret-Wx4@host/p", "mqtt://host:Zq7-secret-Wx4/p"}) {
        const RunResult r = Cli({"monitor", "--bus", "/dev/null", "--mode", "modbus", "--addresses",
                                 "01", "--mqtt", url},
                                10s);
        EXPECT_EQ(r.exitCode, 2) << url << "\n" << r.err;
        EXPECT_NE(r.err.find("--mqtt: "), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(kSecret), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find(kSecret), std::string::npos);
    }
}

// A password over plain mqtt:// works as the plant chose, but the monitor says it goes
// unencrypted, and still never shows it.
TEST(MqttUrl, APasswordOverPlainMqttIsWarnedOf) {
    TempFolder folder;
    SimProcess sim{{"--protocol", "modbus", "--address", "1"}};
    ASSERT_FALSE(sim.Path().empty());
    const std::string file = folder.Path() + "/password";
    WriteText(file, std::string(kSecret) + "\r\nsecond line\n");
    const RunResult r = Cli(
        {"monitor", "--bus", sim.Path(), "--mode", "modbus", "--addresses", "01", "--seconds", "1",
         "--mqtt", "mqtt://127.0.0.1:1/plant", "--mqtt-user", kUser, "--mqtt-password-file", file},
        10s);
    EXPECT_NE(r.err.find("unencrypted"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(kSecret), std::string::npos) << r.err;
    EXPECT_EQ(r.exitCode, 1) << r.err;
}

}  // namespace
}  // namespace vantori::test
