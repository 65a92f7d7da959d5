/*
 * Renders a BusConfig as TOML text and puts that text on disk. The whole text is built in memory
 * first, then goes to a side file that takes the target's place once it is written and closed.
 * Numbers are not checked against the reader's ranges, so the caller must bring a config that
 * keeps them.
 */
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "BusConfigWords.h"
#include "buses/BusConfig.h"

namespace vantori {
namespace {

using toml_text::TomlString;
using namespace bus_config_words;

// These lines are TOML comments, so the reader skips them. The address ranges are typed out here
// and not taken from MaxAddress; a change there has to be made here too.
constexpr const char* kConfigHeader =
    "# Vantori bus monitor set-up: the buses, the meters on each, and the timing they share.\n"
    "#\n"
    "# [timing]        interval_ms (a meter's poll period where it gives none; 0: every turn),\n"
    "#                 timeout_ms, retries, offline_after (failed polls in a row), reprobe_ms\n"
    "# [[bus]]         port (a device or tcp://HOST:PORT), mode modbus | rs485, baud,\n"
    "#                 parity none | odd | even\n"
    "# [[bus.meter]]   address (MODBUS-RTU 1 to 247, RS485 1 to 100), name, profile (a meter\n"
    "#                 profile file, relative to this file), interval_ms, low, high (limits in\n"
    "#                 the scaled unit); all but the address may be left out\n";

// The shortest text that reads back as the same double; TOML takes "1e+20" and "0.5" alike.
// Minus zero is written as 0: "-0" reads back as the integer 0, and the file would not write
// again to the same text.
std::string NumberText(double value) {
    if (value == 0)
        value = 0.0;
    char text[64];
    // The shortest form of a double needs at most 24 characters, so 64 hold it. to_chars adds no
    // terminator, hence the end pointer.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string Why() {
    return std::strerror(errno);
}

}  // namespace

std::string BusConfigToToml(const BusConfig& config) {
    const BusTiming& t = config.timing;
    std::string out = kConfigHeader;
    out += "\n[timing]\n";
    out += "interval_ms = " + std::to_string(t.intervalMs) + "\n";
    out += "timeout_ms = " + std::to_string(t.timeoutMs) + "\n";
    out += "retries = " + std::to_string(t.retries) + "\n";
    out += "offline_after = " + std::to_string(t.offlineAfter) + "\n";
    out += "reprobe_ms = " + std::to_string(t.reprobeMs) + "\n";
    for (const BusSetup& b : config.buses) {
        out += "\n[[bus]]\n";
        out += "port = " + TomlString(b.port) + "\n";
        out += "mode = " + TomlString(WordOf(kModes, b.mode)) + "\n";
        out += "baud = " + std::to_string(b.baud) + "\n";
        out += "parity = " + TomlString(WordOf(kParities, b.parity)) + "\n";
        // In TOML a [[bus.meter]] belongs to the last [[bus]] above it, so the meters must follow
        // their own bus before the next one starts.
        for (const MeterSetup& m : b.meters) {
            out += "\n  [[bus.meter]]\n";
            out += "  address = " + std::to_string(m.address) + "\n";
            if (!m.name.empty())
                out += "  name = " + TomlString(m.name) + "\n";
            if (!m.profile.empty())
                out += "  profile = " + TomlString(m.profile) + "\n";
            // Tests for presence, not value: a set 0 is written out, while an unset period is left
            // out and reads back unset.
            if (m.intervalMs)
                out += "  interval_ms = " + std::to_string(*m.intervalMs) + "\n";
            if (m.low)
                out += "  low = " + NumberText(*m.low) + "\n";
            if (m.high)
                out += "  high = " + NumberText(*m.high) + "\n";
        }
    }
    return out;
}

std::string WriteBusConfigFile(const std::string& path, const BusConfig& config) {
    // A folder as target would be renamed over only to fail late; say so first.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return path + ": " + std::strerror(EISDIR);
    const std::string text = BusConfigToToml(config);
    // In the same folder the rename stays on one file system, which it needs to replace `path` in
    // one step.
    const std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file)
        return path + ": " + Why();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // errno is read at once, before fclose can change it; the first reason found is the one kept.
    std::string why = written ? std::string() : Why();
    // A full disk may show only when the buffer goes out at the close.
    if (std::fclose(file) != 0 && why.empty())
        why = Why();
    if (why.empty()) {
        std::filesystem::rename(part, path, ec);
        if (!ec)
            return {};
        why = ec.message();
    }
    // Reached on a failure alone. `why` holds its text by now, since `ec` is used again here.
    std::filesystem::remove(part, ec);
    return path + ": " + why;
}

}  // namespace vantori
