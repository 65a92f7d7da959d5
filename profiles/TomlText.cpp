/*
 * Escapes strings for writing TOML, words fault messages and reads whole files in blocks. The
 * three functions share no state; ReadFileText hands failures back in FileText::error instead of
 * throwing.
 */
#include "profiles/TomlText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vantori::toml_text {

std::string TomlString(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        // Unsigned, because plain char may be signed: the UTF-8 byte 0xE4 would then be negative
        // and pass the test for control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string FaultText(std::string_view sourceName, int64_t line, std::string_view what) {
    std::string text(sourceName);
    if (line > 0)
        text += ":" + std::to_string(line);
    return text + ": " + std::string(what);
}

FileText ReadFileText(const std::string& path, size_t maxBytes, std::string_view tooLarge) {
    FileText result;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        result.error = std::strerror(errno);
        return result;
    }
    char buffer[8192];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        result.text.append(buffer, n);
        // Tested after each block, so a huge file stops at most one block past the limit; a file
        // of exactly maxBytes passes.
        if (result.text.size() > maxBytes) {
            result.error = std::string(tooLarge);
            return result;
        }
        // A short read means the end or an error; ferror below tells which.
        if (n < sizeof buffer)
            break;
    }
    // A directory opens, and its read fails with EISDIR.
    if (std::ferror(file.get()))
        result.error = std::strerror(errno);
    return result;
}

}  // namespace vantori::toml_text
