// Byte runs written as byte lists ("AA 55 02 F4") in test tables, read without any code under
// test: each whitespace-separated token is one byte of one or two hexadecimal digits. Anything
// else is a mistake in the table and throws, so a typo cannot pass as fewer bytes.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantori::test {

inline std::vector<uint8_t> Bytes(std::string_view list) {
    std::istringstream in{std::string(list)};
    std::vector<uint8_t> out;
    std::string token;
    while (in >> token) {
        const bool oneByte =
            token.size() <= 2 && std::all_of(token.begin(), token.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) != 0;
            });
        if (!oneByte)
            throw std::invalid_argument("not a hexadecimal byte: " + token);
        out.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
    }
    return out;
}

}  // namespace vantori::test
