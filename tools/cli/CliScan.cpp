#include "cli/CliScan.h"

#include <vector>

#include "cli/CliCommand.h"
#include "cli/Exchange.h"
#include "protocol/Address.h"
#include "protocol/AddressSearch.h"
#include "protocol/ReplyRecognizer.h"
#include "publish/ReadingOutput.h"

namespace vantori::cli {

std::string ScanSummary(int found) {
    if (found <= 0)
        return "no address answered";
    return std::to_string(found) + (found == 1 ? " address answered" : " addresses answered");
}

namespace {

// What `profile` reads in the reply `heard` to the probe `sent`, judged as a send would judge
// it; "" when it reads nothing.
std::string ProbeReading(const MeterProfile& profile, InterfaceMode mode,
                         const std::vector<uint8_t>& sent, const std::vector<uint8_t>& heard) {
    Exchange x;
    x.received = heard;
    x.chunks.push_back({heard, TrackerTime{0}});
    const Transaction t = TrackExchange(mode, sent, x, std::chrono::milliseconds(1000));
    ProfileReader reader(profile);
    const ReadingOutput reading{reader.Read(t), profile.pointRule, true};
    std::string text = ReadingFieldsText(reading.reading);
    if (const std::string scaled = ReadingText(reading); !scaled.empty())
        text += (text.empty() ? "reading " : "  reading ") + scaled;
    return text;
}

}  // namespace

int RunScan(LinePort& line, InterfaceMode mode, int speedIndex, int retries, std::FILE* out,
            std::FILE* progress, const MeterProfile* profile) {
    using Clock = LinePort::Clock;
    ReplyRecognizer recognizer;
    AddressSearch search;
    const auto period = std::chrono::milliseconds(AddressSearch::TickPeriodMs(speedIndex));
    int found = 0;
    bool reported = false;  // the address probed now has answered already
    const int last = mode == InterfaceMode::MODE_MODBUS ? kMaxModbusAddress : kMaxRs485Address;
    int progressWidth = 0;  // of the progress text on the terminal now
    auto clearProgress = [&] {
        if (progress == nullptr || progressWidth == 0)
            return;
        std::fprintf(progress, "\r%*s\r", progressWidth, "");
        std::fflush(progress);
        progressWidth = 0;
    };
    auto showProgress = [&](uint8_t address) {
        if (progress == nullptr)
            return;
        progressWidth = std::fprintf(progress, "\rscanning %d/%d", address, last) - 1;
        std::fflush(progress);
    };
    std::vector<uint8_t> sent;   // the probe on the line now
    std::vector<uint8_t> heard;  // what came back since it was sent
    auto report = [&](uint8_t address) {
        // On a terminal stdout and the progress share a line: the address gets one of its own.
        clearProgress();
        std::string text = FormatDeviceAddress(mode, address);
        if (profile) {
            if (const std::string reading = ProbeReading(*profile, mode, sent, heard);
                !reading.empty())
                text += "  " + reading;
        }
        std::fprintf(out, "%s\n", text.c_str());
        std::fflush(out);
        ++found;
        reported = true;
    };
    int retriesLeft = retries;
    auto send = [&](const ScanProbe& probe) {
        // In rs485 a valid reply is one from the address just probed.
        if (mode == InterfaceMode::MODE_RS485)
            recognizer.SetExpectedAddress(probe.address);
        sent = BuildFrame(probe.payload);
        heard.clear();
        return line.WriteAll(sent);
    };
    auto probeNext = [&](const ScanProbe& probe) {
        retriesLeft = retries;
        reported = false;
        showProgress(probe.address);
        return send(probe);
    };

    // Whatever way the scan ends, the progress line goes with it.
    struct ClearAtEnd {
        decltype(clearProgress)& clear;
        ~ClearAtEnd() { clear(); }
    } clearAtEnd{clearProgress};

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
