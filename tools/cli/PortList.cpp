/*
 * Lists the serial ports of the machine in an order people expect, and spells COM names the way
 * Windows needs to open them. On Windows the list comes from the registry, elsewhere from a scan
 * of the device folder, and both are sorted with NaturalLess. A folder or key that cannot be
 * opened gives no entries instead of an error.
 */
#include "cli/PortList.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vantori::cli {
namespace {

// The cast matters: std::isdigit is undefined for a negative char, which a byte above 127 can be.
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

// Compares character by character, except that two runs of digits meeting at the same point are
// compared as numbers: COM9 comes before COM10 because one digit is fewer than two. Each string
// has its own index, since the runs may differ in length.
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t ei = i;
            size_t ej = j;
            while (ei < a.size() && IsDigit(a[ei]))
                ++ei;
            while (ej < b.size() && IsDigit(b[ej]))
                ++ej;
            // Leading zeros aside, a longer run of digits is the larger number.
            std::string_view na(a.data() + i, ei - i);
            std::string_view nb(b.data() + j, ej - j);
            while (na.size() > 1 && na.front() == '0')
                na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0')
                nb.remove_prefix(1);
            if (na.size() != nb.size())
                return na.size() < nb.size();
            // Equally long runs sort as text just as they do as numbers, so nothing is converted
            // and no run is too long.
            if (na != nb)
                return na < nb;
            // Equal numbers are stepped over whole, so COM01 and COM1 rank as equal and neither
            // comes first, as std::sort requires.
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // One string is used up here, and the one with less left goes first: ttyS before ttyS1.
    return a.size() - i < b.size() - j;
}

// Accepts one to three digits: com12 becomes \\\\.\\COM12. Any other name is returned unchanged.
std::string WindowsDevicePath(const std::string& name) {
    // "COM" and a number, in any case: the device namespace is the only way past COM9.
    const bool com = name.size() > 3 && name.size() <= 6 &&
                     std::toupper(static_cast<unsigned char>(name[0])) == 'C' &&
                     std::toupper(static_cast<unsigned char>(name[1])) == 'O' &&
                     std::toupper(static_cast<unsigned char>(name[2])) == 'M' &&
                     std::all_of(name.begin() + 3, name.end(), IsDigit);
    return com ? "\\\\.\\COM" + name.substr(3) : name;
}

std::vector<PortEntry> ListSerialPortsIn(const std::filesystem::path& dev) {
    namespace fs = std::filesystem;
    std::vector<PortEntry> byId;
    std::error_code ec;
    // The error_code forms keep a missing by-id folder from throwing; the loop then simply does
    // not run.
    for (fs::directory_iterator it(dev / "serial" / "by-id", ec), end; !ec && it != end;
         it.increment(ec)) {
        PortEntry e{it->path().string(), {}};
        const fs::path target = fs::read_symlink(it->path(), ec);
        // An entry that is no link is still listed, only without a detail, so its error is
        // forgotten.
        ec.clear();
        // A relative link counts from its own folder: ../../ttyUSB0 in /dev/serial/by-id becomes
        // /dev/ttyUSB0.
        if (!target.empty())
            e.detail = (target.is_absolute() ? target : (it->path().parent_path() / target))
                           .lexically_normal()
                           .string();
        byId.push_back(std::move(e));
    }
    std::vector<PortEntry> devices;
    ec.clear();
    for (fs::directory_iterator it(dev, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const std::string_view prefix : {"ttyS", "ttyUSB", "ttyACM"}) {
            // Something must follow the prefix, and digits only: ttyS0 passes, ttyS and ttySAC0 do
            // not.
            if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                std::all_of(name.begin() + long(prefix.size()), name.end(), IsDigit)) {
                devices.push_back({it->path().string(), {}});
                break;
            }
        }
    }
    const auto byName = [](const PortEntry& a, const PortEntry& b) {
        return NaturalLess(a.name, b.name);
    };
    // Sorted apart and then joined, so the by-id names stay ahead. A device with a by-id link
    // appears in both groups.
    std::sort(byId.begin(), byId.end(), byName);
    std::sort(devices.begin(), devices.end(), byName);
    byId.insert(byId.end(), devices.begin(), devices.end());
    return byId;
}

std::vector<PortEntry> ListSerialPorts() {
#ifdef _WIN32
    std::vector<PortEntry> ports;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return ports;
    // Each value: the driver's device name, holding the port's name ("COM3").
    for (DWORD i = 0;; ++i) {
        char valueName[256];
        DWORD nameSize = sizeof valueName;
        BYTE data[256];
        // One byte is held back for the terminator written below, as registry text may be stored
        // without one.
        DWORD dataSize = sizeof data - 1;
        DWORD type = 0;
        const LONG rc =
            RegEnumValueA(key, i, valueName, &nameSize, nullptr, &type, data, &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        // A value that cannot be read or is not text is passed over, and the index still moves on.
        if (rc != ERROR_SUCCESS || type != REG_SZ)
            continue;
        data[dataSize] = 0;
        std::string port(reinterpret_cast<const char*>(data));
        while (!port.empty() && port.back() == '\0')
            port.pop_back();
        ports.push_back({port, std::string(valueName, nameSize)});
    }
    RegCloseKey(key);
    std::sort(ports.begin(), ports.end(),
              [](const PortEntry& a, const PortEntry& b) { return NaturalLess(a.name, b.name); });
    return ports;
#else
    return ListSerialPortsIn("/dev");
#endif
}

}  // namespace vantori::cli
