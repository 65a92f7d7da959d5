// The serial ports this machine has, for `vantori-cli ports`.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vantori::cli {

struct PortEntry {
    std::string name;    // what --port takes: "/dev/ttyUSB0", "COM3"
    std::string detail;  // where it leads or what the system calls it; empty when nothing
};

// The machine's serial ports: on Windows the registry's list (HARDWARE\DEVICEMAP\SERIALCOMM),
// elsewhere ListSerialPortsIn("/dev"). Sorted by name, numbers in numeric order.
std::vector<PortEntry> ListSerialPorts();

// The serial devices under `dev`: the links in serial/by-id (detail: the device they lead to),
// then ttyS*, ttyUSB* and ttyACM* (COM-style names ordered by their number: ttyS2 before
// ttyS10). Empty when there are none or `dev` cannot be read.
std::vector<PortEntry> ListSerialPortsIn(const std::filesystem::path& dev);

// The device path for a port name as Windows users write it: "COM3" and "com3" give
// "\\.\COM3" (needed from COM10 on, harmless below), "\\.\COM12" stays as it is; other
// names are passed through unchanged.
std::string WindowsDevicePath(const std::string& name);

// Orders names as a person counts: equal text compares by the number that follows.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace vantori::cli
