// Turns received chunks into the receive box's text.
#pragma once

#include <QString>
#include <QStringDecoder>
#include <cstdint>
#include <span>

#include "terminal/LineStamper.h"

namespace vantori_app {

class ReceiveFormatter {
  public:
    // Hexadecimal: "%02X " per byte. Text: the bytes in the system's 8-bit encoding, a zero
    // byte shown as "."; a character split between two chunks comes out whole with the second.
    // Each line the text starts is marked as the stamper's settings say; `arrivalMs` is when
    // the chunk arrived (milliseconds since the epoch).
    QString Format(std::span<const uint8_t> chunk, bool hex, qint64 arrivalMs = 0);

    // A frame that left, shown as received bytes are, on a line of its own and marked.
    QString Sent(std::span<const uint8_t> frame, bool hex, qint64 sentMs);

    // The quiet period after which a line ends: its line end.
    QString LineBreak() { return m_stamper.LineBreak(); }

    // Forgets a partly received character (the port closed or the display was cleared); the
    // next character starts a line.
    void Reset();

    LineStamper& Stamper() { return m_stamper; }

  private:
    QString Text(std::span<const uint8_t> chunk, bool hex);

    QStringDecoder m_decoder{QStringDecoder::System};
    bool m_pendingText = false;  // the decoder may hold the start of a character
    LineStamper m_stamper;
};

}  // namespace vantori_app
