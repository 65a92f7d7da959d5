/*
 * Checks which kernel device notices vantori::IsTtyAddedOrRemoved takes as a terminal appearing or
 * vanishing. Notice turns readable fields into the raw bytes, the table pairs each byte run with
 * the wanted verdict, and one loop compares them. The rows that count have an action@path header,
 * an add or remove action and the subsystem tty; the refused rows break one of these conditions or
 * are empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/HotplugNotice.h"

namespace {

// A notice as the kernel sends it: the fields joined by NULs, one after the last.
std::vector<uint8_t> Notice(std::initializer_list<std::string> fields, bool lastEnded = true) {
    std::string text;
    // Adding the character '\0' puts a real NUL byte after the field; the string literal "\0"
    // would add nothing, as it reads as an empty C string.
    for (const std::string& f : fields)
        text += f + '\0';
    // Drops the NUL after the last field only. The empty check matters because pop_back on an
    // empty string is undefined.
    if (!lastEnded && !text.empty())
        text.pop_back();
    return {text.begin(), text.end()};
}

TEST(HotplugNotice, OnlyATerminalAddedOrRemovedCounts) {
    const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0";
    const struct {
        std::vector<uint8_t> notice;
        bool counts;
        const char* what;
    } cases[] = {
        {Notice({"add@" + usb, "ACTION=add", "DEVPATH=" + usb, "SUBSYSTEM=tty", "MAJOR=188",
                 "MINOR=0", "DEVNAME=ttyUSB0", "SEQNUM=4711"}),
         true, "an adapter plugged in"},
        {Notice({"remove@" + usb, "ACTION=remove", "DEVPATH=" + usb, "SUBSYSTEM=tty",
                 "DEVNAME=ttyUSB0"},
                false),
         true, "pulled out, the last field without its NUL"},
        {Notice({"change@" + usb, "ACTION=change", "DEVPATH=" + usb, "SUBSYSTEM=tty"}), false,
         "a change is no new port"},
        {Notice({"bind@/devices/x/1-2:1.0", "ACTION=bind", "SUBSYSTEM=usb"}), false,
         "the USB interface, not its terminal"},
        {Notice({"add@/devices/virtual/block/loop0", "ACTION=add", "SUBSYSTEM=block"}), false,
         "another subsystem"},
        {Notice({"libudev", "ACTION=add", "SUBSYSTEM=tty"}), false, "udev's own form"},
        {Notice({"add@/x", "SUBSYSTEM=ttyX", "ACTION=add"}), false, "a look-alike subsystem"},
        {Notice({"add@/x", "ACTION=add"}), false, "no subsystem"},
        {Notice({"ACTION=add", "SUBSYSTEM=tty"}), false, "no header"},
        {{}, false, "empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vantori::IsTtyAddedOrRemoved(c.notice), c.counts) << c.what;
}

}  // namespace
