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
#include <vector>

#include "profiles/TomlText.h"

namespace vantori::toml_text {

// What a reader throws for a text that parses but says something wrong: a file_fault::Fault
// without its source, which ReadToml adds.
using TextFault = file_fault::Fault;

// Throws the TextFault of `kind` at `line` in the table `where` (outermost first) with `args`.
[[noreturn]] inline void Throw(int64_t line, std::vector<file_fault::Part> where,
                               file_fault::Kind kind, std::vector<file_fault::Part> args = {}) {
    TextFault fault;
    fault.kind = kind;
    fault.line = line;
    fault.where = std::move(where);
    fault.args = std::move(args);
    throw fault;
}

inline int64_t LineOf(const toml::node& node) {
    return static_cast<int64_t>(node.source().begin.line);
}

// `read(root)` of the TOML `text`; nullopt with `fault` set for a TOML syntax error (the
// parser's words as its detail) or to the TextFault that `read` throws, named `sourceName`.
template <typename Read>
auto ReadToml(std::string_view text, std::string_view sourceName, Read read,
              std::optional<file_fault::Fault>& fault)
    -> std::optional<decltype(read(std::declval<const toml::table&>()))> {
    try {
        const toml::table root = toml::parse(text, sourceName);
        return read(root);
    } catch (const toml::parse_error& e) {
        fault = file_fault::Fault{};
        fault->kind = file_fault::Kind::Syntax;
        fault->line = static_cast<int64_t>(e.source().begin.line);
        fault->detail = std::string(e.description());
    } catch (const TextFault& thrown) {
        fault = thrown;
    }
    fault->source = std::string(sourceName);
    return std::nullopt;
}

}  // namespace vantori::toml_text
