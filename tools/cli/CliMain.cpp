// vantori-cli: the meters' command set from a shell, with or without a port.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliDiscover.h"
#include "cli/CliMonitor.h"
#include "cli/CliPoll.h"
#include "cli/CliRegisters.h"
#include "cli/CliScan.h"
#include "cli/Exchange.h"
#include "cli/ExitCodes.h"
#include "cli/LinePort.h"
#include "cli/MonitorArgs.h"
#include "cli/MonitorSinks.h"
#include "cli/Pause.h"
#include "cli/PortList.h"
#include "cli/RegisterArgs.h"
#include "cli/TransactionOutput.h"
#include "monitor/MeterProfiles.h"
#include "profiles/ProfileFile.h"
#include "protocol/Address.h"
#include "protocol/Frame.h"
#include "protocol/HexText.h"
#include "protocol/ReplyFields.h"
#include "version/Version.h"

namespace {

using namespace vantori;
using namespace vantori::cli;

// One line for what is wrong: the whole usage would bury it.
int Usage(const std::string& error) {
    std::fprintf(stderr, "vantori-cli: %s\nTry 'vantori-cli --help'.\n", error.c_str());
    return kExitUsage;
}

int PortLost(const CliArgs& a, const char* what) {
    std::fprintf(stderr, "vantori-cli: --port: %s: %s\n", a.port.c_str(), what);
    return kExitPort;
}

std::unique_ptr<LinePort> OpenPort(const CliArgs& a) {
    std::string error;
    // The window's line rule: two stop bits in MODBUS-RTU without parity, one otherwise.
    auto line = OpenLinePort(a.port, a.baud, a.parity, StopBitsFor(a.mode, a.parity), error);
    if (!line)
        std::fprintf(stderr, "vantori-cli: --port: %s: %s\n", a.port.c_str(), error.c_str());
    return line;
}

// The profile the replies are read with: --profile's, or the built-in one.
struct ProfileChoice {
    std::optional<MeterProfile> loaded;
    const MeterProfile& Get() const { return loaded ? *loaded : GenericProfile(); }
    const MeterProfile* Named() const { return loaded ? &*loaded : nullptr; }
};

int Send(const CliArgs& a, const std::vector<uint8_t>& frame, const CommandNames& names,
         const ProfileChoice& profile) {
    auto line = OpenPort(a);
    if (!line)
        return kExitPort;
    const bool json = a.output == Output::Json;
    for (int attempt = 0;; ++attempt) {
        if (!json)
            std::printf("sent  %s\n", FormatByteList(frame).c_str());
        const Exchange x = SendOnce(*line, a.mode, a.timeoutMs, frame);
        if (!json && !x.received.empty())
            std::printf("reply %s\n", FormatByteList(x.received).c_str());
        if (x.lost) {
            std::fflush(stdout);
            return PortLost(a, LostText(*line, x.lost).c_str());
        }
        // The protocol's tracker is the judge in every output, so the words printed, the
        // retries and the exit code never disagree.
        const Transaction t =
            TrackExchange(a.mode, frame, x, std::chrono::milliseconds(a.timeoutMs));
        const std::string words = VerdictText(t, Language::English);
        // Only silence is worth another try: a reply that fails its checks came from a meter
        // that heard us, and the same frame would get the same answer.
        if (t.verdict == Verdict::NoReply && attempt < a.retries) {
            if (!json)
                std::printf("%s; retry %d of %d\n", words.c_str(), attempt + 1, a.retries);
            continue;
        }
        ProfileReader reader(profile.Get());
        const ReadingOutput reading{reader.Read(t), profile.Get().pointRule,
                                    profile.loaded.has_value()};
        if (json) {
            ReplyDecoder decoder;
            std::printf(
                "%s\n",
                TransactionJson(names, t, decoder.Decode(t), std::nullopt, &reading).c_str());
        } else {
            // The verdict stays the last line, with and without a profile.
            if (const std::string text = ReadingText(reading); reading.named && !text.empty())
                std::printf("reading %s\n", text.c_str());
            std::printf("%s\n", words.c_str());
        }
        return ExitCodeFor(t.verdict);
    }
}

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) {
    g_stop = 1;
    WakeSleepers();
}

// SIGINT and SIGTERM set g_stop and end the sleeps between sends at once. No SA_RESTART: a
// wait for bytes ends early too, and the loop sees the flag. (Windows: Ctrl+C arrives as
// SIGINT from the C runtime, on a thread of its own; the sleeps wait on an event it sets.)
void CatchStopSignals() {
    PrepareWakeUp();
#ifdef _WIN32
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
#else
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

// A reader that stops reading ends the command through a failed write, not a signal.
void IgnoreBrokenPipe() {
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

// Whether someone watches stderr (progress is shown only then).
bool ErrIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

int Poll(const CliArgs& a, PollPlan plan) {
    auto line = OpenPort(a);
    if (!line)
        return kExitPort;
    CatchStopSignals();
    // A reader that stops reading ends the poll through a failed write, summary and all.
    IgnoreBrokenPipe();
    PollTally tally;
    const char* lost = nullptr;
    const bool ok = RunPoll(*line, plan, stdout, g_stop, tally, lost);
    std::fflush(stdout);
    std::fputs(PollSummary(tally).c_str(), stderr);
    if (!ok)
        return PortLost(a, LostText(*line, lost).c_str());
    return tally.Valid() > 0 ? kExitOk : kExitNoValidReply;
}

int Discover(const std::vector<std::string>& words) {
    const DiscoverArgsResult parsed = ParseDiscoverArgs(words);
    if (!parsed.error.empty())
        return Usage(parsed.error);
    const DiscoverArgs& d = parsed.args;
    if (d.help) {
        std::fputs(DiscoverUsage(), stdout);
        return kExitOk;
    }
    // Opened at the first setting the plan tries; each probe's setting is applied in turn.
    std::string error;
    auto line = OpenLinePort(d.port, 9600, Parity::None, StopBits::One, error);
    if (!line) {
        std::fprintf(stderr, "vantori-cli: --port: %s: %s\n", d.port.c_str(), error.c_str());
        return kExitPort;
    }
    CatchStopSignals();
    std::FILE* progress = ErrIsTerminal() ? stderr : nullptr;
    const DiscoverRun run = RunDiscover(*line, d.choice, d.json, stdout, progress, stderr, g_stop);
    if (run.lost) {
        std::fprintf(stderr, "vantori-cli: --port: %s: %s\n", d.port.c_str(),
                     LostText(*line, run.lost).c_str());
        return kExitPort;
    }
    return run.found > 0 ? kExitOk : kExitNoValidReply;
}

int Monitor(const std::vector<std::string>& words) {
    const MonitorArgsResult parsed = ParseMonitorArgs(words);
    if (!parsed.error.empty())
        return Usage(parsed.error);
    const MonitorArgs& m = parsed.args;
    if (m.help) {
        std::fputs(MonitorUsage(), stdout);
        return kExitOk;
    }
    // The log's folder, every profile read and every port opened before the first request:
    // a mistake in any stops the monitor before it starts.
    if (!m.logFolder.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(m.logFolder, ec))
            return Usage("--log: " + m.logFolder + ": no such folder");
    }
    std::vector<MonitorBusLine> buses;
    for (size_t i = 0; i < m.buses.size(); ++i) {
        const BusSetup& bus = m.buses[i];
        BusProfiles read = ReadBusProfiles(bus, GenericProfile());
        if (!read.error.empty()) {
            return Usage(i < m.configBuses
                             ? "--config: " + m.configPath + ": profile: " + read.error
                             : "--profile: " + read.error);
        }
        std::string error;
        auto line =
            OpenLinePort(bus.port, bus.baud, bus.parity, StopBitsFor(bus.mode, bus.parity), error);
        if (!line) {
            std::fprintf(stderr, "vantori-cli: --bus: %s: %s\n", bus.port.c_str(), error.c_str());
            return kExitPort;
        }
        buses.push_back({bus, std::move(line), std::move(read.profiles)});
    }
    MonitorOutputs outputs;
    if (const std::string why = OpenMonitorOutputs(m, stdout, stderr, outputs); !why.empty()) {
        std::fprintf(stderr, "vantori-cli: %s\n", why.c_str());
        return kExitUsage;
    }
    CatchStopSignals();
    IgnoreBrokenPipe();
    const MonitorRun run = RunMonitor(buses, m, outputs.sinks, g_stop);
    if (!CloseMonitorOutputs(outputs, stderr) && run.lost.empty())
        return kExitNoValidReply;
    return run.lost.empty() ? kExitOk : kExitPort;
}

// read and write: registers of any device on the line, as a Modbus poller reads them.
int Registers(const std::vector<std::string>& words, bool write) {
    const RegisterArgsResult parsed = ParseRegisterArgs(words, write);
    if (!parsed.error.empty())
        return Usage(parsed.error);
    const RegisterArgs& r = parsed.args;
    if (r.help) {
        std::fputs(RegisterUsage(), stdout);
        return kExitOk;
    }
    std::string error;
    auto line = OpenLinePort(r.port, r.baud, r.parity,
                             StopBitsFor(InterfaceMode::MODE_MODBUS, r.parity), error);
    if (!line) {
        std::fprintf(stderr, "vantori-cli: --port: %s: %s\n", r.port.c_str(), error.c_str());
        return kExitPort;
    }
    const char* lost = nullptr;
    if (write) {
        const auto verdict = RunRegisterWrite(*line, r, stdout, lost);
        if (!verdict) {
            std::fprintf(stderr, "vantori-cli: --port: %s: %s\n", r.port.c_str(),
                         LostText(*line, lost).c_str());
            return kExitPort;
        }
        return ExitCodeFor(*verdict);
    }
    CatchStopSignals();
    IgnoreBrokenPipe();
    PollTally tally;
    const bool ok = RunRegisterRead(*line, r, stdout, g_stop, tally, lost);
    std::fflush(stdout);
    if (r.intervalMs > 0)
        std::fputs(PollSummary(tally).c_str(), stderr);
    if (!ok) {
        std::fprintf(stderr, "vantori-cli: --port: %s: %s\n", r.port.c_str(),
                     LostText(*line, lost).c_str());
        return kExitPort;
    }
    return tally.Valid() > 0 ? kExitOk : kExitNoValidReply;
}

// The machine's serial ports, one a line: the name --port takes, then where it leads.
int Ports(const std::vector<std::string>& words) {
    if (!words.empty())
        return Usage("ports: takes no arguments, not '" + words[0] + "'");
    for (const PortEntry& p : ListSerialPorts()) {
        if (p.detail.empty())
            std::printf("%s\n", p.name.c_str());
        else
            std::printf("%s\t%s\n", p.name.c_str(), p.detail.c_str());
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The same bytes on every platform: lines end in \n, in a file or a pipe as on Linux.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (!words.empty() && words[0] == "ports")
        return Ports({words.begin() + 1, words.end()});
    if (!words.empty() && words[0] == "discover")
        return Discover({words.begin() + 1, words.end()});
    if (!words.empty() && words[0] == "monitor")
        return Monitor({words.begin() + 1, words.end()});
    if (!words.empty() && (words[0] == "read" || words[0] == "write"))
        return Registers({words.begin() + 1, words.end()}, words[0] == "write");
    const CliArgsResult parsed = ParseCliArgs(words);
    if (!parsed.error.empty())
        return Usage(parsed.error);
    const CliArgs& a = parsed.args;
    if (a.action == Action::Help) {
        std::fputs(CliUsage(), stdout);
        return kExitOk;
    }
    if (a.action == Action::Version) {
        std::printf("vantori-cli %s\n", VersionText());
        return kExitOk;
    }

    ProfileChoice profile;
    if (!a.profilePath.empty()) {
        ProfileFileResult read = ReadProfileFile(a.profilePath);
        if (!read.profile)
            return Usage("--profile: " + read.error);
        profile.loaded = std::move(read.profile);
    }

    if (a.action == Action::Scan) {
        auto line = OpenPort(a);
        if (!line)
            return kExitPort;
        // Progress only where someone watches: a pipe or a file gets the result alone.
        std::FILE* progress = ErrIsTerminal() ? stderr : nullptr;
        const int found = RunScan(*line, a.mode, LineSpeedIndex(a.baud).value_or(-1), a.retries,
                                  stdout, progress, profile.Named());
        if (found < 0)
            return PortLost(a, "the port failed or went away");
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", ScanSummary(found).c_str());
        return found > 0 ? kExitOk : kExitNoValidReply;
    }

    const PayloadResult built = BuildCliPayload(a.mode, a.address, a.command, a.values);
    if (!built.payload)
        return Usage(built.error);
    if (!built.note.empty())
        std::fprintf(stderr, "vantori-cli: %s\n", built.note.c_str());
    const std::vector<uint8_t> frame = BuildFrame(*built.payload);
    if (a.action == Action::Frame) {
        std::printf("%s\n", FormatByteList(frame).c_str());
        return kExitOk;
    }
    // The meter the command names: the address we gave, or for custom the one in the bytes
    // (none in rs232).
    std::optional<uint8_t> address;
    if (a.mode == InterfaceMode::MODE_MODBUS)
        address = frame[0];
    if (a.mode == InterfaceMode::MODE_RS485 && built.payload->bytes.size() > 2)
        address = built.payload->bytes[2];
    CommandNames names{ModeText(a.mode), std::nullopt, a.command};
    if (address && a.mode != InterfaceMode::MODE_RS232)
        names.address = FormatDeviceAddress(a.mode, *address);
    if (a.action == Action::Poll) {
        return Poll(a, {a.mode, frame, names, a.output, a.intervalMs, a.count, a.timeoutMs,
                        a.retries, &profile.Get(), profile.loaded.has_value()});
    }
    return Send(a, frame, names, profile);
}
