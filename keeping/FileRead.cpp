#include "FileRead.h"

#include <QFile>
#include <filesystem>

#include "profiles/TomlText.h"

namespace keeping {

FileRead ReadWithin(const QString& path, qint64 limit) {
    // The programs' one reader of user-named files: it opens without waiting and checks what
    // it opened, so a name swapped for a FIFO after any look beforehand cannot hang the read.
#ifdef _WIN32
    const std::filesystem::path name(path.toStdWString());
#else
    const std::filesystem::path name(QFile::encodeName(path).toStdString());
#endif
    const vantori::toml_text::FileText read = vantori::toml_text::ReadFileText(name, size_t(limit));
    using vantori::file_fault::Kind;
    FileRead result;
    if (read.fault == Kind::TooLarge) {
        result.tooLong = true;
    } else if (read.fault == Kind::NotRegular) {
        result.notRegular = true;
    } else if (read.fault) {
        result.error = QString::fromLocal8Bit(read.reason);
    } else {
        result.data = QByteArray(read.text.data(), qsizetype(read.text.size()));
    }
    return result;
}

}  // namespace keeping
