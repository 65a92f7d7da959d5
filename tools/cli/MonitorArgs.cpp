/*
 * Turns the words after `monitor` into one checked set of arguments, or into the text of the first
 * error met. A single pass over the words fills in the options, with per-bus options going to the
 * latest --bus. Addresses and profiles wait in lists that run parallel to the buses, because an
 * address can be read only once the mode of its bus is settled. After the pass come the checks
 * between options, then the merge of the set-up file, whose buses go in front, and last the checks
 * of the buses and the building of their meters.
 */
#include "cli/MonitorArgs.h"

#include <filesystem>
#include <set>

#include "buses/BusConfig.h"
#include "cli/CliCommand.h"
#include "common/NumberText.h"
#include "protocol/AddressList.h"
#include "protocol/BusPlan.h"
#include "protocol/NetPortName.h"
#include "protocol/Settings.h"
#ifdef VANTORI_HAVE_MQTT
#include "publish/MqttPublisher.h"
#endif

namespace vantori::cli {

using tools::ParseWholeInt;

// The text is one fixed literal, so an option added to or removed from ParseMonitorArgs has to be
// changed here by hand as well.
const char* MonitorUsage() {
    return "usage: vantori-cli monitor --bus PORT --mode modbus|rs485 --addresses LIST\n"
           "                           [--baud N] [--parity P] [--profile FILE]\n"
           "                           [--bus PORT ...] [--config FILE] [--interval MS]\n"
           "                           [--timeout MS] [--retries N] [--offline-after N]\n"
           "                           [--reprobe MS] [--seconds S] [--json | --csv]\n"
           "                           [--mqtt mqtt[s]://HOST[:PORT]/PREFIX [--mqtt-ca FILE]\n"
           "                            [--mqtt-user NAME [--mqtt-password-file FILE]]]\n"
           "                           [--log DIR [--log-max-bytes N]]\n"
           "Polls scan data from every meter of every bus, one request at a time per bus,\n"
           "the buses side by side, and prints each reading as it comes: a JSON line\n"
           "(default) or a CSV row with the time (ISO 8601), port, address, verdict, round\n"
           "trip, raw and scaled value, and the meter's status (online, offline). The\n"
           "options after a --bus are that bus's; addresses as the window writes them\n"
           "(MODBUS-RTU hexadecimal, RS485 decimal): 01-20, 0A. A meter that fails\n"
           "--offline-after polls in a row goes offline and is asked once per --reprobe.\n"
           "A bus whose port fails is told at once and stops, its meters offline; the\n"
           "others go on. --mqtt publishes each reading\n"
           "as the JSON line to PREFIX/BUS/ADDRESS, the meter's status retained to\n"
           "PREFIX/BUS/ADDRESS/status and the monitor's (a last will) to PREFIX/status;\n"
           "while the broker is away readings wait in a bounded queue. A reading counts as\n"
           "delivered once the broker acknowledged it. mqtts:// is TLS (port 8883), the\n"
           "broker verified against --mqtt-ca FILE or the system's CAs; --mqtt-user NAME\n"
           "logs in with the first line of --mqtt-password-file FILE or, without it, the\n"
           "environment variable VANTORI_MQTT_PASSWORD.\n"
           "--config FILE reads the buses, their meters (address, name, profile, interval,\n"
           "limits) and the timing from a set-up file (TOML), instead of or besides --bus;\n"
           "options given on the command line win over its [timing]. A meter with limits\n"
           "gets \"limit\": low, high or ok in its JSON line.\n"
           "--log DIR appends a CSV row per reading (time, port, address, raw, scaled,\n"
           "verdict) to DIR/readings-DATE-NNN.csv: a new file each UTC day, and when a file\n"
           "would pass --log-max-bytes.\n"
           "exit: 0 every bus ran to the end, 1 the log could not write every row or a\n"
           "reading did not reach the broker, 2 usage,\n"
           "3 a port failed or would not open\n";
}

// The result carries either an error text or the arguments. Errors come in the order of the words,
// so a bad word ahead of --help is still reported, while --help itself returns at once and skips
// the checks after the loop. That leaves the arguments incomplete whenever `help` is set.
MonitorArgsResult ParseMonitorArgs(const std::vector<std::string>& words) {
    MonitorArgsResult result;
    MonitorArgs& a = result.args;
    // Returns a copy of the result with the error set; arguments read before the failure stay in
    // it and are not meant to be used.
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    std::vector<std::string> addressTexts;  // per bus: read once its mode is known
    std::vector<std::string> profiles;      // per bus: its --profile, for each of its meters
    std::set<std::string> given;            // the options the command line gives
    std::optional<BusConfig> config;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "--help" || w == "-h") {
            a.help = true;
            return result;
        }
        // These two take no value, so they are handled before the code that consumes the next
        // word. When both are given, the last one wins.
        if (w == "--json" || w == "--csv") {
            a.output = w == "--json" ? Output::Json : Output::Csv;
            continue;
        }
        // Options in this group change the latest --bus, so they need one before them on the
        // command line, even when --config supplies other buses.
        const bool perBus = w == "--mode" || w == "--addresses" || w == "--baud" ||
                            w == "--parity" || w == "--profile";
        const bool known = perBus || w == "--bus" || w == "--interval" || w == "--timeout" ||
                           w == "--retries" || w == "--offline-after" || w == "--reprobe" ||
                           w == "--seconds" || w == "--mqtt" || w == "--mqtt-ca" ||
                           w == "--mqtt-user" || w == "--mqtt-password-file" || w == "--config" ||
                           w == "--log" || w == "--log-max-bytes";
        if (!known)
            return fail(w.rfind("--", 0) == 0 ? "unknown option '" + w + "'"
                                              : "unexpected argument '" + w + "'");
        if (i + 1 >= words.size())
            return fail(w + ": a value is missing");
        // The next word is taken as the value whatever it looks like: in `--bus --mode rs485` the
        // port becomes "--mode", and "rs485" is then an unexpected argument.
        const std::string& v = words[++i];
        const std::string bad = ", not '" + v + "'";
        // Kept so that the merge below can tell a timing value typed by the user from a default,
        // even when the two are equal.
        given.insert(w);
        if (perBus && a.buses.empty())
            return fail(w + ": give --bus PORT first");
        // Null only while no bus exists. The branches that use it are per-bus options, and those
        // have already failed above in that case.
        BusSetup* bus = a.buses.empty() ? nullptr : &a.buses.back();
        if (w == "--bus") {
            if (v.empty())
                return fail("--bus: expected a port");
            // A bus starts as MODBUS at 9600 baud without parity, and later options overwrite
            // this. The two lists must grow together with `buses`, since the last loop uses one
            // index for all three.
            a.buses.push_back(BusSetup{v, InterfaceMode::MODE_MODBUS, 9600, Parity::None, {}});
            addressTexts.emplace_back();
            profiles.emplace_back();
        } else if (w == "--mode") {
            const auto mode = ParseMode(v);
            // RS232 is a mode ParseMode knows, but a monitored bus needs addresses to tell its
            // meters apart.
            if (!mode || *mode == InterfaceMode::MODE_RS232)
                return fail("--mode: expected modbus or rs485 (a bus has addresses)" + bad);
            bus->mode = *mode;
        } else if (w == "--addresses") {
            // Only the text is stored, and a second --addresses for the same bus replaces the
            // first.
            addressTexts.back() = v;
        } else if (w == "--baud") {
            const auto baud = ParseWholeInt(v, 50, 4'000'000);
            if (!baud)
                return fail("--baud: expected bits per second" + bad);
            bus->baud = uint32_t(*baud);
        } else if (w == "--parity") {
            const auto parity = ParseParity(v);
            if (!parity)
                return fail("--parity: expected none, odd or even" + bad);
            bus->parity = *parity;
        } else if (w == "--profile") {
            profiles.back() = v;
        } else if (w == "--mqtt") {
#ifdef VANTORI_HAVE_MQTT
            // Parsed here just to refuse a bad URL early. The text is what gets stored, and
            // OpenMonitorOutputs parses it again and relies on that succeeding.
            std::string why;
            // Never repeated: a URL may hold what must not be shown.
            if (!ParseMqttUrl(v, why))
                return fail("--mqtt: " + why);
            a.mqttUrl = v;
#else
            return fail("--mqtt: this vantori-cli was built without MQTT");
#endif
        } else if (w == "--mqtt-ca" || w == "--mqtt-password-file") {
            // With an error code the test does not throw: a path that cannot be examined counts as
            // no file and gives the message below.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(v, ec))
                return fail(w + ": " + v + ": not a readable file");
            (w == "--mqtt-ca" ? a.mqttCa : a.mqttPasswordFile) = v;
        } else if (w == "--mqtt-user") {
            if (v.empty())
                return fail("--mqtt-user: expected a name");
            a.mqttUser = v;
        } else if (w == "--config") {
            if (config)
                return fail("--config: given twice");
            // The file is read as soon as its option is met, so its faults are reported ahead of
            // those in later words. Its contents are merged after the loop, which makes the
            // position of --config among the words irrelevant to the outcome.
            BusConfigResult read = ReadBusConfigFile(v);
            if (!read.config)
                return fail("--config: " + read.error);
            config = std::move(read.config);
            a.configPath = v;
        } else if (w == "--log") {
            if (v.empty())
                return fail("--log: expected a folder");
            a.logFolder = v;
        } else if (w == "--log-max-bytes") {
            // Room for the header and a row at least.
            const auto n = ParseWholeInt(v, 1024, int64_t(1) << 50);
            if (!n)
                return fail("--log-max-bytes: expected 1024 bytes or more" + bad);
            a.logMaxBytes = uint64_t(*n);
        } else if (w == "--seconds") {
            // The upper bound is 365 days, or 31,536,000 seconds.
            const auto s = ParseWholeInt(v, 1, 365LL * 24 * 3600);
            if (!s)
                return fail("--seconds: expected a whole number of seconds" + bad);
            a.seconds = double(*s);
        } else {
            struct Range {
                const char* option;
                int* value;
                int64_t min, max;
            };
            // What reaches this branch is one of these five timing options. An option added to
            // `known` needs its own branch above or a row here; otherwise its value would be
            // consumed without effect or error.
            const Range ranges[] = {
                {"--interval", &a.timing.intervalMs, 0, kMaxIntervalMs},
                {"--timeout", &a.timing.timeoutMs, kMinTimeoutMs, kMaxTimeoutMs},
                {"--retries", &a.timing.retries, 0, kMaxRetries},
                {"--offline-after", &a.timing.offlineAfter, 1, kMaxOfflineAfter},
                {"--reprobe", &a.timing.reprobeMs, kMinReprobeMs, kMaxReprobeMs}};
            for (const Range& r : ranges) {
                if (w != r.option)
                    continue;
                const auto n = ParseWholeInt(v, r.min, r.max);
                if (!n)
                    return fail(w + ": expected " + std::to_string(r.min) + " to " +
                                std::to_string(r.max) + bad);
                *r.value = int(*n);
            }
        }
    }
    // The smallest size accepted above is 1024, so a value over zero means the option was given.
    if (a.logMaxBytes > 0 && a.logFolder.empty())
        return fail("--log-max-bytes: give --log DIR too");
    // Checks between options wait until all words are read, so --mqtt-ca may stand before --mqtt.
    // If both the CA and the user lack a URL, the message names --mqtt-ca.
    if (a.mqttUrl.empty() && (!a.mqttCa.empty() || !a.mqttUser.empty()))
        return fail(std::string(a.mqttCa.empty() ? "--mqtt-user" : "--mqtt-ca") +
                    ": give --mqtt URL too");
    if (!a.mqttCa.empty() && a.mqttUrl.rfind("mqtts://", 0) != 0)
        return fail("--mqtt-ca: only for an mqtts:// URL");
    if (!a.mqttPasswordFile.empty() && a.mqttUser.empty())
        return fail("--mqtt-password-file: give --mqtt-user NAME too");
    if (config) {
        // The file's timing, where the command line gives none.
        const BusTiming& t = config->timing;
        // Each row pairs an option with the field it sets and the file's value for it. With
        // `--timeout 500` on the command line and a file that sets timeout and retries, the
        // timeout stays 500 and the retries come from the file.
        const std::pair<const char*, std::pair<int*, int>> timing[] = {
            {"--interval", {&a.timing.intervalMs, t.intervalMs}},
            {"--timeout", {&a.timing.timeoutMs, t.timeoutMs}},
            {"--retries", {&a.timing.retries, t.retries}},
            {"--offline-after", {&a.timing.offlineAfter, t.offlineAfter}},
            {"--reprobe", {&a.timing.reprobeMs, t.reprobeMs}}};
        for (const auto& [option, target] : timing) {
            if (!given.count(option))
                *target.first = target.second;
        }
        // A copy, because the profile paths are rewritten in terms of the set-up file's own path
        // before the buses are used.
        std::vector<BusSetup> buses = config->buses;
        for (BusSetup& bus : buses) {
            for (MeterSetup& m : bus.meters)
                m.profile = ProfilePathFor(a.configPath, m.profile);
        }
        a.configBuses = buses.size();
        // File buses go first, and both lists get as many empty entries in front, so index b still
        // means the same bus in all three. With two file buses and one --bus, the command line's
        // bus moves from index 0 to 2 and its texts move with it.
        a.buses.insert(a.buses.begin(), buses.begin(), buses.end());
        addressTexts.insert(addressTexts.begin(), a.configBuses, std::string());
        profiles.insert(profiles.begin(), a.configBuses, std::string());
    }
    // Placed after the merge so that a set-up file can supply the buses alone; a file without
    // buses and no --bus ends here too.
    if (a.buses.empty())
        return fail("give at least one --bus PORT or --config FILE");
    for (size_t b = 0; b < a.buses.size(); ++b) {
        BusSetup& bus = a.buses[b];
        for (size_t other = 0; other < b; ++other) {
            // Ports are compared as text. Buses from the file take part, so a port named both
            // there and by --bus is refused.
            if (a.buses[other].port == bus.port)
                return fail("--bus " + bus.port + ": given twice");
        }
        if (b < a.configBuses)
            continue;  // its addresses are read and checked already
        // The mode is final only now, since --mode may be given again or left at its default.
        if (IsModbusTcpPortName(bus.port) && bus.mode != InterfaceMode::MODE_MODBUS)
            return fail("--bus " + bus.port + ": --mode: " + std::string(kModbusTcpVarnoRefusal));
        if (addressTexts[b].empty())
            return fail("--bus " + bus.port + ": --addresses is missing");
        // The mode decides how the digits are read: "10" is unit 16 on a MODBUS bus and address 10
        // on an RS485 bus.
        const AddressList list = ParseAddressList(bus.mode, addressTexts[b]);
        if (!list.Ok() || list.addresses.empty())
            return fail("--bus " + bus.port + ": --addresses: '" + list.bad +
                        "' is no address or range of " + ModeText(bus.mode) +
                        (bus.mode == InterfaceMode::MODE_MODBUS ? " (hexadecimal 01-F7)"
                                                                : " (decimal 1-100)"));
        // Meters of one bus share its --profile, which is empty when none was given; the name,
        // interval and limits are left unset.
        for (const uint8_t address : list.addresses)
            bus.meters.push_back({address, {}, profiles[b], {}, {}, {}});
    }
    return result;
}

}  // namespace vantori::cli
