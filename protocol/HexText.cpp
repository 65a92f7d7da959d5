/*
 * Converts between hex text and bytes, with one table lookup per character read.
 * ParseHexTextReport does the parsing and ParseHexText keeps only its byte count; the formatting
 * functions go the other way.
 */
#include "protocol/HexText.h"

#include <array>

namespace vantori {
namespace {

// Both marks are negative, so a value of 0 or more is always a digit.
constexpr int8_t kNotDigit = -1;
constexpr int8_t kSpace = -2;

// One lookup per character: its digit value, a space, or neither.
constexpr std::array<int8_t, 256> MakeClassTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t)
        v = kNotDigit;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = static_cast<int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        t[c] = static_cast<int8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        t[c] = static_cast<int8_t>(c - 'a' + 10);
    t[' '] = kSpace;
    return t;
}
constexpr std::array<int8_t, 256> kClass = MakeClassTable();

constexpr char kUpperDigits[] = "0123456789ABCDEF";

// Plain char may be signed; without the cast, characters above 0x7F could give a negative index.
inline int8_t ClassOf(char c) {
    return kClass[static_cast<uint8_t>(c)];
}

}  // namespace

int ParseHexText(std::string_view text, std::vector<uint8_t>& bytes) {
    return ParseHexTextReport(text, bytes).bytes;
}

// Appends to the bytes already there and stops at the first token it cannot read. "1 2F" gives 01
// 2F; "12 3G" gives 12, with ignoredFrom 3 and ignored 2.
HexTextParse ParseHexTextReport(std::string_view text, std::vector<uint8_t>& bytes) {
    const size_t length = text.size();
    const size_t before = bytes.size();
    bytes.reserve(before + length / 2 + 1);
    size_t pos = 0;
    size_t stop = length;
    while (pos < length) {
        const size_t token = pos;
        const int8_t c = ClassOf(text[pos++]);
        if (c == kSpace)
            continue;
        if (c == kNotDigit) {
            stop = token;
            break;
        }
        // The end of the text ends a one-digit token just as a space does.
        const int8_t n = pos < length ? ClassOf(text[pos]) : kSpace;
        if (n == kSpace) {
            bytes.push_back(static_cast<uint8_t>(c));
        } else if (n >= 0) {
            bytes.push_back(static_cast<uint8_t>(c * 16 + n));
        } else {
            stop = token;
            break;
        }
        ++pos;  // past the second digit, or past the space that ended a one-digit token
    }
    HexTextParse result;
    result.bytes = static_cast<int>(bytes.size() - before);
    result.ignoredFrom = stop;
    result.ignored = length - stop;
    return result;
}

// Text over 8 characters is flagged, leading zeros or not, so the value cannot overflow 32 bits.
// Reading stops at the first non-digit; no digits give 0.
HexTextValue HexTextToInt(std::string_view text) {
    if (text.size() > 8)
        return {0, true};
    uint32_t value = 0;
    for (char ch : text) {
        const int8_t d = ClassOf(ch);
        if (d < 0)
            break;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return {value, false};
}

// Each byte takes three characters, the last one's trailing space included.
void AppendByteList(std::string& out, std::span<const uint8_t> bytes) {
    const size_t start = out.size();
    out.resize(start + bytes.size() * 3);
    char* p = out.data() + start;
    for (uint8_t b : bytes) {
        p[0] = kUpperDigits[b >> 4];
        p[1] = kUpperDigits[b & 0x0F];
        p[2] = ' ';
        p += 3;
    }
}

std::string FormatByteList(std::span<const uint8_t> bytes) {
    std::string out;
    AppendByteList(out, bytes);
    return out;
}

// Digits are gathered lowest first and written out reversed, padded to two: 5 gives "05", 0x1A3
// gives "1A3".
std::string FormatAddress(uint32_t value) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = kUpperDigits[value & 0x0F];
        value >>= 4;
    } while (value != 0);
    std::string out;
    if (n < 2)
        out.push_back('0');
    while (n > 0)
        out.push_back(digits[--n]);
    return out;
}

}  // namespace vantori
