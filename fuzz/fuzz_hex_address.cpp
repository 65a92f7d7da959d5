// A MODBUS-RTU address box: one hexadecimal byte, checked and stepped.
#include <cstdlib>
#include <string_view>

#include "protocol/Address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vantori::AddressCheck check =
        vantori::CheckDeviceAddress(vantori::InterfaceMode::MODE_MODBUS, text);
    // An accepted address lies in 1 to 0xF7, which is 247.
    if (check.status == vantori::AddressStatus::Ok && (check.address < 1 || check.address > 0xF7)) {
        std::abort();
    }
    for (int change : {-1, 1}) {
        const auto step =
            vantori::StepAddressText(vantori::InterfaceMode::MODE_MODBUS, text, change);
        // Holds for unreadable and over-long input too: a step still yields 2 to 8 characters.
        if (step.text.size() < 2 || step.text.size() > 8)
            std::abort();
        // The flag follows length alone: 8 characters pass and 9 set it, whatever they are.
        if (step.tooLong != (size > 8))
            std::abort();
    }
    return 0;
}
