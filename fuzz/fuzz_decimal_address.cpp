// A VARNO RS485 address box: decimal text, checked and stepped.
#include <cstdlib>
#include <string_view>

#include "numtext/DecimalText.h"
#include "protocol/Address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)vantori::ParseLeadingInt(text);
    const vantori::AddressCheck check =
        vantori::CheckDeviceAddress(vantori::InterfaceMode::MODE_RS485, text);
    // An accepted address lies in 1 to 100, both ends included.
    if (check.status == vantori::AddressStatus::Ok && (check.address < 1 || check.address > 100)) {
        std::abort();
    }
    // Empty stands for zero-length text and nothing else, so a lone blank must get another status.
    if ((check.status == vantori::AddressStatus::Empty) != text.empty())
        std::abort();
    for (int change : {-1, 1}) {
        const auto step =
            vantori::StepAddressText(vantori::InterfaceMode::MODE_RS485, text, change);
        // Whatever the text, a step either way yields 2 to 10 characters, and decimal text is not
        // flagged as too long.
        if (step.text.size() < 2 || step.text.size() > 10 || step.tooLong)
            std::abort();
    }
    return 0;
}
