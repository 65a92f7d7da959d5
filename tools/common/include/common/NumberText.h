// Numbers on the command line of the tools: whole texts only, so a typo is caught rather than
// read as a prefix.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantori::tools {

// A decimal integer with an optional minus sign, the whole text, within [min, max]; nullopt
// otherwise.
std::optional<int64_t> ParseWholeInt(std::string_view text, int64_t min, int64_t max);

// A probability written as a decimal fraction from 0 to 1 ("0", "0.25", "1"); nullopt otherwise.
std::optional<double> ParseRate(std::string_view text);

}  // namespace vantori::tools
