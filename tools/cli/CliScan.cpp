#include "cli/CliScan.h"

#include "cli/CliCommand.h"
#include "protocol/AddressSearch.h"
#include "protocol/ReplyRecognizer.h"

namespace vantori::cli {

int RunScan(TermiosPort& line, InterfaceMode mode, int speedIndex, std::FILE* out) {
    using Clock = TermiosPort::Clock;
    ReplyRecognizer recognizer;
    AddressSearch search;
    const auto period = std::chrono::milliseconds(AddressSearch::TickPeriodMs(speedIndex));
    int found = 0;
    auto report = [&](uint8_t address) {
        std::fprintf(out, "%s\n", FormatModeAddress(mode, address).c_str());
        std::fflush(out);
        ++found;
    };
    auto send = [&](const ScanProbe& probe) {
        // In rs485 a valid reply is one from the address just probed.
        if (mode == MODE_RS485)
            recognizer.SetExpectedAddress(probe.address);
        return line.WriteAll(BuildFrame(probe.payload));
    };

    if (!send(search.Start(mode, recognizer)))
        return -1;
    auto tick = Clock::now() + period;
    while (search.IsScanning()) {
        bool failed = false;
        const auto bytes = line.ReadUntil(tick, failed);
        if (failed)
            return -1;
        for (uint8_t b : bytes) {
            if (recognizer.Feed(b, mode) == ReplyEvent::VarnoValid)
                report(search.ScanAddress());
        }
        if (Clock::now() < tick)
            continue;
        tick += period;
        const AddressSearch::Step step = search.Tick(mode, recognizer);
        if (step.found)
            report(*step.found);
        if (step.probe && !send(*step.probe))
            return -1;
    }
    return found;
}

}  // namespace vantori::cli
