// How many monospaced columns a character takes in the receive view.
#pragma once

#include <QChar>

namespace receiveview {

// Columns taken by the code point `ucs4`: 2 for East Asian wide and full-width characters
// (CJK ideographs, Hangul, kana, full-width forms, most emoji), 0 for combining marks and
// zero-width characters, 1 for everything else (control characters are drawn as one symbol).
int columnWidth(char32_t ucs4);

// Columns taken by the UTF-16 unit at `s[i]` of a text of `n` units. A high surrogate carries
// the width of its pair (when the low half is within the text, else 1); a low surrogate is 0
// wide, so a pair never wraps apart.
inline int columnWidthAt(const QChar* s, qsizetype i, qsizetype n) {
    const char16_t c = s[i].unicode();
    if (c >= 0x20 && c < 0x7F) {
        return 1;
    }
    if (QChar::isHighSurrogate(c)) {
        if (i + 1 < n && s[i + 1].isLowSurrogate()) {
            return columnWidth(QChar::surrogateToUcs4(c, s[i + 1].unicode()));
        }
        return 1;
    }
    if (QChar::isLowSurrogate(c)) {
        return 0;
    }
    return columnWidth(c);
}

// The glyph drawn for the UTF-16 unit `c`: control characters become their visible symbol
// (U+2400 block, DEL as U+2421), C1 controls the replacement character; others are unchanged.
inline char16_t displayChar(char16_t c) {
    if (c < 0x20) {
        return static_cast<char16_t>(0x2400 + c);
    }
    if (c == 0x7F) {
        return 0x2421;
    }
    if (c >= 0x80 && c < 0xA0) {
        return 0xFFFD;
    }
    return c;
}

}  // namespace receiveview
