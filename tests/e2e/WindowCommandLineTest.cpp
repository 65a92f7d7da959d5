// The window's command line: what it takes and refuses, the real program answering --help,
// --version and a refused option with no display to reach, and a screenshot scene played
// against the simulated meter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "app/CommandLine.h"
#include "support/Process.h"
#include "version/Version.h"

namespace {

using vantori_app::CommandLine;
using vantori_app::ParseCommandLine;

// One row of the table. Rows are filled by position, so one that sets err must also write out port
// and screenshot, and one that stops early takes the defaults below. Those defaults are
// expectations too: a row that names no port requires the parsed port to be empty.
struct ParseCase {
    const char* name;
    std::vector<std::string> args;  // after the program name
    std::optional<int> exitCode;    // none: the window starts
    std::string port = "";
    std::string screenshot = "";
    std::string err = "";  // part of what stderr says
    // Compared only when the window starts; rows that end the program leave it unchecked.
    std::string scene = "main";
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a parameter, so a failing
// row appears under its name and not as a dump of its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class Parse : public testing::TestWithParam<ParseCase> {};

// Calls the parser directly, in this process, with no program started and no window made. All
// checks but the scene's run for every row, so a row that exits also says what port and screenshot
// must hold: HelpAmongOthers gives a port yet expects none back.
TEST_P(Parse, TakesOrRefuses) {
    const ParseCase& c = GetParam();
    // The parser takes the list with the program name in front, so each row's own arguments begin
    // at index 1.
    QStringList args{QStringLiteral("vantori")};
    for (const std::string& a : c.args)
        args.append(QString::fromStdString(a));
    const CommandLine line = ParseCommandLine(args);
    // Both sides are optionals: a row without an exit code matches only a result without one, and
    // an exit code of 0 does not count as starting the window.
    EXPECT_EQ(line.exitCode, c.exitCode);
    EXPECT_EQ(line.port.toStdString(), c.port);
    EXPECT_EQ(line.screenshot.toStdString(), c.screenshot);
    if (!c.exitCode) {
        EXPECT_EQ(line.screenshotScene.toStdString(), c.scene);
    }
    const std::string err = line.err.toStdString();
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
    // A refusal must end with the hint to --help. Any other outcome, help and version included,
    // must leave stderr empty.
    if (c.exitCode == 2)
        EXPECT_NE(err.find("Try 'vantori --help'."), std::string::npos) << err;
    else
        EXPECT_EQ(err, "");
    // An empty optional compares unequal to 0, so the right side is true both for a started window
    // and for exit 2, and stdout must be empty there. Only exit 0 makes it false, which demands
    // some text.
    EXPECT_EQ(line.out.isEmpty(), c.exitCode != 0);
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and made of letters, digits and underscores.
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
        ParseCase{"ScreenshotScene",
                  {"--port", "/dev/pts/3", "--screenshot", "log.png", "--screenshot-window", "log"},
                  std::nullopt,
                  "/dev/pts/3",
                  "log.png",
                  "",
                  "log"},
        ParseCase{"ScreenshotSceneUnknown",
                  {"--screenshot", "a.png", "--screenshot-window", "kitchen"},
                  2,
                  "",
                  "",
                  "--screenshot-window takes main, getinfo,"},
        ParseCase{"ScreenshotSceneWithoutFile",
                  {"--screenshot-window", "log"},
                  2,
                  "",
                  "",
                  "--screenshot-window needs --screenshot FILE."},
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
    // These calls change the environment of the test process itself and nothing restores it, so
    // tests run later in the same process see the change. A fixture that needs another platform
    // has to set it again.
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
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(run.out.rfind("Usage: vantori [options]\n", 0), 0u) << run.out;
    for (const char* option : {"--port <DEVICE>", "--screenshot <FILE>",
                               "--screenshot-window <NAME>", "--version", "--help"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    EXPECT_EQ(run.out.find("platform"), std::string::npos);  // Qt's own stay out of the way
    EXPECT_EQ(run.err, "");
}

TEST_F(Program, VersionPrintsTheVersionAndEnds) {
    const auto run = Vantori("--version");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The whole output is compared, so an extra line would fail. The expected text is compiled
    // into this test, so program and test must come from the same build.
    EXPECT_EQ(run.out, std::string("vantori ") + vantori::VersionText() + "\n");
    EXPECT_EQ(run.err, "");
}

// The table above matches only a part of the message; here the complete stderr is held, with its
// order and line ends.
TEST_F(Program, AnUnknownOptionIsRefused) {
    const auto run = Vantori("--bogus");
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vantori: Unknown option 'bogus'.\nTry 'vantori --help'.\n");
}

// A scene played against the simulated meter, as scripts/guide-shots plays it: the picture is
// a small indexed PNG; a port that cannot be opened ends without a picture and says why.
class Scene : public testing::Test {
  protected:
    // The offscreen platform draws without a display. A failed assertion here keeps the test body
    // from running, so no scene is played without a folder to write to.
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_TRUE(folder.isValid());
    }
    static vantori::test::RunResult Vantori(const std::vector<std::string>& args) {
        return vantori::test::Run(VANTORI_PATH, args, std::chrono::seconds(30));
    }
    // GoogleTest builds a new fixture for each test, so each starts with an empty folder, which is
    // deleted with its contents when the fixture goes.
    QTemporaryDir folder;
};

TEST_F(Scene, GetInfoAgainstTheSimulatorIsSavedAsASmallIndexedPicture) {
    // Lives until the end of the test, so the meter is there for as long as the program runs.
    vantori::test::SimProcess sim({"--protocol", "auto", "--address", "5"});
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    const std::string file = folder.filePath("getinfo.png").toStdString();
    const auto run = Vantori({"--port", sim.Path(), "--lang", "en", "--screenshot", file,
                              "--screenshot-window", "getinfo"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage image(QString::fromStdString(file));
    // A file that is missing or cannot be decoded gives a null image; stopping here keeps the
    // checks below from reporting on nothing.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_LE(image.colorCount(), 256);
    // Lower bounds only, so the layout may grow or shift without breaking the test; 601 by 401 is
    // the smallest size that passes.
    EXPECT_GT(image.width(), 600);
    EXPECT_GT(image.height(), 400);
}

TEST_F(Scene, APortThatDoesNotOpenGivesNoPicture) {
    const std::string file = folder.filePath("getinfo.png").toStdString();
    const auto run = Vantori({"--port", "/dev/vantori-no-such-port", "--screenshot", file,
                              "--screenshot-window", "getinfo"});
    // Exit 1, where a refused command line gives 2: the device name passes the parser, and the
    // failure comes later, when the port is opened.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("/dev/vantori-no-such-port"), std::string::npos) << run.err;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file)));
}

}  // namespace
