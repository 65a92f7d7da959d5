/*
 * Searches a serial line for meters whose settings are unknown. RunDiscover asks the
 * DiscoveryPlanner for one probe after another, sets the line up when the setting changes, lets
 * Probe send the frame and listen, and hands what was heard back to the planner to judge. Finds go
 * to one stream as they turn up, while progress and the closing summary go to others, so a pipe
 * can carry the finds alone. The search ends when the planner has no more probes, the port fails
 * or the stop flag is set.
 */
#include "cli/CliDiscover.h"

#include <string>
#include <thread>

#include "cli/CliCommand.h"
#include "cli/TransactionOutput.h"
#include "protocol/Address.h"
#include "publish/JsonWriter.h"

namespace vantori::cli {
namespace {

using std::chrono::microseconds;

std::string Seconds(microseconds us) {
    return SecondsText(us) + " s";
}

void Pause(microseconds us) {
    std::this_thread::sleep_for(us);
}

// Writes the probe and collects its answer: until the wait has passed since the write began,
// or sooner once the tracker has judged a whole reply. False when the port failed.
bool Probe(LinePort& line, const DiscoveryProbe& probe, std::vector<uint8_t>& heard) {
    // The caller reuses one buffer for all probes, so the last answer has to go or it would be
    // judged again. The next line does the same for late bytes still waiting on the line.
    heard.clear();
    line.DropInput();
    const auto start = LinePort::Clock::now();
    if (!line.WriteAll(probe.frame))
        return false;
    TransactionTracker tracker;
    // The tracker gets made-up times, 0 for the frame and 1 microsecond for whatever arrives,
    // because only its judgement of the bytes is wanted here. The real time limit is the deadline
    // below.
    const TrackerTime t0(0);
    tracker.OnSent(probe.frame, probe.setting.mode, t0);
    const auto deadline = start + probe.wait;
    while (LinePort::Clock::now() < deadline) {
        bool failed = false;
        // One read may bring only part of a reply, so the bytes are gathered until the tracker
        // sees a whole one or the time is up.
        const std::vector<uint8_t> bytes = line.ReadUntil(deadline, failed);
        if (failed)
            return false;
        heard.insert(heard.end(), bytes.begin(), bytes.end());
        tracker.OnReceived(bytes, t0 + microseconds(1));
        if (tracker.CompletedCount() > 0)
            break;
    }
    // A reply may have ended just now: the line's gap before the next frame.
    if (!heard.empty())
        Pause(InterFrameGap(probe.setting.mode, probe.setting.baud, probe.setting.parity));
    return true;
}

void ShowProgress(std::FILE* progress, const DiscoveryPlanner& planner,
                  const DiscoveryProbe& probe) {
    if (!progress)
        return;
    const size_t done = planner.ProbesSent();
    const size_t total = done + planner.ProbesLeft();
    constexpr int kWidth = 24;
    // With 30 of 120 probes done, 30 * 24 / 120 fills 6 of the 24 places. A total of 0 shows a
    // full bar and avoids the division.
    const int filled = total ? int(done * kWidth / total) : kWidth;
    // The return at the front redraws the same line, and the blanks at the end cover what a longer
    // text left behind.
    std::fprintf(progress, "\r[%s%s] %s %s  at most %s left   ", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), SettingText(probe.setting).c_str(),
                 FormatDeviceAddress(probe.setting.mode, probe.address).c_str(),
                 Seconds(planner.WorstCaseLeft()).c_str());
    std::fflush(progress);
}

// Overwrites 80 columns with blanks and goes back to the line's start, so the next output does not
// run into the bar.
void ClearProgress(std::FILE* progress) {
    if (progress)
        std::fprintf(progress, "\r%80s\r", "");
}

}  // namespace

std::string SettingText(const DiscoverySetting& s) {
    return std::to_string(s.baud) + " " + ParityText(s.parity) + " " + ModeText(s.mode);
}

// Mode and parity are written with the keys that ParseMode and ParseParity read, so they can be
// typed back as options.
std::string FindText(const DiscoveryFind& f) {
    return std::string(ModeText(f.setting.mode)) + " " +
           FormatDeviceAddress(f.setting.mode, f.address) + " " + std::to_string(f.setting.baud) +
           " " + ParityText(f.setting.parity);
}

// Carries the verdict and the reply's bytes as well, which the text line leaves out.
std::string FindJson(const DiscoveryFind& f) {
    JsonObject o;
    o.Add("mode", ModeText(f.setting.mode))
        .Add("address", FormatDeviceAddress(f.setting.mode, f.address))
        .Add("baud", int64_t{f.setting.baud})
        .Add("parity", ParityText(f.setting.parity))
        .Add("verdict", VerdictKey(f.verdict))
        .Add("reply", ByteText(f.reply));
    return o.Str();
}

// The result holds the number of finds and, if the port failed, a text in lost; main makes the
// exit code from these. A stop by signal is not a loss, and the summary is written however the
// loop ends.
DiscoverRun RunDiscover(LinePort& line, const DiscoveryChoice& choice, bool json, std::FILE* out,
                        std::FILE* progress, std::FILE* summary,
                        const volatile std::sig_atomic_t& stop) {
    DiscoverRun run;
    const DiscoveryEstimate estimate = EstimateDiscovery(choice);
    std::fprintf(summary, "worst case: %zu probes, %s\n", estimate.probes,
                 Seconds(estimate.worstCase).c_str());
    DiscoveryPlanner planner(choice);
    // The setting the line holds now (none before the first, or after a refusal).
    bool lineSet = false;
    DiscoverySetting set;
    std::vector<std::string> refusals;
    std::vector<uint8_t> heard;
    // The flag is looked at between probes, so one already under way is not broken off by this
    // loop.
    while (!stop) {
        const auto probe = planner.Next();
        if (!probe)
            break;
        if (!lineSet || !(set == probe->setting)) {
            std::string why;
            if (!line.Setup(uint32_t(probe->setting.baud), probe->setting.parity,
                            probe->setting.Stops(), why)) {
                // A port that went away refuses every setting: that is the end, not a skip.
                bool failed = false;
                // With the present moment as deadline this is no wait for data: only failed is of
                // interest, and the bytes are ignored.
                line.ReadUntil(LinePort::Clock::now(), failed);
                if (failed) {
                    run.lost = "the port failed or went away";
                    break;
                }
                // The line refuses this setting: every probe of it goes.
                planner.Skip(probe->setting);
                refusals.push_back(SettingText(probe->setting) + " (" + why + ")");
                // After a refusal the line's state is not known, so the next probe runs Setup even
                // if its setting equals the one held before.
                lineSet = false;
                continue;
            }
            set = probe->setting;
            lineSet = true;
        }
        ShowProgress(progress, planner, *probe);
        if (!Probe(line, *probe, heard)) {
            run.lost = "the port failed or went away";
            break;
        }
        // Silence is reported too, as an empty buffer. The bar is cleared before a find is printed
        // because both may share one terminal.
        if (planner.Report(heard) == ProbeOutcome::Found) {
            ClearProgress(progress);
            const DiscoveryFind& find = planner.Finds().back();
            std::fprintf(out, "%s\n", (json ? FindJson(find) : FindText(find)).c_str());
            // Lets a reader at the end of a pipe see the meter now and not when the search is
            // over.
            std::fflush(out);
            ++run.found;
        }
    }
    ClearProgress(progress);
    for (const DiscoveryNoise& n : planner.Noise())
        std::fprintf(summary, "noise at %s (%d probe%s)\n", SettingText(n.setting).c_str(),
                     n.probes, n.probes == 1 ? "" : "s");
    for (const std::string& refusal : refusals)
        std::fprintf(summary, "skipped %s\n", refusal.c_str());
    // The temporary string behind c_str() lives until the whole fprintf statement is done, so the
    // pointer is valid while it prints.
    std::fprintf(summary, "%zu probes; %s\n", planner.ProbesSent(),
                 run.found == 0   ? "no meter found"
                 : run.found == 1 ? "1 meter found"
                                  : (std::to_string(run.found) + " meters found").c_str());
    return run;
}

}  // namespace vantori::cli
