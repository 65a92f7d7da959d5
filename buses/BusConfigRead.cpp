/*
 * Turns the TOML text of a set-up file into a BusConfig, or into one fault with its line and
 * place. ReadConfig goes from the top down through the timing, the buses and the meters of a bus,
 * with a TableReader round the table at hand. The first fault found leaves through Throw, so the
 * functions hand up finished values and no error codes. Order matters in ReadBus: the port names
 * the later faults, and the mode sets the address range of the meters.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <toml++/toml.h>

#include "BusConfigWords.h"
#include "buses/BusConfig.h"

#include "profiles/TomlRead.h"
#include "protocol/NetPortName.h"

namespace vantori {
namespace {

using namespace bus_config_words;

using toml_text::LineOf;
using toml_text::Throw;

// A set-up file lists buses and meters; anything this large is not one.
constexpr size_t kMaxConfigFileBytes = 4 << 20;

using file_fault::Kind;
using file_fault::Of;
using file_fault::Part;
using file_fault::Word;

Part Key(std::string_view key) {
    return file_fault::Text(std::string(key));
}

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
        case toml::node_type::time:
        case toml::node_type::date_time:
            return Word::ADateOrTime;
        case toml::node_type::none:
            break;
    }
    return Word::Nothing;
}

// Reads the keys of one table; every fault stands at the line of the value at fault (of the
// table, for a key left out) and names the table by its label (outermost first).
class TableReader {
  public:
    // Keeps a reference, so the parsed table must outlive the reader. `line` is where a missing
    // key is reported; 0 stands for the file as a whole.
    TableReader(const toml::table& table, int64_t line, std::vector<Part> label)
        : m_table(table), m_line(line), m_label(std::move(label)) {}

    // toml++ keeps a table sorted by key, so of two unknown keys the one reported is the first by
    // name, not by line. The line given is the key's own.
    void RefuseOthers(std::initializer_list<std::string_view> allowed) const {
        for (auto&& [key, node] : m_table) {
            if (std::find(allowed.begin(), allowed.end(), key.str()) != allowed.end())
                continue;
            Part list{Word::AllOf, {}};
            for (const std::string_view a : allowed)
                list.values.emplace_back(a);
            Fail(static_cast<int64_t>(key.source().begin.line), Kind::UnknownKey,
                 {Key(key.str()), std::move(list)});
        }
    }

    const toml::node* Find(std::string_view key) const { return m_table.get(key); }
    const std::vector<Part>& Label() const { return m_label; }

    [[noreturn]] void Fail(int64_t line, Kind kind, std::vector<Part> args = {}) const {
        Throw(line, m_label, kind, std::move(args));
    }
    [[noreturn]] void Missing(std::string_view key, Part hint) const {
        Fail(m_line, Kind::Missing, {Key(key), std::move(hint)});
    }
    [[noreturn]] void WrongType(std::string_view key, const toml::node& node, Word wanted) const {
        Fail(LineOf(node), Kind::WrongType, {Key(key), Of(TypeWord(node.type())), Of(wanted)});
    }

    // Nothing for an absent key, a throw for a wrong type. An empty string counts as given, so a
    // caller that needs text must check for it, as ReadBus does for the port.
    std::optional<std::string> Text(std::string_view key) const {
        const toml::node* node = Find(key);
        if (!node)
            return std::nullopt;
        if (!node->is_string())
            WrongType(key, *node, Word::AString);
        return node->as_string()->get();
    }

    // Text has done the type check, so the node looked up again for its line is there. With
    // kModes, "rs232" has no row and is refused with the list of allowed words.
    template <typename E, size_t N>
    std::optional<E> OneOf(std::string_view key, const Words<E, N>& words) const {
        const auto text = Text(key);
        if (!text)
            return std::nullopt;
        const auto value = ByWord(words, *text);
        if (!value)
            Fail(LineOf(*Find(key)), Kind::UnknownWord,
                 {Key(key), file_fault::Text(*text), file_fault::AnyOfWords(words)});
        return value;
    }

    // Both bounds are inclusive and tested on the full 64 bits, which makes the callers' narrowing
    // casts lossless: retries = 4294967297 is refused here instead of wrapping to 1. A decimal
    // such as 5.0 is a wrong type.
    std::optional<int64_t> Whole(std::string_view key, int64_t min, int64_t max) const {
        const toml::node* node = Find(key);
        if (!node)
            return std::nullopt;
        if (!node->is_integer())
            WrongType(key, *node, Word::AWholeNumber);
        const int64_t value = node->as_integer()->get();
        if (value < min || value > max)
            Fail(LineOf(*node), Kind::OutOfRange,
                 {Key(key), file_fault::Text(std::to_string(value)),
                  Of(Word::Range, {std::to_string(min), std::to_string(max)})});
        return value;
    }

    // A whole number is taken too, so low = 5 reads as 5.0.
    std::optional<double> Number(std::string_view key) const {
        const toml::node* node = Find(key);
        if (!node)
            return std::nullopt;
        if (node->is_integer())
            return static_cast<double>(node->as_integer()->get());
        if (!node->is_floating_point())
            WrongType(key, *node, Word::ANumber);
        const double value = node->as_floating_point()->get();
        // TOML allows inf and nan. A nan limit would slip past the check in ReadMeter, because low
        // > high is false with a nan on either side.
        if (!std::isfinite(value))
            Fail(LineOf(*node), Kind::NotFinite, {Key(key)});
        return value;
    }

    // The tables of `[[key]]`; none when the key is absent.
    std::vector<const toml::table*> Tables(std::string_view key, std::string_view header) const {
        std::vector<const toml::table*> tables;
        const toml::node* node = Find(key);
        if (!node)
            return tables;
        const toml::array* array = node->as_array();
        // toml++ answers false for an array with no elements, so bus = [] ends here and not at the
        // check for no buses. The test also makes as_table below non-null for each element.
        if (!array || !array->is_array_of_tables())
            Fail(LineOf(*node), Kind::NotList, {Key(key), Of(TypeWord(node->type())), Key(header)});
        for (const toml::node& element : *array)
            tables.push_back(element.as_table());
        return tables;
    }

  private:
    const toml::table& m_table;
    int64_t m_line;
    std::vector<Part> m_label;
};

BusTiming ReadTiming(const toml::table& root) {
    BusTiming t;
    const toml::node* node = root.get("timing");
    if (!node)
        return t;
    if (!node->is_table())
        Throw(LineOf(*node), {}, Kind::NotTable, {Key("timing"), Of(TypeWord(node->type()))});
    TableReader r(*node->as_table(), LineOf(*node), {Of(Word::Timing)});
    r.RefuseOthers({"interval_ms", "timeout_ms", "retries", "offline_after", "reprobe_ms"});
    t.intervalMs = int(r.Whole("interval_ms", 0, kMaxIntervalMs).value_or(t.intervalMs));
    t.timeoutMs = int(r.Whole("timeout_ms", kMinTimeoutMs, kMaxTimeoutMs).value_or(t.timeoutMs));
    t.retries = int(r.Whole("retries", 0, kMaxRetries).value_or(t.retries));
    t.offlineAfter = int(r.Whole("offline_after", 1, kMaxOfflineAfter).value_or(t.offlineAfter));
    t.reprobeMs = int(r.Whole("reprobe_ms", kMinReprobeMs, kMaxReprobeMs).value_or(t.reprobeMs));
    return t;
}

// The label comes by value because the meter's own part is added to the bus's. `before` holds the
// meters of this bus read so far, and `index` counts from 1.
MeterSetup ReadMeter(const toml::table& table, InterfaceMode mode, std::vector<Part> label,
                     size_t index, const std::vector<MeterSetup>& before) {
    label.push_back(Of(Word::Meter, {std::to_string(index)}));
    TableReader r(table, LineOf(table), std::move(label));
    r.RefuseOthers({"address", "name", "profile", "interval_ms", "low", "high"});
    // The range follows the bus mode: address 150 passes on a modbus bus and is refused on an
    // rs485 one, which ends at 100.
    const int64_t maxAddress = MaxAddress(mode);
    const auto address = r.Whole("address", 1, maxAddress);
    if (!address)
        r.Missing("address", Of(Word::Range, {"1", std::to_string(maxAddress)}));
    MeterSetup m;
    m.address = uint8_t(*address);
    // A plain scan is enough: a repeated address is refused, so the list cannot outgrow the
    // address range.
    for (const MeterSetup& other : before) {
        if (other.address == m.address)
            r.Fail(LineOf(*r.Find("address")), Kind::AddressTwice,
                   {file_fault::Text(std::to_string(m.address))});
    }
    m.name = r.Text("name").value_or("");
    m.profile = r.Text("profile").value_or("");
    // Left unset when absent, which differs from 0: the shared timing's period then applies, while
    // 0 means every turn.
    if (const auto interval = r.Whole("interval_ms", 0, kMaxIntervalMs))
        m.intervalMs = int(*interval);
    m.low = r.Number("low");
    m.high = r.Number("high");
    // Either limit may stand alone, and equal limits pass.
    if (m.low && m.high && *m.low > *m.high)
        r.Fail(LineOf(*r.Find("low")), Kind::LowAboveHigh);
    return m;
}

// `ports` holds the ports of the buses before; this bus's is added. A set, so that a file of
// tens of thousands of buses is not checked pair by pair.
BusSetup ReadBus(const toml::table& table, size_t index, std::set<std::string>& ports) {
    // Until the port is known the bus can be named by its number alone; `named` below takes over
    // with the port in its label.
    TableReader r(table, LineOf(table), {Of(Word::Bus, {std::to_string(index)})});
    r.RefuseOthers({"port", "mode", "baud", "parity", "meter"});
    BusSetup b;
    const auto port = r.Text("port");
    if (!port)
        r.Missing("port", Of(Word::PortName));
    if (port->empty())
        r.Fail(LineOf(*r.Find("port")), Kind::PortEmpty);
    b.port = *port;
    // insert gives false in `second` when the port is already there, so one call both checks and
    // records.
    if (!ports.insert(b.port).second)
        r.Fail(LineOf(*r.Find("port")), Kind::PortTwice, {file_fault::Text(b.port)});
    TableReader named(table, LineOf(table), {Of(Word::BusOnPort, {std::to_string(index), b.port})});
    const auto mode = named.OneOf("mode", kModes);
    if (!mode)
        named.Missing("mode", file_fault::AnyOfWords(kModes));
    b.mode = *mode;
    if (IsModbusTcpPortName(b.port) && b.mode != InterfaceMode::MODE_MODBUS)
        named.Fail(LineOf(*named.Find("mode")), Kind::VarnoOnModbusTcp, {file_fault::Text("mode")});
    b.baud = uint32_t(named.Whole("baud", kMinBaud, kMaxBaud).value_or(b.baud));
    b.parity = named.OneOf("parity", kParities).value_or(b.parity);
    // ReadMeter returns before push_back runs, so it sees the earlier meters and not itself. For
    // the first one the list is empty and the number is 0 + 1 = 1.
    for (const toml::table* t : named.Tables("meter", "bus.meter"))
        b.meters.push_back(ReadMeter(*t, b.mode, named.Label(), b.meters.size() + 1, b.meters));
    if (b.meters.empty())
        named.Fail(LineOf(table), Kind::NoMeters);
    return b;
}

BusConfig ReadConfig(const toml::table& root) {
    TableReader top(root, 0, {});
    top.RefuseOthers({"timing", "bus"});
    BusConfig c;
    c.timing = ReadTiming(root);
    std::set<std::string> ports;
    for (const toml::table* t : top.Tables("bus", "bus"))
        c.buses.push_back(ReadBus(*t, c.buses.size() + 1, ports));
    // An absent bus key gives an empty list from Tables, not a fault, and is caught here.
    if (c.buses.empty())
        Throw(0, {}, Kind::NoBuses);
    return c;
}

}  // namespace

BusConfigResult BusConfigFromToml(std::string_view text, std::string_view sourceName) {
    BusConfigResult result;
    result.config = toml_text::ReadToml(text, sourceName, ReadConfig, result.fault);
    if (result.fault)
        result.error = file_fault::English(*result.fault);
    return result;
}

BusConfigResult ReadBusConfigFile(const std::string& path) {
    const toml_text::FileText file = toml_text::ReadFileText(path, kMaxConfigFileBytes);
    if (file.fault) {
        BusConfigResult result;
        result.fault =
            toml_text::ReadFault(file, path, kMaxConfigFileBytes >> 20, Word::ASetupFile);
        result.error = file_fault::English(*result.fault);
        return result;
    }
    return BusConfigFromToml(file.text, path);
}

// From /etc/bus/site.toml, meters/a.toml gives /etc/bus/meters/a.toml. A set-up path without a
// folder has an empty parent, so the profile path comes back unchanged. Nothing is looked up on
// disk, and .. parts stay as written.
std::string ProfilePathFor(const std::string& configPath, const std::string& profile) {
    const std::filesystem::path p(profile);
    if (profile.empty() || p.is_absolute())
        return profile;
    return (std::filesystem::path(configPath).parent_path() / p).string();
}

}  // namespace vantori
