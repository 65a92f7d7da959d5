#include "protocol/HotplugNotice.h"

#include <string_view>

namespace vantori {

bool IsTtyAddedOrRemoved(std::span<const uint8_t> notice) {
    const std::string_view text(reinterpret_cast<const char*>(notice.data()), notice.size());
    bool tty = false;
    bool addedOrRemoved = false;
    bool header = true;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\0', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view field = text.substr(at, end - at);
        at = end + 1;
        if (header) {
            // The kernel's form begins "ACTION@DEVPATH"; udev's own begins with its magic
            // word, and its fields are for udev's readers.
            if (field.find('@') == std::string_view::npos)
                return false;
            header = false;
            continue;
        }
        if (field == "SUBSYSTEM=tty")
            tty = true;
        else if (field == "ACTION=add" || field == "ACTION=remove")
            addedOrRemoved = true;
    }
    return tty && addedOrRemoved;
}

}  // namespace vantori
