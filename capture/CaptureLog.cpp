#include "capture/CaptureLog.h"

#include <QDateTime>

namespace capture {

QByteArray LogLine(Direction direction, qint64 msecsSinceEpoch, std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QByteArray line =
        QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).toString(Qt::ISODateWithMs).toLatin1();
    line.reserve(line.size() + 4 + static_cast<qsizetype>(bytes.size()) * 3 + 1);
    line.append(direction == Direction::Received ? " RX" : " TX");
    for (const uint8_t b : bytes) {
        line.append(' ');
        line.append(kDigits[b >> 4]);
        line.append(kDigits[b & 0x0F]);
    }
    line.append('\n');
    return line;
}

}  // namespace capture
