// What the program's TOML files (meter profiles, the bus monitor's set-up) share: the word
// tables that read and write an enumeration from the same rows, a TOML string, a file read
// whole within a size limit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/FileFault.h"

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

// `text` as a TOML basic string: quotes, backslashes and control characters escaped, other
// bytes (UTF-8) as they are.
std::string TomlString(std::string_view text);

struct FileText {
    std::string text;
    // Set when the file was not read: CannotRead (`reason` says why), NotRegular or TooLarge
    // (the text is not kept).
    std::optional<file_fault::Kind> fault;
    std::string reason;  // the system's words for CannotRead; empty otherwise
};
// The whole of `path`, or why not: the system's reason, NotRegular for anything that is not a
// regular file (refused at once, never waited on), or TooLarge when it holds more than
// `maxBytes`. Every user-named file the programs read whole comes through here (the window's
// send-box load too), so none of them can hang on a FIFO or read a device for ever.
FileText ReadFileText(const std::filesystem::path& path, size_t maxBytes);

// The fault of a file `ReadFileText` could not read, named `source`; a TooLarge one says
// `maxMiB` and what the file was to be (`was`: a Word such as AProfile).
file_fault::Fault ReadFault(const FileText& file, std::string source, size_t maxMiB,
                            file_fault::Word was);

}  // namespace vantori::toml_text
