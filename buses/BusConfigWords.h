// The words a set-up file uses for the mode and the parity, read and written from the same
// rows so the reader and the writer never disagree.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "profiles/TomlText.h"
#include "protocol/Address.h"
#include "protocol/InterfaceMode.h"
#include "protocol/LineSettings.h"

namespace vantori::bus_config_words {

using toml_text::ByWord;
using toml_text::WordOf;
using toml_text::Words;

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

inline int64_t MaxAddress(InterfaceMode mode) {
    return mode == InterfaceMode::MODE_MODBUS ? kMaxModbusAddress : kMaxRs485Address;
}

}  // namespace vantori::bus_config_words
