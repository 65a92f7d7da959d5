/*
 * Turns text such as "1-3, 7" into the addresses 1, 2, 3 and 7. Items are split at spaces, commas
 * and tabs, and each end of a range goes through the same strict number parser. One bad item
 * empties the whole list and is handed back in `bad`.
 */
#include "protocol/AddressList.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "protocol/Address.h"

namespace vantori {

namespace {

std::optional<uint8_t> OneAddress(InterfaceMode mode, std::string_view text) {
    int base = 10;
    int max = kMaxRs485Address;
    if (mode == InterfaceMode::MODE_MODBUS) {
        base = 16;
        max = kMaxModbusAddress;
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
            text.remove_prefix(2);
    } else if (mode != InterfaceMode::MODE_RS485) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars stops at the first character it cannot use, so `end` must be the text's end;
    // otherwise "12x" would pass as 12.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > max)
        return std::nullopt;
    return static_cast<uint8_t>(value);
}

}  // namespace

AddressList ParseAddressList(InterfaceMode mode, std::string_view text) {
    AddressList list;
    // Repeats are dropped and first appearance sets the order: "3,1-4" gives 3, 1, 2, 4.
    const auto add = [&list](int address) {
        const auto a = static_cast<uint8_t>(address);
        if (std::find(list.addresses.begin(), list.addresses.end(), a) == list.addresses.end())
            list.addresses.push_back(a);
    };
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of(" ,\t", at);
        const std::string_view item =
            text.substr(at, end == std::string_view::npos ? end : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        if (item.empty())
            continue;
        const size_t dash = item.find('-');
        const auto first = OneAddress(mode, item.substr(0, dash));
        const auto last =
            dash == std::string_view::npos ? first : OneAddress(mode, item.substr(dash + 1));
        // A reversed range such as "5-2" is refused as a whole.
        if (!first || !last || *first > *last) {
            list.bad = std::string(item);
            list.addresses.clear();
            return list;
        }
        for (int a = *first; a <= *last; ++a)
            add(a);
    }
    return list;
}

}  // namespace vantori
