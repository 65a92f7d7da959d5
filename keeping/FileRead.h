// Reading a file for the send box, away from the window's thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace keeping {

struct FileRead {
    QByteArray data;          // the whole file; empty when it failed or was too long
    QString error;            // the system's reason when it could not be read; empty otherwise
    bool notRegular = false;  // a FIFO, a device or a folder: refused before a byte was read
    bool tooLong = false;     // more than the limit came: the file was not taken
};

// Reads the file at `path` whole, taking at most `limit` bytes: a file that turns out longer
// (one whose size the system does not tell, or one that grew) is tooLong. Anything but a
// regular file (or a link to one) is refused at once, never waited on. Blocks for as long as
// the file system takes; meant for a worker thread.
FileRead ReadWithin(const QString& path, qint64 limit);

}  // namespace keeping
