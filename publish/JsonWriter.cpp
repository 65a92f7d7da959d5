/*
 * Turns text, numbers and microsecond counts into JSON text and appends them as members to one
 * growing object string. Each way of adding a member first goes through Key, which writes the
 * separator and the escaped name, then appends the value and returns the object so calls can be
 * chained. Members appear in call order, and a repeated key is written again, not replaced.
 */
#include "publish/JsonWriter.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace vantori {

std::string JsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char ch : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up don't compare as negative, fall below 0x20
        // and get escaped.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

std::string JsonNumber(double number) {
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(number))
        return "null";
    char buf[32];
    // Gives the shortest digits that read back as the same double, whatever the locale: 0.1 stays
    // "0.1".
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number);
    return ec == std::errc() ? std::string(buf, end) : "null";
}

std::string JsonMilliseconds(int64_t microseconds) {
    // Whole digits, never the locale's decimal comma or an exponent a reader might refuse.
    const bool negative = microseconds < 0;
    // Negating in unsigned arithmetic keeps INT64_MIN from overflowing. -1500 gives 1500 here and
    // "-1.500" below.
    const uint64_t us = negative ? uint64_t(0) - static_cast<uint64_t>(microseconds)
                                 : static_cast<uint64_t>(microseconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%" PRIu64 ".%03" PRIu64, negative ? "-" : "", us / 1000,
                  us % 1000);
    return buf;
}

void JsonObject::Key(std::string_view key) {
    // One character or less means no member has been written yet, so no comma is due.
    if (m_text.size() > 1)
        m_text += ", ";
    m_text += JsonString(key);
    m_text += ": ";
}

JsonObject& JsonObject::Add(std::string_view key, std::string_view text) {
    Key(key);
    m_text += JsonString(text);
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, int64_t number) {
    Key(key);
    m_text += std::to_string(number);
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, const std::optional<std::string>& text) {
    // The explicit view selects the text overload; a plain std::string would convert to the
    // optional one too.
    return text ? Add(key, std::string_view(*text)) : AddNull(key);
}

JsonObject& JsonObject::AddNull(std::string_view key) {
    Key(key);
    m_text += "null";
    return *this;
}

JsonObject& JsonObject::AddRaw(std::string_view key, std::string_view json) {
    Key(key);
    // Goes in unescaped, so the caller must pass one complete JSON value.
    m_text += json;
    return *this;
}

}  // namespace vantori
