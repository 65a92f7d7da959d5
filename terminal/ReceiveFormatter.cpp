#include "terminal/ReceiveFormatter.h"

#include <string>

#include "app/TextBytes.h"
#include "protocol/HexText.h"

namespace vantori_app {

namespace {

// "%02X " per byte.
QString HexList(std::span<const uint8_t> bytes) {
    std::string text;
    vantori::AppendByteList(text, bytes);
    return FromAscii(text);
}

// The bytes with a zero byte shown as ".", ready to decode as text.
QByteArray ZeroAsDot(std::span<const uint8_t> bytes) {
    QByteArray out(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qsizetype>(bytes.size()));
    out.replace('\0', '.');
    return out;
}

}  // namespace

QString ReceiveFormatter::Text(std::span<const uint8_t> chunk, bool hex) {
    if (hex) {
        // The start of a character left over from text mode would never be completed now.
        if (m_pendingText) {
            m_decoder.resetState();
            m_pendingText = false;
        }
        return HexList(chunk);
    }
    m_pendingText = !chunk.empty();
    return m_decoder.decode(ZeroAsDot(chunk));
}

QString ReceiveFormatter::Format(std::span<const uint8_t> chunk, bool hex, qint64 arrivalMs) {
    return m_stamper.Received(Text(chunk, hex), arrivalMs);
}

QString ReceiveFormatter::Sent(std::span<const uint8_t> frame, bool hex, qint64 sentMs) {
    // A sent frame is whole: it is decoded on its own, not with the received text's state.
    const QString text = hex ? HexList(frame) : QString::fromLocal8Bit(ZeroAsDot(frame));
    return m_stamper.Sent(text, sentMs);
}

void ReceiveFormatter::Reset() {
    m_decoder.resetState();
    m_pendingText = false;
    m_stamper.Reset();
}

}  // namespace vantori_app
