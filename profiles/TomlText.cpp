#include "profiles/TomlText.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace vantori::toml_text {

std::string TomlString(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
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

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// `path` opened for reading when it is a regular file. A FIFO or a device would block the
// caller (the window's thread too) or never end, so it is refused before a byte is read.
File OpenRegular(const std::filesystem::path& path, std::string& error) {
    File none(nullptr, &std::fclose);
#ifdef _WIN32
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = kNotRegular;
        return none;
    }
    // The path as Windows names files (UTF-16): any name opens, whatever the code page.
    File file(_wfopen(path.c_str(), L"rb"), &std::fclose);
    if (!file)
        error = std::strerror(errno);
    return file;
#else
    // Without O_NONBLOCK the open of a FIFO itself waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return none;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = kNotRegular;
        ::close(fd);
        return none;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    File file(::fdopen(fd, "rb"), &std::fclose);
    if (!file) {
        error = std::strerror(errno);
        ::close(fd);
    }
    return file;
#endif
}

}  // namespace

FileText ReadFileText(const std::filesystem::path& path, size_t maxBytes,
                      std::string_view tooLarge) {
    FileText result;
    const File file = OpenRegular(path, result.error);
    if (!file)
        return result;
    char buffer[8192];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        result.text.append(buffer, n);
        if (result.text.size() > maxBytes) {
            result.error = std::string(tooLarge);
            result.tooLarge = true;
            result.text.clear();
            return result;
        }
        if (n < sizeof buffer)
            break;
    }
    if (std::ferror(file.get()))
        result.error = std::strerror(errno);
    return result;
}

}  // namespace vantori::toml_text
