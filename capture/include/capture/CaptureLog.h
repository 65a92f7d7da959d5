// The lines of a capture log: local time with milliseconds, the direction and the bytes as
// hexadecimal, so a log reads both ways of the conversation. A sent frame is one line; received
// bytes make one line per burst, as the receive box breaks its lines: bytes that arrive within
// kLogLineGapMs of the one before belong to the line under way.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <span>

namespace capture {

enum class Direction { Received, Sent };

// A received line ends once the line has been quiet this long (milliseconds).
inline constexpr qint64 kLogLineGapMs = 50;

// "2026-12-14T17:02:03.456 RX 41 42 0D\n" (TX for sent bytes); `msecsSinceEpoch` shown in
// local time as ISO 8601 with milliseconds.
QByteArray LogLine(Direction direction, qint64 msecsSinceEpoch, std::span<const uint8_t> bytes);

// The start of such a line, up to the direction ("2026-12-14T17:02:03.456 RX").
QByteArray LogLineStart(Direction direction, qint64 msecsSinceEpoch);
// Appends " 41 42 0D" for `bytes` to `line`.
void AppendLogBytes(QByteArray& line, std::span<const uint8_t> bytes);

}  // namespace capture
