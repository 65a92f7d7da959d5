/*
 * Gives each meter of a bus its profile, in the bus's order: the fallback where none is named,
 * otherwise the one read from its file.
 */
#include "monitor/MeterProfiles.h"

#include <map>

#include "profiles/ProfileFile.h"

namespace vantori {

BusProfiles ReadBusProfiles(const BusSetup& bus, const MeterProfile& fallback) {
    BusProfiles result;
    std::map<std::string, MeterProfile> read;
    for (const MeterSetup& m : bus.meters) {
        if (m.profile.empty()) {
            result.profiles.push_back(fallback);
            continue;
        }
        // Meters naming the same path share one read of the file.
        auto known = read.find(m.profile);
        if (known == read.end()) {
            ProfileFileResult file = ReadProfileFile(m.profile);
            if (!file.profile) {
                // One unreadable file fails the whole bus, so no partial list goes back with the
                // error.
                result.profiles.clear();
                result.error = std::move(file.error);
                result.fault = std::move(file.fault);
                return result;
            }
            known = read.emplace(m.profile, std::move(*file.profile)).first;
        }
        result.profiles.push_back(known->second);
    }
    return result;
}

}  // namespace vantori
