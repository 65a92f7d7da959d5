// Profile files as a technician might mistype them. Exactly one of a profile and a message
// comes back; a message names the source; a profile passes ProfileFault, and what is written
// of it reads back and writes again to the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "profiles/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantori;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ProfileFileResult r = ProfileFromToml(text, "fuzz.toml");
    if (r.profile.has_value() == !r.error.empty())
        std::abort();
    if (!r.profile) {
        if (r.error.rfind("fuzz.toml", 0) != 0)
            std::abort();
        return 0;
    }
    if (ProfileFault(*r.profile))
        std::abort();
    const std::string written = ProfileToToml(*r.profile);
    const ProfileFileResult back = ProfileFromToml(written, "written.toml");
    if (!back.profile || ProfileToToml(*back.profile) != written)
        std::abort();
    return 0;
}
