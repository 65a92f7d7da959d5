/*
 * Parses a whole text with std::from_chars, which skips no leading blanks and takes no plus sign,
 * then checks the range.
 */
#include "common/NumberText.h"

#include <charconv>

namespace vantori::tools {

std::optional<int64_t> ParseWholeInt(std::string_view text, int64_t min, int64_t max) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseRate(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // "1e-1" stops at the "e" under the fixed format and is refused. The negated range test also
    // refuses NaN, which fails every comparison.
    if (text.empty() || ec != std::errc() || ptr != end || !(value >= 0 && value <= 1)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace vantori::tools
