// Reading a TOML text into one of our files' types, with messages that name the source and the
// line: what the meter profile and the bus set-up readers share. Only their sources include it
// (it brings toml++ with it).
#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "profiles/TomlText.h"

namespace vantori::toml_text {

// What a reader throws for a text that parses but says something wrong: its line (0: the
// whole file) and what is wrong.
struct TextFault {
    int64_t line = 0;
    std::string what;
};

inline int64_t LineOf(const toml::node& node) {
    return static_cast<int64_t>(node.source().begin.line);
}

// `read(root)` of the TOML `text`; nullopt with `error` set to the FaultText of a TOML syntax
// error or of the TextFault that `read` throws.
template <typename Read>
auto ReadToml(std::string_view text, std::string_view sourceName, Read read, std::string& error)
    -> std::optional<decltype(read(std::declval<const toml::table&>()))> {
    try {
        const toml::table root = toml::parse(text, sourceName);
        return read(root);
    } catch (const toml::parse_error& e) {
        error = FaultText(sourceName, static_cast<int64_t>(e.source().begin.line), e.description());
    } catch (const TextFault& fault) {
        error = FaultText(sourceName, fault.line, fault.what);
    }
    return std::nullopt;
}

}  // namespace vantori::toml_text
