// Byte runs written as byte lists ("AA 55 02 F4") in test tables, read without any code under
// test: each whitespace-separated token is one byte in hexadecimal.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vantori::test {

inline std::vector<uint8_t> Bytes(std::string_view hex) {
    std::istringstream in{std::string(hex)};
    std::vector<uint8_t> out;
    std::string token;
    while (in >> token)
        out.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
    return out;
}

}  // namespace vantori::test
