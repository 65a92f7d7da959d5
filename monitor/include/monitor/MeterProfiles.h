// The profiles a bus's meters name, read from their files for the engine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/BusPlan.h"
#include "protocol/FileFault.h"
#include "protocol/MeterProfile.h"

namespace vantori {

struct BusProfiles {
    std::vector<MeterProfile> profiles;  // one per meter, in the bus's order; empty on error
    std::string error;  // empty when read; else the profile reader's "FILE:LINE: what is wrong"
    std::optional<file_fault::Fault> fault;  // what `error` says, for a front end's own words
};

// One profile per meter of `bus`: the file its `profile` names (a path as given, each file
// read once), or `fallback` where it names none.
BusProfiles ReadBusProfiles(const BusSetup& bus, const MeterProfile& fallback);

}  // namespace vantori
