// What the program's TOML files (meter profiles, the bus monitor's set-up) share: the word
// tables that read and write an enumeration from the same rows, a TOML string, a file read
// whole within a size limit, and a fault told as "FILE:LINE: what".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vantori::toml_text {

template <typename E, size_t N>
using Words = std::array<std::pair<E, std::string_view>, N>;

template <typename E, size_t N>
std::optional<E> ByWord(const Words<E, N>& words, std::string_view word) {
    for (const auto& [value, w] : words) {
        if (w == word)
            return value;
    }
    return std::nullopt;
}

template <typename E, size_t N>
std::string_view WordOf(const Words<E, N>& words, E value) {
    for (const auto& [v, w] : words) {
        if (v == value)
            return w;
    }
    return words[0].second;
}

// The words for a message: "little or big", "none, p-1 or 5-p".
template <typename E, size_t N>
std::string WordList(const Words<E, N>& words) {
    std::string list;
    for (size_t i = 0; i < N; ++i) {
        if (i > 0)
            list += i + 1 == N ? " or " : ", ";
        list += words[i].second;
    }
    return list;
}

// `text` as a TOML basic string: quotes, backslashes and control characters escaped, other
// bytes (UTF-8) as they are.
std::string TomlString(std::string_view text);

// "NAME:LINE: what", or "NAME: what" when the line is not known (0).
std::string FaultText(std::string_view sourceName, int64_t line, std::string_view what);

// Why a FIFO, a device or a folder is not read.
inline constexpr const char* kNotRegular = "not a regular file";

struct FileText {
    std::string text;
    std::string error;      // the system's reason, kNotRegular, or `tooLarge`; empty when read
    bool tooLarge = false;  // error is `tooLarge`; the text is not kept
};
// The whole of `path`, or why not: the system's reason, kNotRegular for anything that is not
// a regular file (refused at once, never waited on), or `tooLarge` when it holds more than
// `maxBytes`. Every user-named file the programs read whole comes through here (the window's
// send-box load too), so none of them can hang on a FIFO or read a device for ever.
FileText ReadFileText(const std::filesystem::path& path, size_t maxBytes,
                      std::string_view tooLarge);

}  // namespace vantori::toml_text
