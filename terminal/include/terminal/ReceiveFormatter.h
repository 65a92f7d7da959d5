// Turns received chunks into the receive box's text.
#pragma once

#include <QString>
#include <QStringDecoder>
#include <cstdint>
#include <span>

namespace vantori_app {

class ReceiveFormatter {
  public:
    // Hexadecimal: "%02X " per byte. Text: the bytes in the system's 8-bit encoding, a zero
    // byte shown as "."; a character split between two chunks comes out whole with the second.
    QString Format(std::span<const uint8_t> chunk, bool hex);

    // Forgets a partly received character (the port closed or the display was cleared).
    void Reset();

  private:
    QStringDecoder m_decoder{QStringDecoder::System};
    bool m_pendingText = false;  // the decoder may hold the start of a character
};

}  // namespace vantori_app
