#include "cli/CliScan.h"

#include <vector>

#include "cli/CliCommand.h"
#include "protocol/AddressSearch.h"
#include "protocol/ReplyRecognizer.h"

namespace vantori::cli {

int RunScan(TermiosPort& line, InterfaceMode mode, int speedIndex, int retries, std::FILE* out) {
    using Clock = TermiosPort::Clock;
    ReplyRecognizer recognizer;
    AddressSearch search;
    const auto period = std::chrono::milliseconds(AddressSearch::TickPeriodMs(speedIndex));
    int found = 0;
    bool reported = false;  // the address probed now has answered already
    auto report = [&](uint8_t address) {
        std::fprintf(out, "%s\n", FormatModeAddress(mode, address).c_str());
        std::fflush(out);
        ++found;
        reported = true;
    };
    std::vector<uint8_t> sent;   // the probe on the line now
    std::vector<uint8_t> heard;  // what came back since it was sent
    int retriesLeft = retries;
    auto send = [&](const ScanProbe& probe) {
        // In rs485 a valid reply is one from the address just probed.
        if (mode == MODE_RS485)
            recognizer.SetExpectedAddress(probe.address);
        sent = BuildFrame(probe.payload);
        heard.clear();
        return line.WriteAll(sent);
    };
    auto probeNext = [&](const ScanProbe& probe) {
        retriesLeft = retries;
        reported = false;
        return send(probe);
    };

    if (!probeNext(search.Start(mode, recognizer)))
        return -1;
    auto tick = Clock::now() + period;
    while (search.IsScanning()) {
        bool failed = false;
        const auto bytes = line.ReadUntil(tick, failed);
        if (failed)
            return -1;
        heard.insert(heard.end(), bytes.begin(), bytes.end());
        for (uint8_t b : bytes) {
            if (recognizer.Feed(b, mode) == ReplyEvent::VarnoValid && !reported)
                report(search.ScanAddress());
        }
        if (Clock::now() < tick)
            continue;
        tick += period;
        // Silence, or only our own echo, may be a lost reply: the same probe goes again before
        // the search moves on. Anything else was an answer, good or bad.
        if (retriesLeft > 0 && (heard.empty() || heard == sent)) {
            --retriesLeft;
            recognizer.BeginProbe(mode);
            if (!send(MakeScanProbe(mode, search.ScanAddress())))
                return -1;
            continue;
        }
        const AddressSearch::Step step = search.Tick(mode, recognizer);
        if (step.found)
            report(*step.found);
        if (step.probe && !probeNext(*step.probe))
            return -1;
    }
    return found;
}

}  // namespace vantori::cli
