// The window's command line: what it takes and refuses, and the real program answering
// --help, --version and a refused option with no display to reach.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/Process.h"
#include "version/Version.h"

namespace {

using vantori_app::CommandLine;
using vantori_app::ParseCommandLine;

struct ParseCase {
    const char* name;
    std::vector<std::string> args;  // after the program name
    std::optional<int> exitCode;    // none: the window starts
    std::string port = "";
    std::string screenshot = "";
    std::string err = "";  // part of what stderr says
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, TakesOrRefuses) {
    const ParseCase& c = GetParam();
    QStringList args{QStringLiteral("vantori")};
    for (const std::string& a : c.args)
        args.append(QString::fromStdString(a));
    const CommandLine line = ParseCommandLine(args);
    EXPECT_EQ(line.exitCode, c.exitCode);
    EXPECT_EQ(line.port.toStdString(), c.port);
    EXPECT_EQ(line.screenshot.toStdString(), c.screenshot);
    const std::string err = line.err.toStdString();
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
    if (c.exitCode == 2)
        EXPECT_NE(err.find("Try 'vantori --help'."), std::string::npos) << err;
    else
        EXPECT_EQ(err, "");
    EXPECT_EQ(line.out.isEmpty(), c.exitCode != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Parse,
    testing::Values(
        ParseCase{"Nothing", {}, std::nullopt},
        ParseCase{"Port", {"--port", "/dev/pts/3"}, std::nullopt, "/dev/pts/3"},
        ParseCase{"PortWithEquals", {"--port=/dev/pts/3"}, std::nullopt, "/dev/pts/3"},
        ParseCase{
            "RawServer", {"--port", "tcp://192.0.2.7:4001"}, std::nullopt, "tcp://192.0.2.7:4001"},
        ParseCase{"TelnetServer",
                  {"--port=rfc2217://meters.example:2217"},
                  std::nullopt,
                  "rfc2217://meters.example:2217"},
        ParseCase{"ServerWithoutPort",
                  {"--port", "tcp://192.0.2.7"},
                  2,
                  "",
                  "",
                  "--port tcp://192.0.2.7: no port"},
        ParseCase{"ServerPortOutOfRange",
                  {"--port", "rfc2217://host:70000"},
                  2,
                  "",
                  "",
                  "from 1 to 65535"},
        ParseCase{"Screenshot", {"--screenshot", "window.png"}, std::nullopt, "", "window.png"},
        // What QApplication reads itself stays usable.
        ParseCase{"QtPlatform",
                  {"-platform", "offscreen", "--port", "/dev/ttyUSB0"},
                  std::nullopt,
                  "/dev/ttyUSB0"},
        ParseCase{"QtStyleAndReverse", {"-style=fusion", "-reverse"}, std::nullopt},
        ParseCase{"Help", {"--help"}, 0}, ParseCase{"ShortHelp", {"-h"}, 0},
        ParseCase{"HelpAmongOthers", {"--port", "/dev/pts/3", "-h"}, 0},
        ParseCase{"Version", {"--version"}, 0}, ParseCase{"ShortVersion", {"-v"}, 0},
        ParseCase{"Unknown", {"--bogus"}, 2, "", "", "vantori: Unknown option 'bogus'."},
        ParseCase{"UnknownBeatsHelp", {"-h", "--bogus"}, 2, "", "", "Unknown option 'bogus'."},
        ParseCase{"PortWithoutDevice", {"--port"}, 2, "", "", "Missing value after '--port'."},
        ParseCase{
            "StrayArgument", {"/dev/ttyUSB0"}, 2, "", "", "unexpected argument '/dev/ttyUSB0'"},
        ParseCase{"ScreenshotWithoutName",
                  {"--screenshot", ""},
                  2,
                  "",
                  "",
                  "--screenshot needs a file name"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The real program, with nothing that could lead Qt to a display: were it to make its
// QApplication, it would abort.
class Program : public testing::Test {
  protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    static vantori::test::RunResult Vantori(const std::string& arg) {
        return vantori::test::Run(VANTORI_PATH, {arg}, std::chrono::seconds(10));
    }
};

TEST_F(Program, HelpPrintsTheOptionsAndEnds) {
    const auto run = Vantori("--help");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Usage: vantori [options]\n", 0), 0u) << run.out;
    for (const char* option : {"--port <DEVICE>", "--screenshot <FILE>", "--version", "--help"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    EXPECT_EQ(run.out.find("platform"), std::string::npos);  // Qt's own stay out of the way
    EXPECT_EQ(run.err, "");
}

TEST_F(Program, VersionPrintsTheVersionAndEnds) {
    const auto run = Vantori("--version");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string("vantori ") + vantori::VersionText() + "\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(Program, AnUnknownOptionIsRefused) {
    const auto run = Vantori("--bogus");
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vantori: Unknown option 'bogus'.\nTry 'vantori --help'.\n");
}

}  // namespace
