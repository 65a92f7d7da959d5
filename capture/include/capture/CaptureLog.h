// The lines of a capture log: one per chunk, local time with milliseconds, the direction and
// the bytes as hexadecimal, so a log reads both ways of the conversation.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <span>

namespace capture {

enum class Direction { Received, Sent };

// "2026-12-14T17:02:03.456 RX 41 42 0D\n" (TX for sent bytes); `msecsSinceEpoch` shown in
// local time as ISO 8601 with milliseconds.
QByteArray LogLine(Direction direction, qint64 msecsSinceEpoch, std::span<const uint8_t> bytes);

}  // namespace capture
