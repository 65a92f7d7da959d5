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

namespace {

void CannotRead(FileText& result) {
    result.fault = file_fault::Kind::CannotRead;
    result.reason = std::strerror(errno);
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// `path` opened for reading when it is a regular file. A FIFO or a device would block the
// caller (the window's thread too) or never end, so it is refused before a byte is read.
File OpenRegular(const std::filesystem::path& path, FileText& result) {
    File none(nullptr, &std::fclose);
#ifdef _WIN32
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        result.fault = file_fault::Kind::NotRegular;
        return none;
    }
    // The path as Windows names files (UTF-16): any name opens, whatever the code page.
    File file(_wfopen(path.c_str(), L"rb"), &std::fclose);
    if (!file)
        CannotRead(result);
    return file;
#else
    // Without O_NONBLOCK the open of a FIFO itself waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        CannotRead(result);
        return none;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.fault = file_fault::Kind::NotRegular;
        ::close(fd);
        return none;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    File file(::fdopen(fd, "rb"), &std::fclose);
    if (!file) {
        CannotRead(result);
        ::close(fd);
    }
    return file;
#endif
}

}  // namespace

FileText ReadFileText(const std::filesystem::path& path, size_t maxBytes) {
    FileText result;
    const File file = OpenRegular(path, result);
    if (!file)
        return result;
    char buffer[8192];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        result.text.append(buffer, n);
        if (result.text.size() > maxBytes) {
            result.fault = file_fault::Kind::TooLarge;
            result.text.clear();
            return result;
        }
        if (n < sizeof buffer)
            break;
    }
    if (std::ferror(file.get()))
        CannotRead(result);
    return result;
}

file_fault::Fault ReadFault(const FileText& file, std::string source, size_t maxMiB,
                            file_fault::Word was) {
    file_fault::Fault fault;
    fault.kind = file.fault.value_or(file_fault::Kind::CannotRead);
    fault.source = std::move(source);
    fault.detail = file.reason;
    if (fault.kind == file_fault::Kind::TooLarge)
        fault.args = {file_fault::Text(std::to_string(maxMiB)), file_fault::Of(was)};
    return fault;
}

}  // namespace vantori::toml_text
