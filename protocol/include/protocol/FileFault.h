// What is wrong with a file the programs read (a meter profile, the bus set-up, any file a
// user names) or with a profile as edited: a kind from one closed set, the line, the table and
// the values it names, so that each front end words it in its own language. The tools word it
// in English here; the window has its own words for the same kinds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vantori::file_fault {

// What is wrong. The English template of each, with its %1, %2, %3, is in FileFault.cpp.
enum class Kind : uint8_t {
    CannotRead,        // the detail is the system's reason
    NotRegular,        // a FIFO, a device, a folder
    TooLarge,          // %1 the limit in MiB, %2 what the file was to be (a Word)
    Syntax,            // the detail is the TOML parser's own message
    UnknownKey,        // %1 the key, %2 the keys allowed
    Missing,           // %1 the key, %2 what it should hold
    Empty,             // %1 the key, %2 what it should hold
    PortEmpty,         //
    WrongType,         // %1 the key, %2 the type given, %3 the type wanted
    UnknownWord,       // %1 the key, %2 the word given, %3 the words allowed
    OutOfRange,        // %1 the key, %2 the value given, %3 the range
    NotFinite,         // %1 the key
    NotFieldList,      // %1 the key, %2 the type given
    NotList,           // %1 the key, %2 the type given, %3 the header each entry takes
    NotTable,          // %1 the key, %2 the type given
    TooMany,           // %1 the key, %2 the entries given, %3 the most allowed
    AddressTwice,      // %1 the address
    PortTwice,         // %1 the port
    LowAboveHigh,      //
    NoMeters,          //
    NoBuses,           //
    UnitTooLong,       // %1 the unit's bytes, %2 the most allowed
    UnitControl,       //
    PastReply,         // %1 the offset, %2 the width, %3 the data bytes a reply can hold
    PairPastEnd,       //
    RegisterTwice,     // %1 the register, %2 and %3 the names of the two entries
    VarnoOnModbusTcp,  // %1 the key (a VARNO mode for a modbus-tcp:// port)
};

// A value a message names. Text is a word of the file's own or a number, shown as it is; the
// others are our words, each front end's own, with `values` filling their %1, %2.
enum class Word : uint8_t {
    Text,
    AnyOf,  // the values listed as alternatives: "a, b or c"
    AllOf,  // the values listed: "a, b, c"
    // types of a value
    AString,
    AWholeNumber,
    ADecimalNumber,
    ANumber,
    TrueOrFalse,
    ATable,
    AnArray,
    ADate,
    ATime,
    ADateAndTime,
    ADateOrTime,
    Nothing,
    // what a value should hold
    Range,       // %1 to %2
    ByteOffset,  // 0 to %1 bytes after the command byte
    FieldName,
    RegisterName,
    ModelName,
    PortName,
    // the table at fault
    VarnoFieldNamed,  // %1 its name
    VarnoFieldAt,     // %1 its place among the VARNO fields, from 1
    RegisterNamed,    // %1 its name
    RegisterAt,       // %1 its place among the registers, from 1
    RegisterOf,       // %1 its register (0x0010), %2 its name
    Timing,
    Bus,        // %1 its place, from 1
    BusOnPort,  // %1 its place, %2 its port
    Meter,      // %1 its place on its bus, from 1
    // what a file was to be
    AProfile,
    ASetupFile,
};

struct Part {
    Word word = Word::Text;
    std::vector<std::string> values;
};

// A value shown as it is; one of our words with its values.
Part Text(std::string text);
Part Of(Word word, std::initializer_list<std::string> values = {});
// The words of a table (ProfileWords.h, BusConfigWords.h) as alternatives.
template <typename Words>
Part AnyOfWords(const Words& words) {
    Part part{Word::AnyOf, {}};
    for (const auto& [value, word] : words)
        part.values.emplace_back(word);
    return part;
}

struct Fault {
    Kind kind = Kind::CannotRead;
    std::string source;       // the file's name as the reader was given it
    int64_t line = 0;         // from 1; 0 for a fault of the whole file
    std::vector<Part> where;  // the table at fault, outermost first; empty at the file's top
    std::vector<Part> args;   // the kind's %1, %2, %3
    std::string detail;       // the system's or the TOML parser's own words; empty when none
};

// The English template of `kind` or `word` ("%1 missing (%2)").
std::string_view EnglishTemplate(Kind kind);
std::string_view EnglishTemplate(Word word);
// `part` in English.
std::string English(const Part& part);
// `fault` in English: "SOURCE:LINE: where: what" ("SOURCE: what" for line 0), the detail
// after our words (alone where the kind has none).
std::string English(const Fault& fault);
// The same without "SOURCE:LINE: " (a fault of no file: a profile as edited).
std::string EnglishWhat(const Fault& fault);

}  // namespace vantori::file_fault
