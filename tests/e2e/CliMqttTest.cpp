// vantori-cli monitor publishing to a real mosquitto broker on loopback: readings and retained
// statuses as a plant system subscribes to them, a broker restarted mid-run, and the last will
// when the monitor dies.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "OutputText.h"
#include "publish/MqttPublisher.h"
#include "support/MqttBroker.h"
#include "support/Process.h"
#include "support/TempFolder.h"

namespace vantori::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Each reading once: a reading sent again after a reconnection is the same reading.
size_t DistinctReadings(const std::vector<Message>& messages) {
    std::vector<std::string> seen;
    for (const Message& m : messages)
        if (!m.retained && m.topic.find("/status") == std::string::npos)
            seen.push_back(m.topic + "\n" + m.payload);
    std::sort(seen.begin(), seen.end());
    return size_t(std::unique(seen.begin(), seen.end()) - seen.begin());
}

class Mqtt : public testing::Test {
  protected:
    void SetUp() override {
        if (access(kBroker, X_OK) != 0)
            GTEST_SKIP() << kBroker << " is not installed (Debian's mosquitto)";
        ASSERT_TRUE(broker.Start());
        ASSERT_FALSE(sim.Path().empty());
    }
    std::vector<std::string> Monitor(const std::string& seconds) const {
        return {"monitor",
                "--bus",
                sim.Path(),
                "--mode",
                "modbus",
                "--addresses",
                "01-03",
                "--interval",
                "100",
                "--timeout",
                "100",
                "--offline-after",
                "1",
                "--seconds",
                seconds,
                "--mqtt",
                broker.Url("plant")};
    }
    TempFolder folder;
    Broker broker{folder.Path()};
    SimProcess sim{{"--protocol", "modbus", "--address", "1-3", "--silent", "2"}};
};

TEST_F(Mqtt, ReadingsAndRetainedStatusesReachASubscriber) {
    Subscriber live(broker.Port(), "plant/#");
    const std::string bus = "plant/" + TopicLevelOf(sim.Path());
    const RunResult r = Cli(Monitor("2"), 20s);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(live.WaitFor(
        [](const Message& m) { return m.topic == "plant/status" && m.payload == "offline"; }));
    int readings = 0;
    for (const Message& m : live.Messages()) {
        if (m.topic == bus + "/01") {
            ++readings;
            EXPECT_EQ(Unquoted(Member(m.payload, "verdict")), "valid") << m.payload;
            EXPECT_EQ(Unquoted(Member(m.payload, "address")), "01");
            EXPECT_FALSE(m.retained);
        }
    }
    EXPECT_GE(readings, 5);
    // Every line the monitor printed went to the broker too.
    EXPECT_NE(r.err.find("dropped"), std::string::npos) << r.err;

    // Later subscribers find the meters' statuses and the monitor's, retained.
    Subscriber later(broker.Port(), "plant/#");
    for (const auto& [topic, payload] :
         std::vector<std::pair<std::string, std::string>>{{bus + "/01/status", "online"},
                                                          {bus + "/02/status", "offline"},
                                                          {bus + "/03/status", "online"},
                                                          {"plant/status", "offline"}}) {
        EXPECT_TRUE(later.WaitFor([&, t = topic, p = payload](const Message& m) {
            return m.topic == t && m.payload == p && m.retained;
        })) << topic;
    }
}

// The broker goes away for a while: the monitor polls on, keeps what it reads in its queue,
// reconnects and delivers it.
TEST_F(Mqtt, ABrokerRestartedMidRunGetsWhatWasReadMeanwhile) {
    Background monitor(VANTORI_CLI_PATH, Monitor("8"));
    ASSERT_TRUE(monitor.Started());
    {
        Subscriber before(broker.Port(), "plant/+/01");
        ASSERT_TRUE(before.WaitFor([](const Message&) { return true; }));
    }
    broker.Stop();
    const auto awaySince = std::chrono::system_clock::now();
    std::this_thread::sleep_for(1500ms);
    const auto awayUntil = std::chrono::system_clock::now();
    ASSERT_TRUE(broker.Start());
    Subscriber after(broker.Port(), "plant/+/01");
    // A reading taken while the broker was away arrives once the monitor is back (it tries
    // again 1, 2, 4 s after the loss).
    const auto takenWhileAway = [&](const Message& m) {
        const std::string time = Unquoted(Member(m.payload, "time"));
        std::tm parts{};
        strptime(time.c_str(), "%Y-%m-%dT%H:%M:%S", &parts);
        const auto at = std::chrono::system_clock::from_time_t(timegm(&parts));
        return at >= std::chrono::time_point_cast<std::chrono::seconds>(awaySince) + 1s &&
               at < awayUntil;
    };
    EXPECT_TRUE(after.WaitFor(takenWhileAway, 7s));
    EXPECT_EQ(monitor.Wait(15s), 0) << monitor.Err();
    const std::string err = monitor.Err();
    EXPECT_NE(err.find(" 0 dropped"), std::string::npos) << err;
    EXPECT_EQ(Occurrences(err, "connection lost"), 1u) << err;
    EXPECT_EQ(Occurrences(err, ": connected"), 1u) << err;
}

// A broker that comes up after the monitor started: the monitor keeps trying, tells the
// failure and the connection once each, and what it read meanwhile reaches the broker.
TEST_F(Mqtt, ABrokerStartedLateGetsTheReadings) {
    broker.Stop();
    Background monitor(VANTORI_CLI_PATH, Monitor("9"));
    ASSERT_TRUE(monitor.Started());
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(broker.Start());
    Subscriber plant(broker.Port(), "plant/+/+");
    EXPECT_TRUE(plant.WaitFor([](const Message& m) { return !m.retained; }, 8s));
    EXPECT_EQ(monitor.Wait(15s), 0) << monitor.Err();
    const std::string err = monitor.Err();
    EXPECT_EQ(Occurrences(err, "cannot connect"), 1u) << err;
    EXPECT_EQ(Occurrences(err, ": connected"), 1u) << err;
    const Counts c = CountsIn(err);
    EXPECT_EQ(c.dropped, 0) << err;
    EXPECT_EQ(size_t(c.delivered), Lines(monitor.Out()).size()) << err;
}

// A broker that hangs for 5 s (SIGSTOP): its socket stays open and nothing is acknowledged.
// Afterwards what the monitor counts delivered is what a subscriber got, and every reading
// made is counted delivered or dropped.
TEST_F(Mqtt, AStalledBrokerIsCountedTrue) {
    Subscriber plant(broker.Port(), "plant/+/+");
    Background monitor(VANTORI_CLI_PATH, Monitor("9"));
    ASSERT_TRUE(monitor.Started());
    ASSERT_TRUE(plant.WaitFor([](const Message& m) { return !m.retained; }));
    broker.Pause();
    std::this_thread::sleep_for(5s);
    broker.Resume();
    const int code = monitor.Wait(20s);
    const std::string err = monitor.Err();
    const Counts c = CountsIn(err);
    ASSERT_GE(c.delivered, 0) << err;
    const size_t made = Lines(monitor.Out()).size();
    EXPECT_EQ(size_t(c.delivered + c.dropped), made) << err;
    EXPECT_EQ(code, c.dropped == 0 ? 0 : 1) << err;
    // The last acknowledged readings may still be on their way to the subscriber.
    for (const auto end = Clock::now() + 5s;
         DistinctReadings(plant.Messages()) < size_t(c.delivered) && Clock::now() < end;)
        std::this_thread::sleep_for(50ms);
    const size_t received = DistinctReadings(plant.Messages());
    EXPECT_EQ(received, size_t(c.delivered)) << err;
    std::printf("stalled broker: %zu made, %ld delivered, %ld dropped, %zu received\n", made,
                c.delivered, c.dropped, received);
}

// A listener that takes the connection and never answers it: nothing is acknowledged, so
// every reading is dropped, said so, and the exit status is not 0.
TEST_F(Mqtt, AListenerThatNeverAnswersDeliversNothing) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(fd, 4), 0);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    std::vector<std::string> args = Monitor("2");
    args.back() = "mqtt://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/plant";
    const RunResult r = Cli(args, 20s);
    close(fd);
    const Counts c = CountsIn(r.err);
    EXPECT_EQ(c.delivered, 0) << r.err;
    EXPECT_GT(c.dropped, 0) << r.err;
    EXPECT_EQ(size_t(c.dropped), Lines(r.out).size()) << r.err;
    EXPECT_EQ(r.exitCode, 1) << r.err;
}

// A port that goes away mid-run: its meters' retained statuses turn offline at once, while the
// monitor still runs, and the other bus's meter stays online and read.
TEST_F(Mqtt, ALostPortTurnsItsMetersOfflineAtOnce) {
    SimProcess other{{"--protocol", "modbus", "--address", "5"}};
    ASSERT_FALSE(other.Path().empty());
    std::vector<std::string> args = Monitor("8");
    for (const char* word :
         {"--bus", other.Path().c_str(), "--mode", "modbus", "--addresses", "05"})
        args.emplace_back(word);
    Background monitor(VANTORI_CLI_PATH, args);
    ASSERT_TRUE(monitor.Started());
    const std::string bus = "plant/" + TopicLevelOf(sim.Path());
    const std::string otherBus = "plant/" + TopicLevelOf(other.Path());
    {
        Subscriber online(broker.Port(), bus + "/01/status");
        ASSERT_TRUE(online.WaitFor([](const Message& m) { return m.payload == "online"; }));
    }
    const std::string lostPath = sim.Path();
    sim.Stop(SIGTERM);
    Subscriber statuses(broker.Port(), "plant/+/+/status");
    for (const std::string& topic : {bus + "/01/status", bus + "/02/status", bus + "/03/status"}) {
        EXPECT_TRUE(statuses.WaitFor(
            [&](const Message& m) { return m.topic == topic && m.payload == "offline"; }, 5s))
            << topic;
    }
    // Told on stderr at once, while the monitor runs on.
    EXPECT_NE(monitor.Err().find("vantori-cli: --bus " + lostPath + ": "), std::string::npos)
        << monitor.Err();
    Subscriber readings(broker.Port(), otherBus + "/05");
    EXPECT_TRUE(readings.WaitFor(
        [](const Message& m) { return Unquoted(Member(m.payload, "verdict")) == "valid"; }));
    EXPECT_TRUE(statuses.WaitFor([&](const Message& m) {
        return m.topic == otherBus + "/05/status" && m.payload == "online";
    }));
    EXPECT_EQ(monitor.Wait(15s), 3) << monitor.Err();
}

// A monitor that dies without a word is marked offline by the broker (its last will).
TEST_F(Mqtt, TheLastWillMarksADeadMonitorOffline) {
    Background monitor(VANTORI_CLI_PATH, Monitor("30"));
    ASSERT_TRUE(monitor.Started());
    {
        Subscriber running(broker.Port(), "plant/status");
        ASSERT_TRUE(running.WaitFor([](const Message& m) { return m.payload == "online"; }));
    }
    monitor.Stop(SIGKILL);
    Subscriber afterDeath(broker.Port(), "plant/status");
    EXPECT_TRUE(afterDeath.WaitFor([](const Message& m) { return m.payload == "offline"; }));
}

// A port's topic level, as a plant system reads it back; the pairs beside each other made the
// same level before every byte outside [A-Za-z0-9_.-] was escaped.
TEST(TopicLevel, NoTwoPortsShareALevel) {
    const struct {
        const char* port;
        const char* level;
    } rows[] = {
        {"/dev/ttyUSB0", "%2Fdev%2FttyUSB0"},
        {"dev_ttyUSB0", "dev_ttyUSB0"},
        {"/dev/tty USB0", "%2Fdev%2Ftty%20USB0"},
        {"/dev/tty_USB0", "%2Fdev%2Ftty_USB0"},
        {"COM1", "COM1"},
        {"_COM1", "_COM1"},
        {"meter:502", "meter%3A502"},
        {"meter_502", "meter_502"},
        {"a/b", "a%2Fb"},
        {"a%2Fb", "a%252Fb"},
        {"plant+#", "plant%2B%23"},
        {"仪表", "%E4%BB%AA%E8%A1%A8"},
        {"", "%"},
    };
    std::vector<std::string> levels;
    for (const auto& row : rows) {
        EXPECT_EQ(TopicLevel(row.port), row.level) << row.port;
        levels.push_back(TopicLevel(row.port));
    }
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(std::adjacent_find(levels.begin(), levels.end()), levels.end());
}

// Two ports whose names differ only where the old rule wrote '_' keep their own retained
// statuses and readings.
TEST_F(Mqtt, PortsThatDifferOnlyInEscapedBytesPublishApart) {
    SimProcess other{{"--protocol", "modbus", "--address", "1"}};
    ASSERT_FALSE(other.Path().empty());
    const std::string spaced = folder.Path() + "/bus 1", underlined = folder.Path() + "/bus_1";
    ASSERT_EQ(symlink(sim.Path().c_str(), spaced.c_str()), 0);
    ASSERT_EQ(symlink(other.Path().c_str(), underlined.c_str()), 0);
    const RunResult r = Cli({"monitor", "--bus", spaced, "--mode", "modbus", "--addresses", "01",
                             "--bus", underlined, "--mode", "modbus", "--addresses", "01",
                             "--interval", "100", "--seconds", "2", "--mqtt", broker.Url("plant")},
                            20s);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Subscriber later(broker.Port(), "plant/+/01/status");
    for (const std::string& port : {spaced, underlined}) {
        const std::string topic = "plant/" + TopicLevelOf(port) + "/01/status";
        EXPECT_TRUE(later.WaitFor([&](const Message& m) {
            return m.topic == topic && m.payload == "online" && m.retained;
        })) << topic;
    }
    EXPECT_NE(TopicLevelOf(spaced), TopicLevelOf(underlined));
}

}  // namespace
}  // namespace vantori::test
