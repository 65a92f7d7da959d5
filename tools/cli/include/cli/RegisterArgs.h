// The command lines of `vantori-cli read` and `vantori-cli write`: a register range read once
// or every interval, in any of the register formats, and values written with 06 or 10.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "protocol/RegisterBlock.h"

namespace vantori::cli {

struct RegisterArgs {
    bool write = false;  // `write`; else `read`
    bool help = false;
    std::string port;
    uint32_t baud = 9600;
    Parity parity = Parity::None;
    int timeoutMs = 500;
    int retries = 0;
    uint8_t address = 1;
    RegisterBlock block;  // read: function, start, values, format, words; write: the
                          // start, format and words
    int intervalMs = 0;   // read: 0 reads once; else every MS until a signal
    Output output = Output::Text;
    std::vector<double> values;  // write: the values, in the format
};

struct RegisterArgsResult {
    RegisterArgs args;
    std::string error;  // empty when good; else names the argument at fault
};

// The words after `read` (write = false) or `write`.
RegisterArgsResult ParseRegisterArgs(const std::vector<std::string>& words, bool write);

// The usage of both, ending in a newline.
const char* RegisterUsage();

}  // namespace vantori::cli
