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

using ProfileTextFault = toml_text::TextFault;
using toml_text::LineOf;

// A profile file is a page or two; anything this large is not one.
constexpr size_t kMaxProfileFileBytes = 1 << 20;
// More fields than any meter's sheet lists; it also bounds the search for a fault's line.
constexpr size_t kMaxProfileFields = 1024;
// Where a field may start; where it may end (with its width) is ProfileFault's to say.
constexpr int64_t kLastOffset = static_cast<int64_t>(kVarnoReplyDataMax) - 1;

const char* TypeWords(toml::node_type type) {
    switch (type) {
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "a whole number";
        case toml::node_type::floating_point:
            return "a decimal number";
        case toml::node_type::boolean:
            return "true or false";
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        case toml::node_type::date:
            return "a date";
        case toml::node_type::time:
            return "a time";
        case toml::node_type::date_time:
            return "a date and time";
        case toml::node_type::none:
            break;
    }
    return "nothing";
}

// Reads the keys of one table by their types and ranges. Every fault it throws stands at the
// line of the value at fault (of the table, for a key left out) and names the table by its
// label.
class KeyReader {
  public:
    KeyReader(const toml::table& table, int64_t line) : m_table(table), m_line(line) {}

    void SetLabel(std::string label) { m_label = std::move(label); }

    // Refuses any key not in `allowed` (listed in messages as `allowedText`) at its line.
    void RefuseOthers(std::initializer_list<std::string_view> allowed,
                      std::string_view allowedText) const {
        for (auto&& [key, node] : m_table) {
            if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end()) {
                Fail(static_cast<int64_t>(key.source().begin.line),
                     "unknown key \"" + std::string(key.str()) + "\" (" + std::string(allowedText) +
                         ")");
            }
        }
    }

    const toml::node* Find(std::string_view key) const { return m_table.get(key); }

    [[noreturn]] void Missing(std::string_view key, std::string_view hint) const {
        Fail(m_line, std::string(key) + " missing (" + std::string(hint) + ")");
    }

    [[noreturn]] void Fail(int64_t line, const std::string& what) const {
        throw ProfileTextFault{line, m_label.empty() ? what : m_label + ": " + what};
    }

    [[noreturn]] void WrongType(std::string_view key, const toml::node& node,
                                const char* wanted) const {
        Fail(LineOf(node), std::string(key) + " is " + TypeWords(node.type()) + ", not " + wanted);
    }

    std::optional<std::string> Text(std::string_view key) const {
        const toml::node* node = Find(key);
        if (!node)
            return std::nullopt;
        if (!node->is_string())
            WrongType(key, *node, "a string");
        return node->as_string()->get();
    }

    std::string Name(std::string_view key, std::string_view hint) const {
        const auto text = Text(key);
        if (!text)
            Missing(key, hint);
        if (text->empty())
            Fail(LineOf(*Find(key)), std::string(key) + " is empty (" + std::string(hint) + ")");
        return *text;
    }

    template <typename E, size_t N>
    std::optional<E> OptionalWord(std::string_view key, const Words<E, N>& words) const {
        const auto text = Text(key);
        if (!text)
            return std::nullopt;
        const auto value = ByWord(words, *text);
        if (!value) {
            Fail(LineOf(*Find(key)),
                 std::string(key) + " \"" + *text + "\" (" + WordList(words) + ")");
        }
        return value;
    }

    template <typename E, size_t N>
    E Word(std::string_view key, const Words<E, N>& words) const {
        const auto value = OptionalWord(key, words);
        if (!value)
            Missing(key, WordList(words));
        return *value;
    }

    int64_t Whole(std::string_view key, int64_t min, int64_t max, std::string_view hint) const {
        const toml::node* node = Find(key);
        if (!node)
            Missing(key, hint);
        if (!node->is_integer())
            WrongType(key, *node, "a whole number");
        const int64_t value = node->as_integer()->get();
        if (value < min || value > max)
            Fail(LineOf(*node),
                 std::string(key) + " " + std::to_string(value) + " (" + std::string(hint) + ")");
        return value;
    }

    std::optional<bool> OptionalFlag(std::string_view key) const {
        const toml::node* node = Find(key);
        if (!node)
            return std::nullopt;
        if (!node->is_boolean())
            WrongType(key, *node, "true or false");
        return node->as_boolean()->get();
    }

    bool Flag(std::string_view key) const {
        const auto value = OptionalFlag(key);
        if (!value)
            Missing(key, "true or false");
        return *value;
    }

  private:
    const toml::table& m_table;
    int64_t m_line;
    std::string m_label;
};

// The tables of an array of tables `[[key]]`; none when the key is absent.
std::vector<const toml::table*> TablesOf(const KeyReader& top, std::string_view key) {
    std::vector<const toml::table*> tables;
    const toml::node* node = top.Find(key);
    if (!node)
        return tables;
    const toml::array* array = node->as_array();
    if (!array || !array->is_array_of_tables()) {
        top.Fail(LineOf(*node), std::string(key) + " is " + TypeWords(node->type()) +
                                    ", not a list of fields: write each as [[" + std::string(key) +
                                    "]]");
    }
    if (array->size() > kMaxProfileFields) {
        top.Fail(LineOf(*node), std::string(key) + ": " + std::to_string(array->size()) +
                                    " entries, at most " + std::to_string(kMaxProfileFields));
    }
    for (const toml::node& element : *array)
        tables.push_back(element.as_table());
    return tables;
}

// A field is named by its name where it has one, so that even a fault found before the
// name is read points at the field a technician knows; by its place among its kind otherwise.
std::string FieldLabel(std::string_view kind, const toml::table& table, size_t index) {
    const toml::node* name = table.get("name");
    if (name && name->is_string() && !name->as_string()->get().empty())
        return std::string(kind) + " \"" + name->as_string()->get() + "\"";
    return std::string(kind) + " " + std::to_string(index);
}

VarnoField ReadVarnoField(const toml::table& table, size_t index) {
    KeyReader r(table, LineOf(table));
    r.SetLabel(FieldLabel("varno field", table, index));
    r.RefuseOthers({"reply", "name", "offset", "width", "order", "signed", "meaning", "unit"},
                   "reply, name, offset, width, order, signed, meaning or unit");
    VarnoField f;
    f.name = r.Name("name", "what the meter's sheet calls the field");
    f.reply = r.Word("reply", kReplyKinds);
    f.offset = static_cast<size_t>(
        r.Whole("offset", 0, kLastOffset,
                "bytes after the command byte, 0 to " + std::to_string(kLastOffset)));
    f.width = static_cast<size_t>(r.Whole("width", 1, 4, "1, 2 or 4"));
    // One byte has no order: the key may be left out there.
    if (const auto order = r.OptionalWord("order", kByteOrders))
        f.order = *order;
    else if (f.width > 1)
        r.Missing("order", WordList(kByteOrders));
    else
        f.order = ByteOrder::LittleEndian;
    f.isSigned = r.Flag("signed");
    f.meaning = r.Word("meaning", kMeanings);
    f.unit = r.Text("unit").value_or("");
    return f;
}

RegisterEntry ReadRegister(const toml::table& table, size_t index) {
    KeyReader r(table, LineOf(table));
    r.SetLabel(FieldLabel("register", table, index));
    r.RefuseOthers({"register", "name", "format", "words", "meaning", "unit"},
                   "register, name, format, words, meaning or unit");
    RegisterEntry e;
    e.name = r.Name("name", "what the meter's sheet calls the register");
    e.reg = static_cast<uint16_t>(r.Whole("register", 0, 0xFFFF, "0 to 0xFFFF"));
    e.format = r.Word("format", kFormats);
    // The word order only tells where a value spans two registers.
    if (const auto words = r.OptionalWord("words", kWordOrders))
        e.words = *words;
    else if (RegistersPerValue(e.format) == 2)
        r.Missing("words", WordList(kWordOrders));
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
    top.RefuseOthers({"name", "point_rule", "unit", "varno_assumed", "varno", "register"},
                     "name, point_rule, unit, varno_assumed, varno or register");
    MeterProfile p;
    p.name = top.Name("name", "the meter model's name");
    p.pointRule = top.Word("point_rule", kPointRules);
    p.varnoAssumed = top.OptionalFlag("varno_assumed").value_or(false);
    p.unit = top.Text("unit").value_or("");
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
    if (const auto fault = ProfileFault(p))
        throw ProfileTextFault{FaultLine(p, *fault, varnoLines, registerLines), *fault};
    return p;
}

}  // namespace

ProfileFileResult ProfileFromToml(std::string_view text, std::string_view sourceName) {
    ProfileFileResult result;
    result.profile = toml_text::ReadToml(text, sourceName, ReadProfileTable, result.error);
    return result;
}

ProfileFileResult ReadProfileFile(const std::string& path) {
    const toml_text::FileText file =
        toml_text::ReadFileText(path, kMaxProfileFileBytes, "larger than 1 MiB, not a profile");
    if (!file.error.empty()) {
        ProfileFileResult result;
        result.error = toml_text::FaultText(path, 0, file.error);
        return result;
    }
    return ProfileFromToml(file.text, path);
}

}  // namespace vantori
