/*
 * Turns a structured Fault into one line of English. A Fault carries a kind, the places it
 * concerns and its arguments; each place and argument is a Part, which is put into words through
 * kWords first, and the finished strings then fill the kind's pattern from kKinds. Both tables are
 * searched by key, and their patterns take numbered values, so a translation could reorder them.
 * English adds the source and line in front of what EnglishWhat builds.
 */
#include "protocol/FileFault.h"

#include <array>
#include <utility>

namespace vantori::file_fault {
namespace {

// The tools' words, one row per kind: what vantori-cli and vantori-sim print, word for word.
constexpr std::array<std::pair<Kind, std::string_view>, 27> kKinds{{
    {Kind::CannotRead, ""},
    {Kind::NotRegular, "not a regular file"},
    {Kind::TooLarge, "larger than %1 MiB, not %2"},
    {Kind::Syntax, ""},
    {Kind::UnknownKey, "unknown key \"%1\" (%2)"},
    {Kind::Missing, "%1 missing (%2)"},
    {Kind::Empty, "%1 is empty (%2)"},
    {Kind::PortEmpty, "port is empty"},
    {Kind::WrongType, "%1 is %2, not %3"},
    {Kind::UnknownWord, "%1 \"%2\" (%3)"},
    {Kind::OutOfRange, "%1 %2 (%3)"},
    {Kind::NotFinite, "%1 is not a finite number"},
    {Kind::NotFieldList, "%1 is %2, not a list of fields: write each as [[%1]]"},
    {Kind::NotList, "%1 is %2, not a list: write each as [[%3]]"},
    {Kind::NotTable, "%1 is %2, not a table: write it as [%1]"},
    {Kind::TooMany, "%1: %2 entries, at most %3"},
    {Kind::AddressTwice, "address %1 given twice on this bus"},
    {Kind::PortTwice, "port \"%1\" given to two buses"},
    {Kind::LowAboveHigh, "low limit above the high one"},
    {Kind::NoMeters, "no meters: give each as [[bus.meter]] with its address"},
    {Kind::NoBuses, "no buses: give each as [[bus]] with its port and mode"},
    {Kind::UnitTooLong, "%1 bytes, at most %2"},
    {Kind::UnitControl, "a control character"},
    {Kind::PastReply, "offset %1 + width %2 runs past the %3 data bytes a reply can hold"},
    {Kind::PairPastEnd, "a 32-bit value takes two registers, the second past 0xFFFF"},
    {Kind::RegisterTwice, "register %1 given twice (\"%2\" and \"%3\")"},
    // kModbusTcpVarnoRefusal, the cli's words for the same refusal.
    {Kind::VarnoOnModbusTcp,
     "%1: a modbus-tcp:// port carries MODBUS requests only (VARNO frames need a serial line, "
     "tcp:// or rfc2217://)"},
}};

// AnyOf and AllOf have empty rows because English joins their values as a list and never looks up
// a pattern for them.
constexpr std::array<std::pair<Word, std::string_view>, 32> kWords{{
    {Word::Text, "%1"},
    {Word::AnyOf, ""},
    {Word::AllOf, ""},
    {Word::AString, "a string"},
    {Word::AWholeNumber, "a whole number"},
    {Word::ADecimalNumber, "a decimal number"},
    {Word::ANumber, "a number"},
    {Word::TrueOrFalse, "true or false"},
    {Word::ATable, "a table"},
    {Word::AnArray, "an array"},
    {Word::ADate, "a date"},
    {Word::ATime, "a time"},
    {Word::ADateAndTime, "a date and time"},
    {Word::ADateOrTime, "a date or time"},
    {Word::Nothing, "nothing"},
    {Word::Range, "%1 to %2"},
    {Word::ByteOffset, "bytes after the command byte, 0 to %1"},
    {Word::FieldName, "what the meter's sheet calls the field"},
    {Word::RegisterName, "what the meter's sheet calls the register"},
    {Word::ModelName, "the meter model's name"},
    {Word::PortName, "a device or a network name"},
    {Word::VarnoFieldNamed, "varno field \"%1\""},
    {Word::VarnoFieldAt, "varno field %1"},
    {Word::RegisterNamed, "register \"%1\""},
    {Word::RegisterAt, "register %1"},
    {Word::RegisterOf, "register %1 \"%2\""},
    {Word::Timing, "timing"},
    {Word::Bus, "bus %1"},
    {Word::BusOnPort, "bus %1 (%2)"},
    {Word::Meter, "meter %1"},
    {Word::AProfile, "a profile"},
    {Word::ASetupFile, "a set-up file"},
}};
// Ties each table's row count to its last enumerator, so an enumerator put in before that one
// without a row stops the build. One added after it has to be named here instead.
static_assert(size_t(Kind::VarnoOnModbusTcp) + 1 == kKinds.size() &&
              size_t(Word::ASetupFile) + 1 == kWords.size());

// Rows may stand in any order, since the key decides. A key without a row gives an empty view, the
// same result as a row with empty text.
template <typename Key, size_t N>
std::string_view Row(const std::array<std::pair<Key, std::string_view>, N>& rows, Key key) {
    for (const auto& [k, text] : rows) {
        if (k == key)
            return text;
    }
    return {};
}

// `pattern` with each "%N" (N from 1 to 9) replaced by values[N - 1].
std::string Fill(std::string_view pattern, const std::vector<std::string>& values) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(pattern[i + 1] - '1');
            // A number beyond the values adds nothing, yet its "%N" is still dropped from the
            // output. Inserted text is not scanned again, so a "%1" inside a name from the file
            // stays as it is.
            if (n < values.size())
                out += values[n];
            ++i;
        } else {
            // A '%' at the end or before anything but 1 to 9 is copied as an ordinary character.
            out += pattern[i];
        }
    }
    return out;
}

// With alternatives {"1", "2", "4"} gives "1, 2 or 4", without them "1, 2, 4"; an empty list gives
// an empty string.
std::string Joined(const std::vector<std::string>& values, bool alternatives) {
    std::string list;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            list += alternatives && i + 1 == values.size() ? " or " : ", ";
        list += values[i];
    }
    return list;
}

}  // namespace

Part Text(std::string text) {
    return {Word::Text, {std::move(text)}};
}

Part Of(Word word, std::initializer_list<std::string> values) {
    return {word, values};
}

std::string_view EnglishTemplate(Kind kind) {
    return Row(kKinds, kind);
}

std::string_view EnglishTemplate(Word word) {
    return Row(kWords, word);
}

std::string English(const Part& part) {
    if (part.word == Word::AnyOf || part.word == Word::AllOf)
        return Joined(part.values, part.word == Word::AnyOf);
    return Fill(EnglishTemplate(part.word), part.values);
}

std::string EnglishWhat(const Fault& fault) {
    std::string text;
    // Places are written in the order given, each followed by a colon, so callers list the
    // outermost first.
    for (const Part& place : fault.where)
        text += English(place) + ": ";
    std::vector<std::string> args;
    for (const Part& arg : fault.args)
        args.push_back(English(arg));
    const std::string what = Fill(EnglishTemplate(fault.kind), args);
    if (fault.detail.empty())
        return text + what;
    // Kinds with an empty pattern, such as Syntax, are told by the detail alone, without a stray
    // colon before it.
    return text + (what.empty() ? fault.detail : what + ": " + fault.detail);
}

std::string English(const Fault& fault) {
    std::string text = fault.source;
    // A line of 0 means that no line is known: "file: what" instead of "file:12: what".
    if (fault.line > 0)
        text += ":" + std::to_string(fault.line);
    return text + ": " + EnglishWhat(fault);
}

}  // namespace vantori::file_fault
