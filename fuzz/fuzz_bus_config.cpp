// Bus monitor set-up files as a technician might mistype them. Exactly one of a set-up and a
// message comes back; a message names the source; what is written of a set-up reads back
// equal and writes again to the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "buses/BusConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vantori;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const BusConfigResult r = BusConfigFromToml(text, "fuzz.toml");
    if (r.config.has_value() == !r.error.empty())
        std::abort();
    if (!r.config) {
        if (r.error.rfind("fuzz.toml", 0) != 0)
            std::abort();
        return 0;
    }
    const std::string written = BusConfigToToml(*r.config);
    const BusConfigResult back = BusConfigFromToml(written, "written.toml");
    if (!back.config || !(*back.config == *r.config) || BusConfigToToml(*back.config) != written)
        std::abort();
    return 0;
}
