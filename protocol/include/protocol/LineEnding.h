// The line end a text send may carry after the send box's text.
#pragma once

#include <string_view>

namespace vantori {

enum class LineEnding { None, Cr, Lf, CrLf };

inline constexpr LineEnding kLineEndings[] = {LineEnding::None, LineEnding::Cr, LineEnding::Lf,
                                              LineEnding::CrLf};

// The bytes appended after a text send.
constexpr std::string_view LineEndingBytes(LineEnding ending) {
    switch (ending) {
        case LineEnding::Cr:
            return "\r";
        case LineEnding::Lf:
            return "\n";
        case LineEnding::CrLf:
            return "\r\n";
        case LineEnding::None:
            break;
    }
    return {};
}

}  // namespace vantori
