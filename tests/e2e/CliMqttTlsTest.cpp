// vantori-cli monitor against a real mosquitto that plants run: a TLS listener with a
// certificate this test makes with openssl, a password file and no anonymous logins. The
// secret is never in what the monitor prints, nor in a refused URL's message.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "OutputText.h"
#include "support/MqttBroker.h"
#include "support/Process.h"
#include "support/TempFolder.h"

namespace vantori::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kUser = "plant";
constexpr const char* kSecret = "Zq7-secret-Wx4";

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A CA, and a server certificate for 127.0.0.1 signed by it; true when openssl made them.
bool MakeCertificates(const std::string& dir) {
    Write(dir + "/san.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string q = " >/dev/null 2>&1";
    const std::string d = "'" + dir + "/";
    return std::system(("openssl req -x509" + ec + " -keyout " + d + "ca.key' -out " + d +
                        "ca.crt' -days 2 -subj /CN=vantori-test-ca" + q)
                           .c_str()) == 0 &&
           std::system(("openssl req" + ec + " -keyout " + d + "server.key' -out " + d +
                        "server.csr' -subj /CN=127.0.0.1" + q)
                           .c_str()) == 0 &&
           std::system(("openssl x509 -req -in " + d + "server.csr' -CA " + d + "ca.crt' -CAkey " +
                        d + "ca.key' -CAcreateserial -out " + d + "server.crt' -days 2 -extfile " +
                        d + "san.ext'" + q)
                           .c_str()) == 0;
}

class MqttTls : public testing::Test {
  protected:
    void SetUp() override {
        if (!Broker::Installed() || access("/usr/bin/openssl", X_OK) != 0 ||
            access("/usr/bin/mosquitto_passwd", X_OK) != 0)
            GTEST_SKIP() << "needs Debian's mosquitto and openssl";
        const std::string dir = folder.Path();
        ASSERT_TRUE(MakeCertificates(dir));
        ASSERT_EQ(std::system(("mosquitto_passwd -c -b '" + dir + "/passwd' " + kUser + " " +
                               kSecret + " >/dev/null 2>&1")
                                  .c_str()),
                  0);
        Write(dir + "/password", std::string(kSecret) + "\n");
        // The broker may drop to its own user: the files it reads must be readable to it.
        chmod(dir.c_str(), 0755);
        for (const char* f : {"/ca.crt", "/server.crt", "/server.key", "/passwd"})
            chmod((dir + f).c_str(), 0644);
        broker = std::make_unique<Broker>(
            dir, "cafile " + dir + "/ca.crt\ncertfile " + dir + "/server.crt\nkeyfile " + dir +
                     "/server.key\nallow_anonymous false\npassword_file " + dir + "/passwd\n");
        ASSERT_TRUE(broker->Start());
        ASSERT_FALSE(sim.Path().empty());
    }
    std::vector<std::string> Monitor(std::vector<std::string> mqtt) const {
        std::vector<std::string> args = {"monitor", "--bus",       sim.Path(), "--mode",
                                         "modbus",  "--addresses", "01",       "--interval",
                                         "100",     "--seconds",   "2"};
        args.insert(args.end(), mqtt.begin(), mqtt.end());
        return args;
    }
    std::string Url() const { return broker->Url("plant", "mqtts"); }
    std::string Ca() const { return folder.Path() + "/ca.crt"; }
    TempFolder folder;
    std::unique_ptr<Broker> broker;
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
    Write(file, std::string(kSecret) + "\r\nsecond line\n");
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
