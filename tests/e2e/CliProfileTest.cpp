// vantori-sim and vantori-cli reading the same meter profile over a real pseudo-terminal: the
// simulator's fixed value comes back as the profile's scaled number.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OutputText.h"
#include "support/Process.h"
#include "support/TempFolder.h"

namespace vantori::test {
namespace {

// A meter whose measurement is a signed 32-bit pair at 0006-0007, high word first, beside the
// point code at 0005, and whose point rule is 5-p.
constexpr const char* kPairProfile =
    "name = \"pair meter\"\n"
    "point_rule = \"5-p\"\n"
    "[[register]]\n"
    "register = 0x0005\n"
    "name = \"dp\"\n"
    "format = \"u16\"\n"
    "meaning = \"point\"\n"
    "[[register]]\n"
    "register = 0x0006\n"
    "name = \"reading\"\n"
    "format = \"s32\"\n"
    "words = \"high-first\"\n"
    "meaning = \"measurement\"\n";

// The meter's point code is 2 from its start: under p-1 one decimal, under 5-p three.
TEST(CliProfile, TheSimsValueComesBackScaledInEveryMode) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string sample = VANTORI_PROFILE_SAMPLE;
    const std::string pair = folder.Write("pair.toml", kPairProfile);
    const struct {
        const std::string& profile;
        const char* protocol;
        const char* value;
        std::vector<std::string> command;
        const char* scaled;
        const char* reading;  // the "reading" member
    } cases[] = {
        {sample,
         "rs232",
         "98765",
         {"--mode", "rs232", "scan-data"},
         "9876.5",
         R"({"measurement": 98765, "point": 2, "range": 0})"},
        {sample,
         "rs485",
         "-1234",
         {"--mode", "rs485", "--address", "5", "scan-data"},
         "-123.4",
         R"({"measurement": -1234, "point": 2, "range": 0})"},
        // Registers 0000-0005: the measurement and, in the same reply, the point code.
        {sample,
         "modbus",
         "1234",
         {"--mode", "modbus", "--address", "05", "custom", "05 03 00 00 00 06"},
         "123.4",
         R"({"measurement": 1234, "baud": 5, "model": 22017, "rate": 1, "range": 0, )"
         R"("point": 2})"},
        {pair,
         "modbus",
         "98765",
         {"--mode", "modbus", "--address", "05", "custom", "05 03 00 05 00 03"},
         "98.765",
         R"({"dp": 2, "reading": 98765})"},
    };
    for (const auto& c : cases) {
        SimProcess sim{{"--protocol", c.protocol, "--address", "5", "--value", c.value, "--profile",
                        c.profile}};
        ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
        std::vector<std::string> args{"send",      "--json", "--port",    sim.Path(),
                                      "--timeout", "500",    "--profile", c.profile};
        args.insert(args.end(), c.command.begin(), c.command.end());
        const RunResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 0) << c.protocol << r.out << r.err;
        EXPECT_EQ(Member(r.out, "verdict"), "\"valid\"") << r.out;
        EXPECT_EQ(Member(r.out, "value"), c.value) << r.out;
        EXPECT_EQ(Member(r.out, "scaled"), c.scaled) << r.out;
        EXPECT_DOUBLE_EQ(std::stod(Member(r.out, "scaled")), std::stod(c.scaled));
        EXPECT_EQ(Member(r.out, "reading"), c.reading) << r.out;
        EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText();
    }
}

// Without --profile the built-in profile gives the count, unscaled (its point rule is none).
TEST(CliProfile, WithoutAProfileJsonGivesTheCount) {
    SimProcess sim{{"--address", "5", "--value", "1234"}};
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    const RunResult r = Cli({"send", "--json", "--port", sim.Path(), "--timeout", "500", "--mode",
                             "rs485", "--address", "5", "scan-data"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Member(r.out, "value"), "1234") << r.out;
    EXPECT_EQ(Member(r.out, "scaled"), "1234") << r.out;
    EXPECT_EQ(Member(r.out, "reading"), "") << r.out;
    EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText();
}

// The text a reader sees, a poll's CSV columns and a scan's probe replies, by the sample.
TEST(CliProfile, TextCsvAndScanShowTheReading) {
    const std::string sample = VANTORI_PROFILE_SAMPLE;
    SimProcess sim{{"--address", "5", "--value", "1234", "--profile", sample}};
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    // Scan takes no --timeout: it probes at the window's pace.
    const std::vector<std::string> common{"--port", sim.Path(), "--profile", sample};
    auto run = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), common.begin(), common.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return Cli(head, std::chrono::seconds(60));
    };

    const RunResult text = run({"send", "--timeout", "500"}, {"--mode", "rs232", "scan-data"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    const auto lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 4u) << text.out;
    EXPECT_EQ(lines[2], "reading 123.4 V (raw 1234, point 2)");
    EXPECT_EQ(lines[3], "valid");

    const RunResult csv =
        run({"poll", "--csv", "--count", "2", "--interval", "20", "--timeout", "500"},
            {"--mode", "rs232", "scan-data"});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    const auto rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), 3u) << csv.out;
    EXPECT_EQ(rows[0],
              "time_ms,verdict,round_trip_ms,request,reply,fields,interval_ms,value,scaled,reading,"
              "unit");
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::string tail = ",1234,123.4,measurement=1234;point=2;range=0,V";
        ASSERT_GE(rows[i].size(), tail.size()) << rows[i];
        EXPECT_EQ(rows[i].substr(rows[i].size() - tail.size()), tail) << rows[i];
    }

    const RunResult scan = run({"scan"}, {"--mode", "rs485"});
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_EQ(scan.out, "05  model=22017;range=0;point=2;rate=1;baud=5\n");
    EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText();
}

// A profile that is not good stops either tool before it touches a line: exit 2 and the
// reader's message, naming the file, the line and the field.
TEST(CliProfile, ABadProfileFileIsAUsageError) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string bad =
        folder.Write("bad.toml",
                     "name = \"m\"\npoint_rule = \"p-1\"\n[[varno]]\nreply = \"scan\"\n"
                     "name = \"count\"\noffset = 0\nwidth = 3\norder = \"big\"\nsigned = true\n"
                     "meaning = \"measurement\"\n");
    const std::string missing = folder.Path() + "/none.toml";
    const std::string widthFault = bad + ":3: varno field \"count\": width 3 (1, 2 or 4)";
    const std::string missingFault = missing + ": No such file or directory";
    const struct {
        std::string program;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {VANTORI_SIM_PATH, {"--profile", bad}, "vantori-sim: --profile: " + widthFault + "\n"},
        {VANTORI_SIM_PATH,
         {"--profile", missing},
         "vantori-sim: --profile: " + missingFault + "\n"},
        // The port would not open either: the profile is judged first.
        {VANTORI_CLI_PATH,
         {"send", "--port", "/nonexistent/tty", "--profile", bad, "--mode", "rs232", "get-info"},
         "vantori-cli: --profile: " + widthFault + "\nTry 'vantori-cli --help'.\n"},
        {VANTORI_CLI_PATH,
         {"poll", "--port", "/nonexistent/tty", "--interval", "100", "--profile", missing, "--mode",
          "rs232", "get-info"},
         "vantori-cli: --profile: " + missingFault + "\nTry 'vantori-cli --help'.\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = test::Run(c.program, c.args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message);
    }
}

// A FIFO given as a file to read is refused at once, named: opened as a file it would wait for
// a writer for ever. The runner's limit ends the run should it hang.
TEST(CliProfile, AFifoAsAProfileOrASetUpFileIsRefusedAtOnce) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string fifo = folder.Path() + "/plant.toml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string fault = fifo + ": not a regular file\n";
    const std::string usage = "Try 'vantori-cli --help'.\n";
    const struct {
        std::string program;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {VANTORI_SIM_PATH, {"--profile", fifo}, "vantori-sim: --profile: " + fault},
        {VANTORI_CLI_PATH,
         {"send", "--port", "/nonexistent/tty", "--profile", fifo, "--mode", "rs232", "get-info"},
         "vantori-cli: --profile: " + fault + usage},
        {VANTORI_CLI_PATH, {"monitor", "--config", fifo}, "vantori-cli: --config: " + fault},
        {VANTORI_CLI_PATH,
         {"monitor", "--bus", "/nonexistent/tty", "--addresses", "01", "--profile", fifo},
         "vantori-cli: --profile: " + fault},
    };
    for (const auto& c : cases) {
        const RunResult r = test::Run(c.program, c.args, std::chrono::seconds(10));
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
    }
}

}  // namespace
}  // namespace vantori::test
