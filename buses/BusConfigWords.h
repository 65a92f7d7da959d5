// The words a set-up file uses for the mode and the parity, read and written from the same
// rows so the reader and the writer never disagree.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/Address.h"
#include "protocol/InterfaceMode.h"
#include "protocol/LineSettings.h"

namespace vantori::bus_config_words {

template <typename E, size_t N>
using Words = std::array<std::pair<E, std::string_view>, N>;

// A bus has addresses: RS232 (one meter, no address) is no bus mode.
inline constexpr Words<InterfaceMode, 2> kModes{{
    {InterfaceMode::MODE_MODBUS, "modbus"},
    {InterfaceMode::MODE_RS485, "rs485"},
}};

inline constexpr Words<Parity, 3> kParities{{
    {Parity::None, "none"},
    {Parity::Odd, "odd"},
    {Parity::Even, "even"},
}};

template <typename E, size_t N>
std::optional<E> ByWord(const Words<E, N>& words, std::string_view word) {
    for (const auto& [value, w] : words) {
        if (w == word)
            return value;
    }
    return std::nullopt;
}

template <typename E, size_t N>
std::string_view WordOf(const Words<E, N>& words, E value) {
    for (const auto& [v, w] : words) {
        if (v == value)
            return w;
    }
    return words[0].second;
}

template <typename E, size_t N>
std::string WordList(const Words<E, N>& words) {
    std::string list;
    for (size_t i = 0; i < N; ++i) {
        if (i > 0)
            list += i + 1 == N ? " or " : ", ";
        list += words[i].second;
    }
    return list;
}

inline int64_t MaxAddress(InterfaceMode mode) {
    return mode == InterfaceMode::MODE_MODBUS ? kMaxModbusAddress : kMaxRs485Address;
}

}  // namespace vantori::bus_config_words
