// Where the window's text meets protocol/: text typed or shown is bytes of the system's 8-bit
// encoding, and the texts protocol/ writes (hexadecimal, decimal) are plain ASCII.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vantori_app {

// The text's bytes in the system's encoding.
inline std::string Local8Bit(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

inline std::span<const uint8_t> BytesOf(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

inline std::span<const uint8_t> BytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

// An ASCII text made by protocol/ as the window shows it.
inline QString FromAscii(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vantori_app
