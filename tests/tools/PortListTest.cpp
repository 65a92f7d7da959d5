// The cli's port names: the Linux listing over a scratch /dev, the Windows device paths and
// the order a person counts in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/PortList.h"
#include "support/TempFolder.h"

namespace vantori::cli {
namespace {

namespace fs = std::filesystem;

// Joins each entry into one string, so a failed comparison prints readable lists. An entry without
// detail shows its name alone.
std::vector<std::string> Lines(const std::vector<PortEntry>& ports) {
    std::vector<std::string> out;
    for (const PortEntry& p : ports)
        out.push_back(p.detail.empty() ? p.name : p.name + " -> " + p.detail);
    return out;
}

TEST(PortList, ListsByIdLinksThenSerialDevicesInCountingOrder) {
    test::TempFolder dev;
    ASSERT_FALSE(dev.Path().empty());
    const fs::path root = dev.Path();
    // Plain files serve as devices, so the listing can only go by name here. Names without a
    // closing number (ttyS, ttySx), with a suffix (ttyUSB0.lock) or of another kind (tty1) must
    // drop out.
    for (const char* name : {"ttyS10", "ttyS2", "ttyS0", "ttyUSB1", "ttyUSB0", "ttyACM0", "tty",
                             "tty1", "ttyS", "ttySx", "console", "ttyUSB0.lock", "null"})
        std::ofstream(root / name).put('\n');
    fs::create_directories(root / "serial" / "by-id");
    // The targets are relative to the by-id folder, two levels below the root, and B is made
    // before A so that creation order cannot pass for sorting.
    fs::create_symlink("../../ttyUSB1", root / "serial/by-id/usb-Maker_Adapter_B-if00-port0");
    fs::create_symlink("../../ttyACM0", root / "serial/by-id/usb-Maker_Adapter_A-if00");
    const std::string r = root.string();
    // A linked device appears twice, through its link and under its own name.
    const std::vector<std::string> expected{
        r + "/serial/by-id/usb-Maker_Adapter_A-if00 -> " + r + "/ttyACM0",
        r + "/serial/by-id/usb-Maker_Adapter_B-if00-port0 -> " + r + "/ttyUSB1",
        r + "/ttyACM0",
        r + "/ttyS0",
        r + "/ttyS2",
        r + "/ttyS10",
        r + "/ttyUSB0",
        r + "/ttyUSB1",
    };
    EXPECT_EQ(Lines(ListSerialPortsIn(root)), expected);
}

TEST(PortList, AFolderWithoutSerialDevicesOrNoFolderGivesNone) {
    test::TempFolder dev;
    ASSERT_FALSE(dev.Path().empty());
    // Keeps the folder from being empty, so the name filter is put to work.
    std::ofstream(fs::path(dev.Path()) / "tty0").put('\n');
    EXPECT_TRUE(ListSerialPortsIn(dev.Path()).empty());
    EXPECT_TRUE(ListSerialPortsIn(fs::path(dev.Path()) / "missing").empty());
}

TEST(PortList, WindowsNamesBecomeDevicePaths) {
    // Only COM followed by digits alone gains the prefix, in upper case; everything else passes
    // unchanged, including a path that already has it. Windows needs the prefix from COM10 on.
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"COM3", R"(\\.\COM3)"},
        {"com12", R"(\\.\COM12)"},
        {"Com256", R"(\\.\COM256)"},
        {R"(\\.\COM12)", R"(\\.\COM12)"},
        {"COM", "COM"},
        {"COMX", "COMX"},
        {"COM3:", "COM3:"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowsDevicePath(c.name), c.path) << c.name;
}

TEST(PortList, NamesCompareAsAPersonCounts) {
    // Runs of digits compare as numbers, so 2 precedes 10 and 02 precedes 3. Equal names give
    // false both ways, as a sort's comparison must.
    const struct {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"COM2", "COM10", true},    {"COM10", "COM2", false}, {"COM3", "COM3", false},
        {"ttyS9", "ttyUSB0", true}, {"COM02", "COM3", true},  {"COM1", "COM1a", true},
        {"", "COM1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

}  // namespace
}  // namespace vantori::cli
