// The line end a text send may carry after the send box's text.
#pragma once

#include <string>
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

// The bytes a text send writes: `text` with each of its line breaks ("\r\n", "\n" or a lone
// "\r") written as `ending`, then `ending` once more after the last line. With None the text
// goes out as it stands, line breaks as the box holds them.
std::string TextSendBytes(std::string_view text, LineEnding ending);

}  // namespace vantori
