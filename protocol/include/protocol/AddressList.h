// A list of device addresses as a user types it: "01-05, 0A 10" in MODBUS-RTU (hexadecimal, as
// the address box), "1-5, 12" in VARNO RS485 (decimal). Items are separated by blanks or
// commas; an item is one address or a range FIRST-LAST.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/InterfaceMode.h"

namespace vantori {

struct AddressList {
    std::vector<uint8_t> addresses;  // in the order typed, each once
    std::string bad;                 // the first item that is no address or range of the mode
    bool Ok() const { return bad.empty(); }
};

// The addresses `text` names in `mode` (1..100 decimal in RS485, 01..F7 hexadecimal with an
// optional 0x in MODBUS-RTU); a range whose first address is above its last is bad. An empty
// text is an empty list; TTL-RS232 takes no address, so any item there is bad.
AddressList ParseAddressList(InterfaceMode mode, std::string_view text);

}  // namespace vantori
