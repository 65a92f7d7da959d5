#include "capture/AtomicSave.h"

#include <QFileInfo>
#include <QSaveFile>

namespace capture {

SaveResult SaveAtomically(const QString& path, const QByteArray& data) {
    // A folder as target would be renamed over only to fail late; say so first.
    if (QFileInfo(path).isDir())
        return {false, QStringLiteral("Is a directory")};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {false, reason};
    }
    // The rename happens here; a failed flush (a full disk) shows only now.
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

}  // namespace capture
