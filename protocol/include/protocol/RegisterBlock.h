// A block of register values as a register reader or writer names it: `values` values from
// register `start`, each one register (s16, u16, hex) or two (s32, u32, float32, in the word
// order given). The read request of a block, the values a valid reply to it holds, and the
// write request (06 for one register, 10 for more) of values given as numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/MeterProfile.h"
#include "protocol/ModbusRtu.h"
#include "protocol/TransactionTracker.h"

namespace vantori {

struct RegisterBlock {
    uint8_t function = kModbusReadHolding;  // reads: 03 or 04
    uint16_t start = 0;                     // the first register, as on the wire
    uint16_t values = 1;                    // values, not registers
    RegisterFormat format = RegisterFormat::U16;
    WordOrder words = WordOrder::HighFirst;
};

enum class BlockFault {
    None,
    BadFunction,  // a read other than 03 or 04
    NoValue,      // no value at all
    TooMany,      // more registers than one request reads (125) or writes (123)
    PastEnd,      // a register past 65535
    BadValue,     // a value the format cannot hold
};

// What is wrong with reading `block`; None when it can be read.
BlockFault ReadFault(const RegisterBlock& block);
// The read request of `block` to `address`, CRC appended; ReadFault must be None.
std::vector<uint8_t> BlockReadRequest(uint8_t address, const RegisterBlock& block);

struct BlockValue {
    uint16_t reg = 0;             // the value's first register
    std::vector<uint16_t> words;  // its registers as they came
    double value = 0;             // as its format reads them; Hex: the register's number
};
// The values of `block` in the reply of `t`; nullopt unless `t` is that very read, judged Valid.
std::optional<std::vector<BlockValue>> BlockValues(const Transaction& t,
                                                   const RegisterBlock& block);

struct BlockWrite {
    BlockFault fault = BlockFault::None;
    size_t position = 0;         // BadValue: which value, counting from 1
    std::vector<uint8_t> frame;  // None: the request, CRC appended
};
// The request writing `values` in `format` from register `start` to `address`: 06 when they
// take one register, 10 otherwise. A value is refused when it does not fit the format (out of
// range; fractional for the integer formats; not finite).
BlockWrite BlockWriteRequest(uint8_t address, uint16_t start, RegisterFormat format,
                             WordOrder order, std::span<const double> values);

}  // namespace vantori
