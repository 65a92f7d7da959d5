#include "FileRead.h"

#include <QFile>

namespace keeping {

FileRead ReadWithin(const QString& path, qint64 limit) {
    FileRead result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    // One byte past the limit tells a file that is too long from one that just fits.
    result.data = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        result.data.clear();
    } else if (result.data.size() > limit) {
        result.tooLong = true;
        result.data.clear();
    }
    return result;
}

}  // namespace keeping
