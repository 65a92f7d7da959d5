// Reading the cli's machine output back in the end-to-end tests: a member of a one-line JSON
// object, and the lines of an output.
#pragma once

#include <string>
#include <vector>

namespace vantori::test {

// The value of member `key` in a one-line JSON object, as its raw text ("\"valid\"", "2",
// "{...}", "null"); "" when there is no such member. Enough JSON for these tests: it tracks
// strings and nesting so that a key inside a string or a nested object is not taken.
inline std::string Member(const std::string& json, const std::string& key) {
    const std::string wanted = "\"" + key + "\"";
    int depth = 0;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            size_t end = i + 1;
            while (end < json.size() && json[end] != '"')
                end += json[end] == '\\' ? 2 : 1;
            const bool isKey = depth == 1 && json.compare(i, wanted.size(), wanted) == 0 &&
                               json.compare(end + 1, 2, ": ") == 0;
            if (isKey) {
                size_t from = end + 3;
                size_t to = from;
                int inner = 0;
                for (; to < json.size(); ++to) {
                    if (json[to] == '"') {
                        for (++to; to < json.size() && json[to] != '"';)
                            to += json[to] == '\\' ? 2 : 1;
                        continue;
                    }
                    if (json[to] == '{' || json[to] == '[')
                        ++inner;
                    if (json[to] == '}' || json[to] == ']') {
                        if (inner == 0)
                            break;
                        --inner;
                    }
                    if (json[to] == ',' && inner == 0)
                        break;
                }
                return json.substr(from, to - from);
            }
            i = end;
            continue;
        }
        if (c == '{' || c == '[')
            ++depth;
        if (c == '}' || c == ']')
            --depth;
    }
    return "";
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end - from));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    return lines;
}

// A JSON string member's text without its quotes (as Member gives it); anything else as it is.
inline std::string Unquoted(const std::string& json) {
    return json.size() >= 2 && json.front() == '"' ? json.substr(1, json.size() - 2) : json;
}

// The last line of `text`, without its line end.
inline std::string LastLine(std::string text) {
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.substr(text.rfind('\n') + 1);  // npos + 1 is the start
}

}  // namespace vantori::test
