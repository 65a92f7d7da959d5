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
    const vantori::toml_text::FileText read =
        vantori::toml_text::ReadFileText(name, size_t(limit), "too long");
    FileRead result;
    if (read.tooLarge) {
        result.tooLong = true;
    } else if (read.error == vantori::toml_text::kNotRegular) {
        result.notRegular = true;
    } else if (!read.error.empty()) {
        result.error = QString::fromLocal8Bit(read.error);
    } else {
        result.data = QByteArray(read.text.data(), qsizetype(read.text.size()));
    }
    return result;
}

}  // namespace keeping
