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

using ConfigFault = toml_text::TextFault;
using toml_text::LineOf;

// A set-up file lists buses and meters; anything this large is not one.
constexpr size_t kMaxConfigFileBytes = 4 << 20;

const char* KindWords(toml::node_type type) {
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
        case toml::node_type::time:
        case toml::node_type::date_time:
            return "a date or time";
        case toml::node_type::none:
            break;
    }
    return "nothing";
}

// Reads the keys of one table; every fault stands at the line of the value at fault (of the
// table, for a key left out) and names the table by its label.
class TableReader {
  public:
    TableReader(const toml::table& table, int64_t line, std::string label)
        : m_table(table), m_line(line), m_label(std::move(label)) {}

    void RefuseOthers(std::initializer_list<std::string_view> allowed) const {
        for (auto&& [key, node] : m_table) {
            if (std::find(allowed.begin(), allowed.end(), key.str()) != allowed.end())
                continue;
            std::string list;
            for (const std::string_view a : allowed)
                list += (list.empty() ? "" : ", ") + std::string(a);
            Fail(static_cast<int64_t>(key.source().begin.line),
                 "unknown key \"" + std::string(key.str()) + "\" (" + list + ")");
        }
    }

    const toml::node* Find(std::string_view key) const { return m_table.get(key); }

    [[noreturn]] void Fail(int64_t line, const std::string& what) const {
        throw ConfigFault{line, m_label.empty() ? what : m_label + ": " + what};
    }
    [[noreturn]] void Missing(std::string_view key, std::string_view hint) const {
        Fail(m_line, std::string(key) + " missing (" + std::string(hint) + ")");
    }
    [[noreturn]] void WrongType(std::string_view key, const toml::node& node,
                                const char* wanted) const {
        Fail(LineOf(node), std::string(key) + " is " + KindWords(node.type()) + ", not " + wanted);
    }

    std::optional<std::string> Text(std::string_view key) const {
        const toml::node* node = Find(key);
        if (!node)
            return std::nullopt;
        if (!node->is_string())
            WrongType(key, *node, "a string");
        return node->as_string()->get();
    }

    template <typename E, size_t N>
    std::optional<E> Word(std::string_view key, const Words<E, N>& words) const {
        const auto text = Text(key);
        if (!text)
            return std::nullopt;
        const auto value = ByWord(words, *text);
        if (!value)
            Fail(LineOf(*Find(key)),
                 std::string(key) + " \"" + *text + "\" (" + WordList(words) + ")");
        return value;
    }

    std::optional<int64_t> Whole(std::string_view key, int64_t min, int64_t max) const {
        const toml::node* node = Find(key);
        if (!node)
            return std::nullopt;
        if (!node->is_integer())
            WrongType(key, *node, "a whole number");
        const int64_t value = node->as_integer()->get();
        if (value < min || value > max)
            Fail(LineOf(*node), std::string(key) + " " + std::to_string(value) + " (" +
                                    std::to_string(min) + " to " + std::to_string(max) + ")");
        return value;
    }

    std::optional<double> Number(std::string_view key) const {
        const toml::node* node = Find(key);
        if (!node)
            return std::nullopt;
        if (node->is_integer())
            return static_cast<double>(node->as_integer()->get());
        if (!node->is_floating_point())
            WrongType(key, *node, "a number");
        const double value = node->as_floating_point()->get();
        if (!std::isfinite(value))
            Fail(LineOf(*node), std::string(key) + " is not a finite number");
        return value;
    }

    // The tables of `[[key]]`; none when the key is absent.
    std::vector<const toml::table*> Tables(std::string_view key, std::string_view header) const {
        std::vector<const toml::table*> tables;
        const toml::node* node = Find(key);
        if (!node)
            return tables;
        const toml::array* array = node->as_array();
        if (!array || !array->is_array_of_tables())
            Fail(LineOf(*node), std::string(key) + " is " + KindWords(node->type()) +
                                    ", not a list: write each as [[" + std::string(header) + "]]");
        for (const toml::node& element : *array)
            tables.push_back(element.as_table());
        return tables;
    }

  private:
    const toml::table& m_table;
    int64_t m_line;
    std::string m_label;
};

BusTiming ReadTiming(const toml::table& root) {
    BusTiming t;
    const toml::node* node = root.get("timing");
    if (!node)
        return t;
    if (!node->is_table())
        throw ConfigFault{LineOf(*node), std::string("timing is ") + KindWords(node->type()) +
                                             ", not a table: write it as [timing]"};
    TableReader r(*node->as_table(), LineOf(*node), "timing");
    r.RefuseOthers({"interval_ms", "timeout_ms", "retries", "offline_after", "reprobe_ms"});
    t.intervalMs = int(r.Whole("interval_ms", 0, kMaxIntervalMs).value_or(t.intervalMs));
    t.timeoutMs = int(r.Whole("timeout_ms", kMinTimeoutMs, kMaxTimeoutMs).value_or(t.timeoutMs));
    t.retries = int(r.Whole("retries", 0, kMaxRetries).value_or(t.retries));
    t.offlineAfter = int(r.Whole("offline_after", 1, kMaxOfflineAfter).value_or(t.offlineAfter));
    t.reprobeMs = int(r.Whole("reprobe_ms", kMinReprobeMs, kMaxReprobeMs).value_or(t.reprobeMs));
    return t;
}

MeterSetup ReadMeter(const toml::table& table, InterfaceMode mode, const std::string& busLabel,
                     size_t index, const std::vector<MeterSetup>& before) {
    TableReader r(table, LineOf(table), busLabel + ": meter " + std::to_string(index));
    r.RefuseOthers({"address", "name", "profile", "interval_ms", "low", "high"});
    const int64_t maxAddress = MaxAddress(mode);
    const auto address = r.Whole("address", 1, maxAddress);
    if (!address)
        r.Missing("address", "1 to " + std::to_string(maxAddress));
    MeterSetup m;
    m.address = uint8_t(*address);
    for (const MeterSetup& other : before) {
        if (other.address == m.address)
            r.Fail(LineOf(*r.Find("address")),
                   "address " + std::to_string(m.address) + " given twice on this bus");
    }
    m.name = r.Text("name").value_or("");
    m.profile = r.Text("profile").value_or("");
    if (const auto interval = r.Whole("interval_ms", 0, kMaxIntervalMs))
        m.intervalMs = int(*interval);
    m.low = r.Number("low");
    m.high = r.Number("high");
    if (m.low && m.high && *m.low > *m.high)
        r.Fail(LineOf(*r.Find("low")), "low limit above the high one");
    return m;
}

// `ports` holds the ports of the buses before; this bus's is added. A set, so that a file of
// tens of thousands of buses is not checked pair by pair.
BusSetup ReadBus(const toml::table& table, size_t index, std::set<std::string>& ports) {
    TableReader r(table, LineOf(table), "bus " + std::to_string(index));
    r.RefuseOthers({"port", "mode", "baud", "parity", "meter"});
    BusSetup b;
    const auto port = r.Text("port");
    if (!port)
        r.Missing("port", "a device or a network name");
    if (port->empty())
        r.Fail(LineOf(*r.Find("port")), "port is empty");
    b.port = *port;
    if (!ports.insert(b.port).second)
        r.Fail(LineOf(*r.Find("port")), "port \"" + b.port + "\" given to two buses");
    const std::string label = "bus " + std::to_string(index) + " (" + b.port + ")";
    TableReader named(table, LineOf(table), label);
    const auto mode = named.Word("mode", kModes);
    if (!mode)
        named.Missing("mode", WordList(kModes));
    b.mode = *mode;
    if (IsModbusTcpPortName(b.port) && b.mode != InterfaceMode::MODE_MODBUS)
        named.Fail(LineOf(*named.Find("mode")), "mode: " + std::string(kModbusTcpVarnoRefusal));
    b.baud = uint32_t(named.Whole("baud", kMinBaud, kMaxBaud).value_or(b.baud));
    b.parity = named.Word("parity", kParities).value_or(b.parity);
    for (const toml::table* t : named.Tables("meter", "bus.meter"))
        b.meters.push_back(ReadMeter(*t, b.mode, label, b.meters.size() + 1, b.meters));
    if (b.meters.empty())
        named.Fail(LineOf(table), "no meters: give each as [[bus.meter]] with its address");
    return b;
}

BusConfig ReadConfig(const toml::table& root) {
    TableReader top(root, 0, "");
    top.RefuseOthers({"timing", "bus"});
    BusConfig c;
    c.timing = ReadTiming(root);
    std::set<std::string> ports;
    for (const toml::table* t : top.Tables("bus", "bus"))
        c.buses.push_back(ReadBus(*t, c.buses.size() + 1, ports));
    if (c.buses.empty())
        throw ConfigFault{0, "no buses: give each as [[bus]] with its port and mode"};
    return c;
}

}  // namespace

BusConfigResult BusConfigFromToml(std::string_view text, std::string_view sourceName) {
    BusConfigResult result;
    result.config = toml_text::ReadToml(text, sourceName, ReadConfig, result.error);
    return result;
}

BusConfigResult ReadBusConfigFile(const std::string& path) {
    const toml_text::FileText file =
        toml_text::ReadFileText(path, kMaxConfigFileBytes, "larger than 4 MiB, not a set-up file");
    if (!file.error.empty()) {
        BusConfigResult result;
        result.error = toml_text::FaultText(path, 0, file.error);
        return result;
    }
    return BusConfigFromToml(file.text, path);
}

std::string ProfilePathFor(const std::string& configPath, const std::string& profile) {
    const std::filesystem::path p(profile);
    if (profile.empty() || p.is_absolute())
        return profile;
    return (std::filesystem::path(configPath).parent_path() / p).string();
}

}  // namespace vantori
