#include "receiveview/TextWidth.h"

#include <array>
#include <utility>

namespace receiveview {

namespace {

// East Asian Wide (W) and Fullwidth (F) blocks, coarsened to whole ranges: a cheap rule is
// enough because a terminal only has to agree with itself about where a row wraps.
constexpr std::array<std::pair<char32_t, char32_t>, 16> kWide = {{
    {0x1100, 0x115F},
    {0x231A, 0x231B},
    {0x2E80, 0x303E},
    {0x3041, 0x33FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF},
    {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
}};

constexpr std::array<std::pair<char32_t, char32_t>, 5> kZero = {{
    {0x0300, 0x036F},
    {0x200B, 0x200F},
    {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},
}};

template <size_t N>
bool inRanges(const std::array<std::pair<char32_t, char32_t>, N>& ranges, char32_t c) {
    for (const auto& [lo, hi] : ranges) {
        if (c < lo) {
            return false;
        }
        if (c <= hi) {
            return true;
        }
    }
    return false;
}

}  // namespace

int columnWidth(char32_t ucs4) {
    if (ucs4 < 0x300) {
        return 1;
    }
    if (inRanges(kZero, ucs4)) {
        return 0;
    }
    return inRanges(kWide, ucs4) ? 2 : 1;
}

}  // namespace receiveview
