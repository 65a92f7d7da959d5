// Hexadecimal text from the send box and the custom command box.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "protocol/HexText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> bytes{0x01, 0x02};
    const int count = vantori::ParseHexText(text, bytes);
    // Bytes already there stay in front; at most one byte per character.
    if (count < 0 || bytes.size() != 2u + static_cast<size_t>(count) || bytes[0] != 0x01 ||
        bytes[1] != 0x02 || static_cast<size_t>(count) > size) {
        std::abort();
    }
    // What the byte-list format writes reads back the same.
    const std::span<const uint8_t> parsed(bytes.data() + 2, bytes.size() - 2);
    std::vector<uint8_t> again;
    if (vantori::ParseHexText(vantori::FormatByteList(parsed), again) != count)
        std::abort();
    if (!std::equal(again.begin(), again.end(), parsed.begin()))
        std::abort();
    return 0;
}
