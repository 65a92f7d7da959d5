// Hexadecimal text as the user types it and as the window shows bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantori {

// Appends to `bytes` the bytes read from `text` in tokens of one or two hexadecimal digits
// separated by any number of spaces (0x20 only). Two digits always pair from the left
// ("123" gives 12 03). The first character that is neither a digit nor a space, or a digit
// followed by such a character, ends the parse. Returns the number of bytes appended; bytes
// already in `bytes` stay in front.
int ParseHexText(std::string_view text, std::vector<uint8_t>& bytes);

// What ParseHexText read and what it left: the characters from `ignoredFrom` (0-based) to
// the end were not read (ignored == 0 when the whole text was read). A digit that the
// parse stopped at with its token ("1G") counts among the ignored.
struct HexTextParse {
    int bytes = 0;
    size_t ignoredFrom = 0;
    size_t ignored = 0;
};
HexTextParse ParseHexTextReport(std::string_view text, std::vector<uint8_t>& bytes);

struct HexTextValue {
    uint32_t value = 0;    // value of the leading digits (all 32 bits for 8 digits)
    bool tooLong = false;  // the text has more than 8 characters; value is then 0
};

// The value of the leading hexadecimal digits of `text`. A text longer than 8 characters is
// reported through `tooLong` (the caller shows "String too long!") and yields 0.
HexTextValue HexTextToInt(std::string_view text);

// Appends each byte as two upper-case digits and one space ("%02X "): 3 characters per byte.
void AppendByteList(std::string& out, std::span<const uint8_t> bytes);
std::string FormatByteList(std::span<const uint8_t> bytes);

// One value as at least two upper-case hexadecimal digits, no space ("%02X": 0A, F7, 100).
std::string FormatAddress(uint32_t value);

}  // namespace vantori
