// Byte runs written as byte lists ("AA 55 02 F4"), for readable test tables.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "protocol/HexText.h"

namespace vantori::test {

inline std::vector<uint8_t> Hex(std::string_view text) {
    std::vector<uint8_t> bytes;
    ParseHexText(text, bytes);
    return bytes;
}

}  // namespace vantori::test
