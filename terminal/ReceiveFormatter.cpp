#include "terminal/ReceiveFormatter.h"

#include <string>

#include "app/TextBytes.h"
#include "protocol/HexText.h"

namespace vantori_app {

QString ReceiveFormatter::Text(std::span<const uint8_t> chunk, bool hex) {
    if (hex) {
        // The start of a character left over from text mode would never be completed now.
        if (m_pendingText) {
            m_decoder.resetState();
            m_pendingText = false;
        }
        std::string text;
        vantori::AppendByteList(text, chunk);
        return FromAscii(text);
    }
    QByteArray bytes(reinterpret_cast<const char*>(chunk.data()),
                     static_cast<qsizetype>(chunk.size()));
    bytes.replace('\0', '.');
    m_pendingText = !chunk.empty();
    return m_decoder.decode(bytes);
}

QString ReceiveFormatter::Format(std::span<const uint8_t> chunk, bool hex, qint64 arrivalMs) {
    return m_stamper.Received(Text(chunk, hex), arrivalMs);
}

QString ReceiveFormatter::Sent(std::span<const uint8_t> frame, bool hex, qint64 sentMs) {
    QString text;
    if (hex) {
        std::string list;
        vantori::AppendByteList(list, frame);
        text = FromAscii(list);
    } else {
        QByteArray bytes(reinterpret_cast<const char*>(frame.data()),
                         static_cast<qsizetype>(frame.size()));
        bytes.replace('\0', '.');
        text = QString::fromLocal8Bit(bytes);
    }
    return m_stamper.Sent(text, sentMs);
}

void ReceiveFormatter::Reset() {
    m_decoder.resetState();
    m_pendingText = false;
    m_stamper.Reset();
}

}  // namespace vantori_app
