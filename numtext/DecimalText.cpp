/*
 * Reads a signed 32-bit number from the start of a text and formats unsigned values to at least
 * two digits, without locale or exceptions for bad input.
 */
#include "numtext/DecimalText.h"

#include <cstdint>
#include <limits>

namespace vantori {
namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<int32_t> ParseLeadingInt(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && IsWhiteSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Accumulate the magnitude with room for INT32_MIN; stop growing once past it.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    bool anyDigit = false;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        anyDigit = true;
        // The test comes before the multiplication, so the magnitude stays far inside 64 bits
        // however many digits follow, and the loop still walks over them. "2147483648" ends equal
        // to kLimit: with a minus it is INT32_MIN exactly, without one it saturates to INT32_MAX.
        if (magnitude <= kLimit)
            magnitude = magnitude * 10 + (text[pos] - '0');
    }
    if (!anyDigit)
        return std::nullopt;
    if (negative) {
        return static_cast<int32_t>(magnitude >= kLimit ? std::numeric_limits<int32_t>::min()
                                                        : -magnitude);
    }
    return static_cast<int32_t>(magnitude >= kLimit ? std::numeric_limits<int32_t>::max()
                                                    : magnitude);
}

std::string FormatUnsigned2(uint32_t value) {
    std::string out = std::to_string(value);
    if (out.size() < 2)
        out.insert(out.begin(), '0');
    return out;
}

}  // namespace vantori
