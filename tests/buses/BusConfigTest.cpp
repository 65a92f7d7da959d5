// The bus monitor's set-up file: the sample as a technician reads it, a round trip through
// the writer, atomic writes, and faulty files each with the one message they get.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "buses/BusConfig.h"
#include "profiles/ProfileFile.h"
#include "support/TempFolder.h"

namespace vantori::test {
namespace {

// Exercises the set-up file's reader and writer through real files and in-memory TOML text. A read
// gives a result holding either a config or an error text, so the tests assert the config before
// they look inside it. Reading, writing and reading again must lead to an equal value, which ties
// the two directions together. The faulty texts are made from one good text by a single
// replacement each, so the one message expected can be traced to that change.
TEST(BusConfig, TheSampleReadsAsItIsWritten) {
    const BusConfigResult r = ReadBusConfigFile(VANTORI_BUSES_SAMPLE);
    ASSERT_TRUE(r.config) << r.error;
    const BusConfig& c = *r.config;
    // BusTiming is filled by position, so a change in the order of its members changes what these
    // five numbers mean, here and in the round trip below.
    EXPECT_EQ(c.timing, (BusTiming{1000, 200, 1, 3, 10000}));
    ASSERT_EQ(c.buses.size(), 2u);
    EXPECT_EQ(c.buses[0].port, "/dev/ttyUSB0");
    EXPECT_EQ(c.buses[0].mode, InterfaceMode::MODE_MODBUS);
    EXPECT_EQ(c.buses[0].baud, 9600u);
    ASSERT_EQ(c.buses[0].meters.size(), 2u);
    // The profile path is compared as it stands in the file, still relative. Resolving it against
    // the set-up file's folder is a separate step, done by ProfilePathFor further down.
    EXPECT_EQ(c.buses[0].meters[0],
              (MeterSetup{1, "Boiler inlet", "../../profiles/samples/panel-meter.toml",
                          std::nullopt, 10.0, 95.5}));
    // No profile is an empty string, but a limit or an interval that is not given is nullopt. That
    // keeps "no limit" apart from a limit of 0.
    EXPECT_EQ(c.buses[0].meters[1],
              (MeterSetup{2, "Boiler outlet", "", 500, std::nullopt, std::nullopt}));
    EXPECT_EQ(c.buses[1].mode, InterfaceMode::MODE_RS485);
    EXPECT_EQ(c.buses[1].baud, 19200u);
    EXPECT_EQ(c.buses[1].parity, Parity::None);  // left out
    EXPECT_EQ(c.buses[1].meters[0].high, 250.0);
    // The profile it names is found beside the set-up file, and is a good profile.
    const std::string profile = ProfilePathFor(VANTORI_BUSES_SAMPLE, c.buses[0].meters[0].profile);
    EXPECT_TRUE(ReadProfileFile(profile).profile) << profile;
}

TEST(BusConfig, WhatIsWrittenReadsBackEqual) {
    BusConfig c;
    c.timing = {0, 10, 0, 1000, 3'600'000};
    // Address 247 is the highest a MODBUS bus takes. The name's quotes, backslash and tab need
    // escaping in TOML. 1e20 is beyond a 64-bit integer, so it has to be written as a
    // floating-point number. 3.0000000000000004 is the next double above 3: it needs all 17
    // digits, as with 16 it would read back as 3.
    c.buses.push_back({"tcp://127.0.0.1:4001",
                       InterfaceMode::MODE_MODBUS,
                       115200,
                       Parity::Even,
                       {{247, "Tank \"A\", level\\1\t", "/abs/p.toml", 0, -0.1, 1e20},
                        {1, "", "", std::nullopt, std::nullopt, 3.0000000000000004}}});
    // More values at the ends of their ranges: baud 50 is the lowest, address 100 the highest on
    // an RS485 bus and 3600000 the longest meter interval. The name checks that text outside ASCII
    // survives.
    c.buses.push_back({"/dev/ttyS0",
                       InterfaceMode::MODE_RS485,
                       50,
                       Parity::Odd,
                       {{100, "锅炉 出口", "p.toml", 3'600'000, -273.15, std::nullopt}}});
    // A low limit of minus zero: TOML reads "-0" as the integer 0, so it is written as 0.
    c.buses.back().meters.push_back({7, "", "", std::nullopt, -0.0, std::nullopt});
    const std::string text = BusConfigToToml(c);
    const BusConfigResult back = BusConfigFromToml(text, "written");
    ASSERT_TRUE(back.config) << back.error << "\n" << text;
    EXPECT_EQ(*back.config, c) << text;
    // Comparing the texts catches what comparing the values cannot: -0.0 equals 0.0 as a double,
    // but a low limit written as "-0" would read back as 0 and be written differently the second
    // time.
    EXPECT_EQ(BusConfigToToml(*back.config), text);

    // And the sample, through the writer and back.
    const BusConfigResult sample = ReadBusConfigFile(VANTORI_BUSES_SAMPLE);
    ASSERT_TRUE(sample.config);
    EXPECT_EQ(*BusConfigFromToml(BusConfigToToml(*sample.config), "again").config, *sample.config);
}

TEST(BusConfig, WritesWholeOrNotAtAll) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const BusConfig c = *ReadBusConfigFile(VANTORI_BUSES_SAMPLE).config;
    // The target exists beforehand, so the write has to replace old content and not merely create
    // a file.
    const std::string path = folder.Write("plant.toml", "old text\n");
    // An empty string means success; on failure the returned text is the path and the system's
    // reason.
    EXPECT_EQ(WriteBusConfigFile(path, c), "");
    const BusConfigResult back = ReadBusConfigFile(path);
    ASSERT_TRUE(back.config) << back.error;
    EXPECT_EQ(*back.config, c);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    // A folder that is not there, and a folder as the target: the reason, nothing left.
    const std::string missing = folder.Path() + "/none/plant.toml";
    // The parent folder is not created for the caller, and the message names the path asked for,
    // not the ".part" file.
    EXPECT_EQ(WriteBusConfigFile(missing, c), missing + ": No such file or directory");
    EXPECT_EQ(WriteBusConfigFile(folder.Path(), c), folder.Path() + ": Is a directory");
    // The one entry left is plant.toml, so neither the good write nor the failed ones left
    // anything else in this folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

// What is not a regular file is refused at once by both readers, never waited on: a FIFO with
// no writer would block for ever, a device like /dev/zero never ends.
TEST(BusConfig, AFileThatCannotBeReadOrIsNoRegularFileSaysWhy) {
    TempFolder folder;
    const std::string fifo = folder.Path() + "/plant.toml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string none = folder.Path() + "/none.toml";
    using file_fault::Kind;
    // Each row is run through both readers, which must agree on the message and on the structured
    // fault. Only a failure reported by the system fills `detail`; a file refused for its type
    // leaves it empty.
    const struct {
        std::string path;
        std::string message;
        Kind kind;
        std::string detail;  // the system's words
    } cases[] = {
        {none, none + ": No such file or directory", Kind::CannotRead, "No such file or directory"},
        {folder.Path(), folder.Path() + ": not a regular file", Kind::NotRegular, ""},
        {fifo, fifo + ": not a regular file", Kind::NotRegular, ""},
        {"/dev/zero", "/dev/zero: not a regular file", Kind::NotRegular, ""},
        {"/dev/null", "/dev/null: not a regular file", Kind::NotRegular, ""},
    };
    for (const auto& c : cases) {
        const BusConfigResult config = ReadBusConfigFile(c.path);
        const ProfileFileResult profile = ReadProfileFile(c.path);
        EXPECT_EQ(config.error, c.message);
        EXPECT_EQ(profile.error, c.message);
        for (const auto& fault : {config.fault, profile.fault}) {
            ASSERT_TRUE(fault) << c.path;
            EXPECT_EQ(fault->kind, c.kind) << c.path;
            EXPECT_EQ(fault->source, c.path);
            EXPECT_EQ(fault->line, 0);
            EXPECT_EQ(fault->detail, c.detail) << c.path;
        }
    }
}

// A good set-up; each row below spoils one line of it. Line numbers count from its first line.
constexpr const char* kGoodText =
    "[timing]\n"           // 1
    "timeout_ms = 100\n"   // 2
    "\n"                   // 3
    "[[bus]]\n"            // 4
    "port = \"/dev/a\"\n"  // 5
    "mode = \"modbus\"\n"  // 6
    "baud = 9600\n"        // 7
    "[[bus.meter]]\n"      // 8
    "address = 1\n"        // 9
    "low = 1.5\n"          // 10
    "high = 2\n"           // 11
    "[[bus.meter]]\n"      // 12
    "address = 2\n"        // 13
    "\n"                   // 14
    "[[bus]]\n"            // 15
    "port = \"/dev/b\"\n"  // 16
    "mode = \"rs485\"\n"   // 17
    "[[bus.meter]]\n"      // 18
    "address = 100\n";     // 19

// `find` is replaced at its first occurrence in kGoodText; `message` is the complete error
// expected, line number included.
struct Fault {
    const char* find;
    const char* replace;
    const char* message;
};

TEST(BusConfig, FaultyFilesAndTheirMessages) {
    // The unspoiled text has to pass first, otherwise a row below could fail for a reason other
    // than its own replacement.
    ASSERT_TRUE(BusConfigFromToml(kGoodText, "plant.toml").config);
    const Fault faults[] = {
        {"timeout_ms = 100", "timeout_ms = 5", "plant.toml:2: timing: timeout_ms 5 (10 to 60000)"},
        {"timeout_ms = 100", "timeout = 100",
         "plant.toml:2: timing: unknown key \"timeout\" (interval_ms, timeout_ms, retries, "
         "offline_after, reprobe_ms)"},
        {"[timing]\ntimeout_ms = 100\n", "timing = 3\n",
         "plant.toml:1: timing is a whole number, not a table: write it as [timing]"},
        {"port = \"/dev/a\"\n", "",
         "plant.toml:4: bus 1: port missing (a device or a network name)"},
        {"port = \"/dev/a\"", "port = \"\"", "plant.toml:5: bus 1: port is empty"},
        {"port = \"/dev/b\"", "port = \"/dev/a\"",
         "plant.toml:16: bus 2: port \"/dev/a\" given to two buses"},
        {"mode = \"modbus\"", "mode = \"rs232\"",
         "plant.toml:6: bus 1 (/dev/a): mode \"rs232\" (modbus or rs485)"},
        {"mode = \"rs485\"\n", "", "plant.toml:15: bus 2 (/dev/b): mode missing (modbus or rs485)"},
        {"port = \"/dev/b\"", "port = \"modbus-tcp://gw\"",
         "plant.toml:17: bus 2 (modbus-tcp://gw): mode: a modbus-tcp:// port carries MODBUS "
         "requests only (VARNO frames need a serial line, tcp:// or rfc2217://)"},
        {"baud = 9600", "baud = \"9600\"",
         "plant.toml:7: bus 1 (/dev/a): baud is a string, not a whole number"},
        {"baud = 9600", "baud = 10", "plant.toml:7: bus 1 (/dev/a): baud 10 (50 to 4000000)"},
        {"baud = 9600", "baud = 9600\nparity = \"mark\"",
         "plant.toml:8: bus 1 (/dev/a): parity \"mark\" (none, odd or even)"},
        {"address = 1\n", "", "plant.toml:8: bus 1 (/dev/a): meter 1: address missing (1 to 247)"},
        {"address = 2", "address = 1",
         "plant.toml:13: bus 1 (/dev/a): meter 2: address 1 given twice on this bus"},
        {"address = 2", "address = 248",
         "plant.toml:13: bus 1 (/dev/a): meter 2: address 248 (1 to 247)"},
        {"address = 100", "address = 101",
         "plant.toml:19: bus 2 (/dev/b): meter 1: address 101 (1 to 100)"},
        {"low = 1.5", "low = 2.5",
         "plant.toml:10: bus 1 (/dev/a): meter 1: low limit above the high one"},
        {"high = 2", "high = true",
         "plant.toml:11: bus 1 (/dev/a): meter 1: high is true or false, not a number"},
        {"high = 2", "high = nan",
         "plant.toml:11: bus 1 (/dev/a): meter 1: high is not a finite number"},
        {"address = 2", "address = 2\ninterval_ms = -1",
         "plant.toml:14: bus 1 (/dev/a): meter 2: interval_ms -1 (0 to 3600000)"},
        {"address = 2", "address = 2\nunit = \"V\"",
         "plant.toml:14: bus 1 (/dev/a): meter 2: unknown key \"unit\" (address, name, profile, "
         "interval_ms, low, high)"},
        {"[[bus.meter]]\naddress = 100\n", "",
         "plant.toml:15: bus 2 (/dev/b): no meters: give each as [[bus.meter]] with its address"},
        {"[[bus.meter]]\naddress = 100\n", "meter = 1\n",
         "plant.toml:18: bus 2 (/dev/b): meter is a whole number, not a list: write each as "
         "[[bus.meter]]"},
        {"[timing]", "[timing\n",
         "plant.toml:1: Error while parsing table header: expected ']', saw '\\n'"},
    };
    for (const Fault& f : faults) {
        std::string text = kGoodText;
        const size_t at = text.find(f.find);
        // Stops at a row whose text no longer occurs in kGoodText; replace() would throw on npos.
        ASSERT_NE(at, std::string::npos) << f.find;
        text.replace(at, std::string_view(f.find).size(), f.replace);
        const BusConfigResult r = BusConfigFromToml(text, "plant.toml");
        EXPECT_FALSE(r.config) << f.message;
        EXPECT_EQ(r.error, f.message) << text;
    }
    // A file with only a comment is valid TOML, so the fault is the lack of buses, and there is no
    // line to point at.
    EXPECT_EQ(BusConfigFromToml("# nothing\n", "plant.toml").error,
              "plant.toml: no buses: give each as [[bus]] with its port and mode");
    EXPECT_EQ(BusConfigFromToml("\n[bus]\nport = \"/dev/a\"\n", "plant.toml").error,
              "plant.toml:2: bus is a table, not a list: write each as [[bus]]");
}

}  // namespace
}  // namespace vantori::test
