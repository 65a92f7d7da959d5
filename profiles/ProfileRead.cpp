/*
 * Turns the TOML text of a meter profile into a MeterProfile, or into one fault that names the
 * table, the key and where possible the line. ReadProfileFile loads a file within the size limit
 * and hands its text to ProfileFromToml, which has ReadToml run ReadProfileTable on the parsed
 * root. That function reads the root's own keys, then the [[varno]] and [[register]] tables
 * through a KeyReader each, and last checks the profile as a whole. The first fault found is
 * thrown and ends the reading, so faults are told one at a time.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <toml++/toml.h>

#include "profiles/ProfileFile.h"
#include "profiles/ProfileWords.h"

#include "profiles/TomlRead.h"

namespace vantori {
namespace {

using namespace profile_words;

using toml_text::LineOf;
using toml_text::Throw;

// A profile file is a page or two; anything this large is not one.
constexpr size_t kMaxProfileFileBytes = 1 << 20;
// More fields than any meter's sheet lists; it also bounds the search for a fault's line.
constexpr size_t kMaxProfileFields = 1024;
// Where a field may start; where it may end (with its width) is ProfileFault's to say.
constexpr int64_t kLastOffset = static_cast<int64_t>(kVarnoReplyDataMax) - 1;

using file_fault::Kind;
using file_fault::Of;
using file_fault::Part;
using file_fault::Text;
using file_fault::Word;

// Names the type a value has in the file, for messages that set it against the type wanted. The
// switch has no default, so a compiler can warn when toml++ gains a node type; none falls through
// to Nothing.
Word TypeWord(toml::node_type type) {
    switch (type) {
        case toml::node_type::string:
            return Word::AString;
        case toml::node_type::integer:
            return Word::AWholeNumber;
        case toml::node_type::floating_point:
            return Word::ADecimalNumber;
        case toml::node_type::boolean:
            return Word::TrueOrFalse;
        case toml::node_type::table:
            return Word::ATable;
        case toml::node_type::array:
            return Word::AnArray;
        case toml::node_type::date:
            return Word::ADate;
        case toml::node_type::time:
            return Word::ATime;
        case toml::node_type::date_time:
            return Word::ADateAndTime;
        case toml::node_type::none:
            break;
    }
    return Word::Nothing;
}

// Reads the keys of one table by their types and ranges. Every fault it throws stands at the
// line of the value at fault (of the table, for a key left out) and names the table by its
// label.
class KeyReader {
  public:
    // `line` is where a left-out key is reported, since such a key has no place of its own; the
    // root passes 0. The table is kept by reference and must outlive the reader.
    KeyReader(const toml::table& table, int64_t line) : m_table(table), m_line(line) {}

    // Call it before the first read: a fault thrown earlier carries an empty label, as the root's
    // faults do.
    void SetLabel(Part label) { m_label = {std::move(label)}; }

    // Refuses any key not in `allowed` at its line.
    void RefuseOthers(std::initializer_list<std::string_view> allowed) const {
        // toml++ keeps a table's keys sorted, so of two unknown keys the alphabetically first is
        // reported, not the first in the file.
        for (auto&& [key, node] : m_table) {
            if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end()) {
                Part list{file_fault::Word::AnyOf, {}};
                for (const std::string_view a : allowed)
                    list.values.emplace_back(a);
                Fail(static_cast<int64_t>(key.source().begin.line), Kind::UnknownKey,
                     {file_fault::Text(std::string(key.str())), std::move(list)});
            }
        }
    }

    const toml::node* Find(std::string_view key) const { return m_table.get(key); }

    // `hint` tells what the key should hold, so the message can say what to write.
    [[noreturn]] void Missing(std::string_view key, Part hint) const {
        Fail(m_line, Kind::Missing, {file_fault::Text(std::string(key)), std::move(hint)});
    }

    [[noreturn]] void Fail(int64_t line, Kind kind, std::vector<Part> args) const {
        Throw(line, m_label, kind, std::move(args));
    }

    [[noreturn]] void WrongType(std::string_view key, const toml::node& node,
                                file_fault::Word wanted) const {
        Fail(LineOf(node), Kind::WrongType,
             {file_fault::Text(std::string(key)), file_fault::Of(TypeWord(node.type())),
              Of(wanted)});
    }

    // Nothing when the key is absent, a fault when it holds another type: `unit = 5` is refused
    // rather than turned into text.
    std::optional<std::string> Text(std::string_view key) const {
        const toml::node* node = Find(key);
        if (!node)
            return std::nullopt;
        if (!node->is_string())
            WrongType(key, *node, file_fault::Word::AString);
        return node->as_string()->get();
    }

    // The key must be there and hold at least one character. Only "" counts as empty; a name of
    // blanks passes.
    std::string Name(std::string_view key, file_fault::Word hint) const {
        const auto text = Text(key);
        if (!text)
            Missing(key, Of(hint));
        if (text->empty())
            Fail(LineOf(*Find(key)), Kind::Empty, {file_fault::Text(std::string(key)), Of(hint)});
        return *text;
    }

    template <typename E, size_t N>
    std::optional<E> OptionalWord(std::string_view key, const Words<E, N>& words) const {
        const auto text = Text(key);
        if (!text)
            return std::nullopt;
        // The match is exact, case included: "little" is found, "Little" is a fault that lists the
        // words allowed.
        const auto value = ByWord(words, *text);
        if (!value) {
            Fail(LineOf(*Find(key)), Kind::UnknownWord,
                 {file_fault::Text(std::string(key)), file_fault::Text(*text),
                  file_fault::AnyOfWords(words)});
        }
        return value;
    }

    template <typename E, size_t N>
    E Word(std::string_view key, const Words<E, N>& words) const {
        const auto value = OptionalWord(key, words);
        if (!value)
            Missing(key, file_fault::AnyOfWords(words));
        return *value;
    }

    // Both ends are allowed. The check is made on the full 64-bit value, before callers cast to a
    // narrower or unsigned type, so -1 or 65536 for a register is refused instead of wrapping to
    // 65535 or 0.
    int64_t Whole(std::string_view key, int64_t min, int64_t max, Part hint) const {
        const toml::node* node = Find(key);
        if (!node)
            Missing(key, hint);
        if (!node->is_integer())
            WrongType(key, *node, file_fault::Word::AWholeNumber);
        const int64_t value = node->as_integer()->get();
        if (value < min || value > max)
            Fail(LineOf(*node), Kind::OutOfRange,
                 {file_fault::Text(std::string(key)), file_fault::Text(std::to_string(value)),
                  std::move(hint)});
        return value;
    }

    // Keeps an absent key apart from false, so the caller picks the default. Only a TOML boolean
    // will do: 1 and "true" are faults.
    std::optional<bool> OptionalFlag(std::string_view key) const {
        const toml::node* node = Find(key);
        if (!node)
            return std::nullopt;
        if (!node->is_boolean())
            WrongType(key, *node, file_fault::Word::TrueOrFalse);
        return node->as_boolean()->get();
    }

    bool Flag(std::string_view key) const {
        const auto value = OptionalFlag(key);
        if (!value)
            Missing(key, Of(file_fault::Word::TrueOrFalse));
        return *value;
    }

  private:
    const toml::table& m_table;
    int64_t m_line;
    std::vector<Part> m_label;
};

// The tables of an array of tables `[[key]]`; none when the key is absent.
std::vector<const toml::table*> TablesOf(const KeyReader& top, std::string_view key) {
    // The pointers refer into the parsed document and hold only while it lives.
    std::vector<const toml::table*> tables;
    const toml::node* node = top.Find(key);
    if (!node)
        return tables;
    const toml::array* array = node->as_array();
    // toml++ answers false for an empty array too, so `varno = []` is refused, while leaving the
    // key out gives no fields.
    if (!array || !array->is_array_of_tables())
        top.Fail(LineOf(*node), Kind::NotFieldList,
                 {Text(std::string(key)), Of(TypeWord(node->type()))});
    // The limit holds for each kind by itself: 1024 VARNO fields and 1024 registers may stand in
    // one profile, a 1025th of either is refused.
    if (array->size() > kMaxProfileFields) {
        top.Fail(LineOf(*node), Kind::TooMany,
                 {Text(std::string(key)), Text(std::to_string(array->size())),
                  Text(std::to_string(kMaxProfileFields))});
    }
    for (const toml::node& element : *array)
        tables.push_back(element.as_table());
    return tables;
}

// A field is named by its name where it has one, so that even a fault found before the
// name is read points at the field a technician knows; by its place among its kind otherwise.
Part FieldLabel(Word named, Word at, const toml::table& table, size_t index) {
    const toml::node* name = table.get("name");
    if (name && name->is_string() && !name->as_string()->get().empty())
        return Of(named, {name->as_string()->get()});
    return Of(at, {std::to_string(index)});
}

// `index` counts from 1 and serves only the label: a second field without a name is reported as
// number 2. Unknown keys are refused before any value is read, so a misspelt `unit` is not
// silently taken as left out.
VarnoField ReadVarnoField(const toml::table& table, size_t index) {
    KeyReader r(table, LineOf(table));
    r.SetLabel(FieldLabel(Word::VarnoFieldNamed, Word::VarnoFieldAt, table, index));
    r.RefuseOthers({"reply", "name", "offset", "width", "order", "signed", "meaning", "unit"});
    VarnoField f;
    f.name = r.Name("name", Word::FieldName);
    f.reply = r.Word("reply", kReplyKinds);
    f.offset = static_cast<size_t>(
        r.Whole("offset", 0, kLastOffset, Of(Word::ByteOffset, {std::to_string(kLastOffset)})));
    f.width = static_cast<size_t>(r.Whole("width", 1, 4, Of(Word::AnyOf, {"1", "2", "4"})));
    // One byte has no order: the key may be left out there.
    if (const auto order = r.OptionalWord("order", kByteOrders))
        f.order = *order;
    else if (f.width > 1)
        r.Missing("order", file_fault::AnyOfWords(kByteOrders));
    else
        f.order = ByteOrder::LittleEndian;
    f.isSigned = r.Flag("signed");
    f.meaning = r.Word("meaning", kMeanings);
    f.unit = r.Text("unit").value_or("");
    return f;
}

// Works as ReadVarnoField does, with the format deciding whether `words` may be left out, so the
// format has to be read first.
RegisterEntry ReadRegister(const toml::table& table, size_t index) {
    KeyReader r(table, LineOf(table));
    r.SetLabel(FieldLabel(Word::RegisterNamed, Word::RegisterAt, table, index));
    r.RefuseOthers({"register", "name", "format", "words", "meaning", "unit"});
    RegisterEntry e;
    e.name = r.Name("name", Word::RegisterName);
    // TOML has hexadecimal integers, so `0x0100` and `256` give the same register. The range keeps
    // the cast to 16 bits lossless.
    e.reg = static_cast<uint16_t>(r.Whole("register", 0, 0xFFFF, Of(Word::Range, {"0", "0xFFFF"})));
    e.format = r.Word("format", kFormats);
    // The word order only tells where a value spans two registers.
    if (const auto words = r.OptionalWord("words", kWordOrders))
        e.words = *words;
    else if (RegistersPerValue(e.format) == 2)
        r.Missing("words", file_fault::AnyOfWords(kWordOrders));
    else
        e.words = WordOrder::HighFirst;
    e.meaning = r.Word("meaning", kMeanings);
    e.unit = r.Text("unit").value_or("");
    return e;
}

// The line of the field ProfileFault's `message` is about: the first field from which on the
// profile gives that message, adding the VARNO fields, then the registers; 0 when none does.
int64_t FaultLine(const MeterProfile& profile, const std::string& message,
                  const std::vector<int64_t>& varnoLines,
                  const std::vector<int64_t>& registerLines) {
    // The copy keeps the name, point rule and the other settings, so each partial profile is
    // judged by the same ones as the whole. If the message first comes up with the third field,
    // the parts tried are {1}, {1,2} and {1,2,3}, and the third field's line is returned. The
    // registers are tried on top of all VARNO fields.
    MeterProfile part = profile;
    part.varno.clear();
    part.registers.clear();
    for (size_t i = 0; i < profile.varno.size(); ++i) {
        part.varno.push_back(profile.varno[i]);
        if (ProfileFault(part) == message)
            return varnoLines[i];
    }
    for (size_t i = 0; i < profile.registers.size(); ++i) {
        part.registers.push_back(profile.registers[i]);
        if (ProfileFault(part) == message)
            return registerLines[i];
    }
    return 0;
}

MeterProfile ReadProfileTable(const toml::table& root) {
    KeyReader top(root, 0);
    top.RefuseOthers({"name", "point_rule", "unit", "varno_assumed", "varno", "register"});
    MeterProfile p;
    p.name = top.Name("name", Word::ModelName);
    p.pointRule = top.Word("point_rule", kPointRules);
    // An optional key left out takes its default, here false, but one of the wrong type is still a
    // fault.
    p.varnoAssumed = top.OptionalFlag("varno_assumed").value_or(false);
    p.unit = top.Text("unit").value_or("");
    // Each entry is the line of the field at the same index in the profile; FaultLine relies on
    // the two growing together.
    std::vector<int64_t> varnoLines;
    std::vector<int64_t> registerLines;
    for (const toml::table* t : TablesOf(top, "varno")) {
        p.varno.push_back(ReadVarnoField(*t, p.varno.size() + 1));
        varnoLines.push_back(LineOf(*t));
    }
    for (const toml::table* t : TablesOf(top, "register")) {
        p.registers.push_back(ReadRegister(*t, p.registers.size() + 1));
        registerLines.push_back(LineOf(*t));
    }
    // This check sees the finished profile, so its fault has no line yet. FaultLine finds one by
    // comparing English text: the words of EnglishWhat must equal those of ProfileFault, or the
    // line stays 0.
    if (auto problem = ProfileProblem(p)) {
        problem->line = FaultLine(p, file_fault::EnglishWhat(*problem), varnoLines, registerLines);
        throw *problem;
    }
    return p;
}

}  // namespace

// `sourceName` tells faults where the text came from. On failure both `fault` and its English text
// in `error` are set.
ProfileFileResult ProfileFromToml(std::string_view text, std::string_view sourceName) {
    ProfileFileResult result;
    result.profile = toml_text::ReadToml(text, sourceName, ReadProfileTable, result.fault);
    if (result.fault)
        result.error = file_fault::English(*result.fault);
    return result;
}

// A file that can't be read or is too large never reaches the parser. The shift turns the limit
// into the whole MiB the message names: 1 << 20 bytes gives 1.
ProfileFileResult ReadProfileFile(const std::string& path) {
    const toml_text::FileText file = toml_text::ReadFileText(path, kMaxProfileFileBytes);
    if (file.fault) {
        ProfileFileResult result;
        result.fault = toml_text::ReadFault(file, path, kMaxProfileFileBytes >> 20, Word::AProfile);
        result.error = file_fault::English(*result.fault);
        return result;
    }
    return ProfileFromToml(file.text, path);
}

}  // namespace vantori
