// The window's settings controls as a meter's reply reports them: the radio of the sample
// rate, decimal point and baud rate, and the item of the range list, each where the reply
// told it (a MODBUS-RTU read of registers 0x0001, 0x0003, 0x0004, 0x0005).
#pragma once

#include <optional>
#include <vector>

#include "protocol/ReplyFields.h"

namespace vantori {

struct ReadBackSettings {
    std::optional<int> rateIndex;   // radio index 0..4
    std::optional<int> pointIndex;  // radio index 0..4
    std::optional<int> baudIndex;   // radio index 0..4 (9600 is 0)
    std::optional<int> rangeIndex;  // range list item
    bool Empty() const { return !rateIndex && !pointIndex && !baudIndex && !rangeIndex; }
};

// From the decoded fields of a valid read reply; a code outside its table is left out.
ReadBackSettings SettingsOfFields(const std::vector<ReplyField>& fields);

// What `t` read back: the settings of a valid MODBUS-RTU read of holding registers (get
// information, or any 03 the register panel sent). A write's echo is what was asked for, not
// what the meter has, and a VARNO reply's data bytes have no layout to read them by: both
// give nothing.
ReadBackSettings ReadBackOf(const Transaction& t);

}  // namespace vantori
