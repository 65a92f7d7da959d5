// The three programs print one version: the project's, followed by what git describe says of
// the checkout the build came from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "support/Process.h"
#include "version/Version.h"

namespace {

using vantori::test::RunResult;

struct Tool {
    const char* name;
    const char* path;
};

constexpr Tool kPrograms[] = {{"vantori", VANTORI_PATH},
                              {"vantori-cli", VANTORI_CLI_PATH},
                              {"vantori-sim", VANTORI_SIM_PATH}};

// What `NAME --version` prints after "NAME ", without the line end; "" when it fails.
std::string VersionOf(const Tool& program) {
    const RunResult run = vantori::test::Run(program.path, {"--version"}, std::chrono::seconds(10));
    EXPECT_EQ(run.exitCode, 0) << program.name << ": " << run.err;
    EXPECT_EQ(run.err, "") << program.name;
    const std::string head = std::string(program.name) + " ";
    if (run.out.rfind(head, 0) != 0 || run.out.empty() || run.out.back() != '\n') {
        ADD_FAILURE() << program.name << " printed '" << run.out << "'";
        return "";
    }
    return run.out.substr(head.size(), run.out.size() - head.size() - 1);
}

class OneVersion : public testing::Test {
  protected:
    // The window must print its version without reaching for a display.
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
};

TEST_F(OneVersion, TheThreeProgramsPrintTheSameVersion) {
    const std::string window = VersionOf(kPrograms[0]);
    EXPECT_EQ(VersionOf(kPrograms[1]), window);
    EXPECT_EQ(VersionOf(kPrograms[2]), window);
    EXPECT_EQ(window, vantori::VersionText());
    // The project's version, then in parentheses what git describe gave, if anything.
    const std::regex form(std::regex_replace(VANTORI_PROJECT_VERSION, std::regex("\\."), "\\.") +
                          "( \\([0-9A-Za-z._+~-]+\\))?");
    EXPECT_TRUE(std::regex_match(window, form)) << window;
}

// In a checkout the version names the commit, as git itself describes it now. A commit made
// after the build would show here as a stale version: build again before running the tests.
TEST_F(OneVersion, AGitCheckoutNamesItsCommit) {
    const std::string git = VANTORI_GIT;
    if (git.empty())
        GTEST_SKIP() << "no git";
    const RunResult top =
        vantori::test::Run(git, {"-C", VANTORI_SOURCE_DIR, "rev-parse", "--show-toplevel"});
    char* real = realpath(VANTORI_SOURCE_DIR, nullptr);
    const std::string source = real ? real : "";
    std::free(real);
    if (top.exitCode != 0 || top.out != source + "\n")
        GTEST_SKIP() << "the source is no git checkout of its own";
    const RunResult describe =
        vantori::test::Run(git, {"-C", VANTORI_SOURCE_DIR, "describe", "--always", "--tags"});
    ASSERT_EQ(describe.exitCode, 0) << describe.err;
    const std::string commit = describe.out.substr(0, describe.out.find('\n'));
    const std::string version = VersionOf(kPrograms[1]);
    const std::string expected = std::string(VANTORI_PROJECT_VERSION) + " (" + commit;
    EXPECT_TRUE(version == expected + ")" || version == expected + "-dirty)") << version;
}

}  // namespace
