#include "protocol/LineEnding.h"

namespace vantori {

std::string TextSendBytes(std::string_view text, LineEnding ending) {
    const std::string_view end = LineEndingBytes(ending);
    // No ending chosen: the user asked for nothing to be added or changed.
    if (end.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size() + end.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // "\r\n" is one break (a loaded text file's), so its CR is not doubled.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += end;
        } else if (c == '\n') {
            out += end;
        } else {
            out.push_back(c);
        }
    }
    out += end;
    return out;
}

}  // namespace vantori
