// The kernel's device notices (Linux uevents) as a port list reads them: whether a notice
// tells of a terminal device (a serial port) that came or went.
#pragma once

#include <cstdint>
#include <span>

namespace vantori {

// True when `notice` (one uevent datagram: "ACTION@DEVPATH" and then KEY=VALUE fields, each
// ended by a NUL; the last may lack it) says a device of the tty subsystem was added or
// removed. False for anything else: other subsystems and actions, udev's own re-sent form,
// text that is not a notice at all.
bool IsTtyAddedOrRemoved(std::span<const uint8_t> notice);

}  // namespace vantori
