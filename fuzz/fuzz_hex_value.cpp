// The hexadecimal value of an address box stepped by its spin button.
#include <cstdlib>
#include <string_view>

#include "protocol/HexText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vantori::HexTextValue v = vantori::HexTextToInt(text);
    if (v.tooLong != (size > 8))
        std::abort();
    if (v.tooLong && v.value != 0)
        std::abort();
    // The value never has more digits than the text has characters.
    if (!v.tooLong && vantori::FormatAddress(v.value).size() > (size < 2 ? 2 : size))
        std::abort();
    return 0;
}
