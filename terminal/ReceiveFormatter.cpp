#include "terminal/ReceiveFormatter.h"

#include <string>

#include "app/TextBytes.h"
#include "protocol/HexText.h"

namespace vantori_app {

QString ReceiveFormatter::Format(std::span<const uint8_t> chunk, bool hex) {
    if (hex) {
        // The start of a character left over from text mode would never be completed now.
        if (m_pendingText)
            Reset();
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

void ReceiveFormatter::Reset() {
    m_decoder.resetState();
    m_pendingText = false;
}

}  // namespace vantori_app
