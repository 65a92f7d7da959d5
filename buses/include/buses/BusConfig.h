// The set-up file of a bus monitor: the buses (port, mode, line settings), the meters on each
// (address, name, profile file, poll interval, limits) and the timing every bus shares, as
// TOML. Read with a message that names the file, the line and the field; written back so that
// the written text reads as the same set-up. Standard library and toml++ only, no Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/BusPlan.h"
#include "protocol/FileFault.h"

namespace vantori {

struct BusConfig {
    BusTiming timing;
    std::vector<BusSetup> buses;  // at least one, ports distinct
    bool operator==(const BusConfig&) const = default;
};

struct BusConfigResult {
    std::optional<BusConfig> config;  // set when the text is a good set-up
    // Empty when `config` is set; else one line, "NAME:LINE: what is wrong" ("NAME: what is
    // wrong" for a fault of the whole file), naming the bus, the meter and the key at fault.
    std::string error;
    std::optional<file_fault::Fault> fault;  // what `error` says, for a front end's own words
};

// The ranges a set-up file's numbers must keep (the cli's options keep the same).
inline constexpr int kMaxIntervalMs = 3'600'000;
inline constexpr int kMinTimeoutMs = 10, kMaxTimeoutMs = 60'000;
inline constexpr int kMaxRetries = 10;
inline constexpr int kMaxOfflineAfter = 1000;
inline constexpr int kMinReprobeMs = 100, kMaxReprobeMs = 3'600'000;
inline constexpr uint32_t kMinBaud = 50, kMaxBaud = 4'000'000;

// The set-up `text` states; `sourceName` names it in messages. Refused: TOML syntax, a missing
// or unknown key, a wrong type, an unknown word, a number out of range, no bus or a bus without
// meters, a port or an address given twice, a low limit above the high one.
BusConfigResult BusConfigFromToml(std::string_view text, std::string_view sourceName);

// The set-up in the file at `path`; a file that cannot be read gives "PATH: the system's reason".
BusConfigResult ReadBusConfigFile(const std::string& path);

// `config` as a set-up file: a comment header saying what the keys mean, then every key, so
// that BusConfigFromToml reads it back equal. Ends in a newline.
std::string BusConfigToToml(const BusConfig& config);

// Writes `config` to `path` whole or not at all: a temporary file in the same folder, renamed
// over `path` once written and closed. Empty when done; else "PATH: the system's reason".
std::string WriteBusConfigFile(const std::string& path, const BusConfig& config);

// Where a meter's `profile` lies for a set-up file at `configPath`: an absolute path as it is,
// a relative one from the set-up file's folder; empty stays empty.
std::string ProfilePathFor(const std::string& configPath, const std::string& profile);

}  // namespace vantori
