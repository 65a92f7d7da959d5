/*
 * Builds a profile's TOML text in memory: a header of comments, the profile's own settings, then
 * one table per VARNO field and per register, in the profile's order. The words for enumerations
 * come from the tables the reader uses, and each key written must be one the reader allows, as it
 * refuses others. Nothing is checked here: an empty name is written as it is, and the reader will
 * refuse it.
 */
#include <cstdio>

#include "profiles/ProfileFile.h"
#include "profiles/ProfileWords.h"

namespace vantori {
namespace {

using toml_text::TomlString;
using namespace profile_words;

// Each line starts with #, so a parser skips the whole header. Its word lists are typed by hand: a
// word added to a table in ProfileWords.h has to be added here as well.
constexpr const char* kProfileHeader =
    "# Vantori meter profile: how one meter model's replies read.\n"
    "#\n"
    "# point_rule     none | p-1 (value / 10^(p-1)) | 5-p (value / 10^(5-p)), p the point code\n"
    "# varno_assumed  true when the VARNO layout is a guess rather than the meter's sheet\n"
    "# [[varno]]      a field of a VARNO reply's data:\n"
    "#   reply        scan (FE scan data and each frame of a stream) | info (F4 get information)\n"
    "#   offset       bytes after the reply's command byte, from 0\n"
    "#   width        1, 2 or 4 bytes; order little | big; signed true | false\n"
    "# [[register]]   a MODBUS-RTU holding or input register:\n"
    "#   format       s16 | u16 | s32 | u32 | float32 | hex\n"
    "#   words        for the 32-bit formats: high-first | low-first (which register is high)\n"
    "# meaning        measurement | point | range | rate | baud | model | other\n";

// A value without a row in `words` comes out as the table's first word.
template <typename E, size_t N>
std::string Quoted(const Words<E, N>& words, E value) {
    return TomlString(WordOf(words, value));
}

// Unquoted, this is a TOML hexadecimal integer: 256 gives 0x0100. The longest text, 0xFFFF, takes
// seven bytes with its end mark.
std::string RegisterNumber(uint16_t reg) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", reg);
    return text;
}

}  // namespace

std::string ProfileToToml(const MeterProfile& profile) {
    std::string out = kProfileHeader;
    // These keys must come before the first [[varno]] or [[register]]: in TOML a key after such a
    // heading belongs to that table.
    out += "\nname = " + TomlString(profile.name) + "\n";
    out += "point_rule = " + Quoted(kPointRules, profile.pointRule) + "\n";
    // The std::string makes + join text; two character pointers can't be added.
    out += std::string("varno_assumed = ") + (profile.varnoAssumed ? "true" : "false") + "\n";
    for (const VarnoField& f : profile.varno) {
        out += "\n[[varno]]\n";
        out += "reply = " + Quoted(kReplyKinds, f.reply) + "\n";
        out += "name = " + TomlString(f.name) + "\n";
        out += "offset = " + std::to_string(f.offset) + "\n";
        out += "width = " + std::to_string(f.width) + "\n";
        // Written for one-byte fields too, where the reader accepts it though it could be left
        // out.
        out += "order = " + Quoted(kByteOrders, f.order) + "\n";
        out += std::string("signed = ") + (f.isSigned ? "true" : "false") + "\n";
        out += "meaning = " + Quoted(kMeanings, f.meaning) + "\n";
    }
    for (const RegisterEntry& e : profile.registers) {
        out += "\n[[register]]\n";
        out += "register = " + RegisterNumber(e.reg) + "\n";
        out += "name = " + TomlString(e.name) + "\n";
        out += "format = " + Quoted(kFormats, e.format) + "\n";
        out += "words = " + Quoted(kWordOrders, e.words) + "\n";
        out += "meaning = " + Quoted(kMeanings, e.meaning) + "\n";
    }
    return out;
}

}  // namespace vantori
