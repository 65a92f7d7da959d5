// A MODBUS-RTU request for any device on the bus, as the register panel composes it: read
// holding (03) or input (04) registers, write one (06) or several (10), from the numbers a
// user typed, checked against what the function allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "protocol/TransactionTracker.h"

namespace vantori {

inline constexpr uint16_t kRegisterReadMax = 125;   // registers one read returns
inline constexpr uint16_t kRegisterWriteMax = 123;  // registers one 10 request writes

enum class RegisterRadix { Decimal, Hex };

enum class RegisterInputStatus {
    Ok,
    BadFunction,    // not 03, 04, 06 or 10
    BadStart,       // the start is no number of 0..65535
    BadCount,       // reads: no number of 1..125; past register 65535
    BadValue,       // a value is no number of 0..65535; `position` is its place, from 1
    NoValue,        // a write without a value
    ExtraValue,     // 06 with more than one value
    TooManyValues,  // 10 with more than 123 values, or past register 65535
};

struct RegisterNumbers {
    RegisterInputStatus status = RegisterInputStatus::Ok;
    size_t position = 0;           // BadValue: which value, counting from 1
    std::vector<uint16_t> values;  // Ok: the values in order
};

// One number of 0..65535 in `radix` (hexadecimal with or without 0x), surrounding blanks
// allowed; anything else is nullopt.
std::optional<uint16_t> ParseRegisterNumber(std::string_view text, RegisterRadix radix);
// Values separated by blanks or commas, each a number of 0..65535 in `radix`.
RegisterNumbers ParseRegisterValues(std::string_view text, RegisterRadix radix);

struct RegisterRequest {
    RegisterInputStatus status = RegisterInputStatus::Ok;
    size_t position = 0;         // BadValue: which value, counting from 1
    std::vector<uint8_t> frame;  // Ok: the complete request, CRC appended
};

// The request of `function` to `address`: start in `radix`; count in decimal (reads only);
// values (writes only: 06 one, 10 as many as given, which is the count written).
RegisterRequest BuildRegisterRequest(uint8_t address, uint8_t function, std::string_view start,
                                     std::string_view count, std::string_view values,
                                     RegisterRadix radix);

// The words a read (03, 04) of `count` registers from `start` returned, when `t` is that very
// read judged Valid and its reply holds 2 × count data bytes; nullopt for any other transaction.
std::optional<std::vector<uint16_t>> RegisterReadWords(const Transaction& t, uint8_t function,
                                                       uint16_t start, uint16_t count);

}  // namespace vantori
