// Decimal numbers read the way the window's data exchange reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantori {

// Leading white space, an optional sign, then decimal digits up to the first non-digit:
// "12abc" gives 12, " -5" gives -5. No digits give nullopt. Values beyond the 32-bit range
// saturate at INT32_MIN / INT32_MAX.
std::optional<int32_t> ParseLeadingInt(std::string_view text);

// An unsigned value at least two digits wide ("%02u": 01, 100, 4294967295).
std::string FormatUnsigned2(uint32_t value);

}  // namespace vantori
