// Writing a whole file so that a reader sees the old one or the new one, never half of either:
// the data goes to a temporary file in the same folder, renamed over the target once complete.
#pragma once

#include <QByteArray>
#include <QString>

namespace capture {

struct SaveResult {
    bool ok = false;
    QString error;  // the system's reason when !ok
};

SaveResult SaveAtomically(const QString& path, const QByteArray& data);

}  // namespace capture
