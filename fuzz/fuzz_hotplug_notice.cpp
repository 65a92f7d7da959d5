// Datagrams as the kernel's device notice socket could deliver them: read without reading past
// their end, and the answer is the same for the notice with a NUL appended.
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/HotplugNotice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> notice(data, data + size);
    const bool counts = vantori::IsTtyAddedOrRemoved(notice);
    std::vector<uint8_t> ended = notice;
    ended.push_back(0);
    if (!notice.empty() && notice.back() != 0 && vantori::IsTtyAddedOrRemoved(ended) != counts)
        std::abort();
    return 0;
}
