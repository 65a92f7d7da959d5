/*
 * Builds log text in two pieces, a start with time and direction and a run of spaced hex bytes, so
 * that a whole line can be made in one call or a received line can grow burst by burst.
 */
#include "capture/CaptureLog.h"

#include <QDateTime>

namespace capture {

QByteArray LogLineStart(Direction direction, qint64 msecsSinceEpoch) {
    QByteArray line =
        QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).toString(Qt::ISODateWithMs).toLatin1();
    line.append(direction == Direction::Received ? " RX" : " TX");
    return line;
}

void AppendLogBytes(QByteArray& line, std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const qsizetype at = line.size();
    // Three characters a byte, a space and two digits: 0x4D adds " 4D", from 4 and 13 as indexes
    // into kDigits.
    line.resize(at + static_cast<qsizetype>(bytes.size()) * 3);
    char* out = line.data() + at;
    for (const uint8_t b : bytes) {
        *out++ = ' ';
        *out++ = kDigits[b >> 4];
        *out++ = kDigits[b & 0x0F];
    }
}

QByteArray LogLine(Direction direction, qint64 msecsSinceEpoch, std::span<const uint8_t> bytes) {
    QByteArray line = LogLineStart(direction, msecsSinceEpoch);
    line.reserve(line.size() + static_cast<qsizetype>(bytes.size()) * 3 + 1);
    AppendLogBytes(line, bytes);
    line.append('\n');
    return line;
}

}  // namespace capture
