/*
 * Plans the search for meters whose address and line setting are unknown, and judges what comes
 * back. The constructor turns a choice into an ordered list of settings, each a mode, speed and
 * parity with its own address range and wait. The caller then alternates Next, which gives the
 * probe to send, with Report, which takes the bytes heard and files them as a find or as noise.
 * Likely addresses are tried at every setting first, then whole ranges are swept, and earlier
 * replies decide which setting is swept next. The remaining probes and their waits are counted
 * from the same state that Next moves on.
 */
#include "protocol/Discovery.h"

#include <algorithm>

#include "protocol/AddressSearch.h"
#include "protocol/CommandSet.h"
#include "protocol/Frame.h"
#include "protocol/TransactionFacts.h"

namespace vantori {
namespace {

using std::chrono::microseconds;

// The speeds meters are most often left at, in that order; any other speed comes after them.
constexpr int32_t kCommonSpeeds[] = {9600, 19200, 115200, 38400, 57600, 4800, 2400};
// 8N1 is the most common framing, then 8E1 (the serial line standard's default), then 8O1.
constexpr Parity kCommonParities[] = {Parity::None, Parity::Even, Parity::Odd};

// The get-information reply to a MODBUS-RTU probe: address, function, count, registers, CRC.
size_t ModbusProbeReplyBytes() {
    return 3 + 2 * size_t{RowOf(Command::GetInfo).count} + 2;
}
// A VARNO get-information reply as these meters send it: header, ten body bytes, sum. Only a
// wait is taken from it; a longer reply is still read whole when the caller waits for it.
constexpr size_t kVarnoProbeReplyBytes = 14;

template <typename T, size_t N>
size_t RankIn(const T (&list)[N], T value) {
    // A value not in the list gets the list's length, so it sorts after all listed ones: 9600
    // ranks 0, and 14400 ranks 7.
    return size_t(std::find(std::begin(list), std::end(list), value) - std::begin(list));
}

AddressRange RangeOf(const DiscoveryChoice& choice, InterfaceMode mode) {
    return mode == InterfaceMode::MODE_MODBUS ? choice.modbusAddresses : choice.rs485Addresses;
}

bool InRange(AddressRange range, unsigned address) {
    return address >= range.first && address <= range.last;
}

}  // namespace

// Narrows the choice to one setting, as speed and parity make no difference over a network. One of
// each must remain all the same: the planner makes its settings from them, and the wait is worked
// out from the speed.
void ForModbusTcp(DiscoveryChoice& choice) {
    choice.modes = {InterfaceMode::MODE_MODBUS};
    choice.speeds = {9600};
    choice.parities = {Parity::None};
}

void RestrictAddresses(DiscoveryChoice& choice, AddressRange range) {
    // Each range is cut to its overlap with the given one: 1 to 247 with 10 to 20 leaves 10 to 20.
    // Ranges that do not meet end with first above last, which is how an empty range is recognised
    // below.
    for (AddressRange* r : {&choice.modbusAddresses, &choice.rs485Addresses})
        *r = {std::max(r->first, range.first), std::min(r->last, range.last)};
    const auto empty = [&choice](InterfaceMode mode) {
        const AddressRange r = RangeOf(choice, mode);
        return r.first > r.last;
    };
    auto& modes = choice.modes;
    // A mode left without addresses is dropped only while another still has some. When all are
    // empty they stay, so that DiscoveryRefusal reports an empty range and not a missing mode.
    if (!std::all_of(modes.begin(), modes.end(), empty))
        modes.erase(std::remove_if(modes.begin(), modes.end(), empty), modes.end());
}

// Gives the first objection found, or an empty string when the choice can be planned. The planner
// does not repeat these checks, and ProbeWait divides by the speed, so a choice should pass here
// first.
std::string DiscoveryRefusal(const DiscoveryChoice& choice) {
    if (choice.modes.empty())
        return "no interface mode chosen";
    for (const InterfaceMode mode : choice.modes) {
        if (mode != InterfaceMode::MODE_MODBUS && mode != InterfaceMode::MODE_RS485)
            return "only MODBUS-RTU and VN-RS485 meters have an address to find";
        const AddressRange range = RangeOf(choice, mode);
        if (range.first > range.last)
            return "the address range is empty";
        if (mode == InterfaceMode::MODE_MODBUS && range.last > 0xF7)
            return "MODBUS-RTU addresses end at F7";
    }
    if (choice.speeds.empty())
        return "no line speed chosen";
    for (const int32_t baud : choice.speeds) {
        if (baud <= 0)
            return "a line speed must be above 0";
    }
    if (choice.parities.empty())
        return "no parity chosen";
    return {};
}

// The longest a probe need be waited for: both frames on the line, the silence that ends a frame,
// and the meter's own turnaround. The line time is rounded up so that the wait is not cut short:
// 22 bytes of 10 bits at 9600 baud take 22917 µs.
microseconds ProbeWait(const DiscoverySetting& setting, size_t requestBytes, size_t replyBytes,
                       microseconds turnaround) {
    const int bits = BitsPerCharacter(setting.parity, setting.Stops());
    const int64_t lineUs =
        (int64_t(requestBytes + replyBytes) * bits * 1'000'000 + setting.baud - 1) / setting.baud;
    return microseconds(lineUs) + InterFrameGap(setting.mode, setting.baud, setting.parity) +
           turnaround;
}

DiscoveryPlanner::DiscoveryPlanner(DiscoveryChoice choice) : m_choice(std::move(choice)) {
    std::vector<int32_t> speeds = m_choice.speeds;
    // The sort is stable, so speeds outside the common list, which all rank the same, keep the
    // caller's order.
    std::stable_sort(speeds.begin(), speeds.end(), [](int32_t a, int32_t b) {
        return RankIn(kCommonSpeeds, a) < RankIn(kCommonSpeeds, b);
    });
    speeds.erase(std::unique(speeds.begin(), speeds.end()), speeds.end());
    for (const int32_t baud : speeds) {
        // Walks the fixed list and not the caller's, so the order is the common one, and a parity
        // chosen twice is planned once.
        for (const Parity parity : kCommonParities) {
            if (std::find(m_choice.parities.begin(), m_choice.parities.end(), parity) ==
                m_choice.parities.end())
                continue;
            for (const InterfaceMode mode : m_choice.modes) {
                Planned p;
                p.setting = {mode, baud, parity};
                p.range = RangeOf(m_choice, mode);
                // Addresses outside the range and repeated ones are dropped. SweepCount subtracts
                // the size of this list from the range, so it is right only while each entry is in
                // the range and there once.
                for (const uint8_t a : m_choice.likelyAddresses) {
                    if (InRange(p.range, a) &&
                        std::find(p.likely.begin(), p.likely.end(), a) == p.likely.end())
                        p.likely.push_back(a);
                }
                // The probe to address 1 is built only for its length, from which the wait for the
                // whole setting is taken.
                const size_t request = BuildFrame(MakeScanProbe(mode, 1).payload).size();
                const size_t reply = mode == InterfaceMode::MODE_MODBUS ? ModbusProbeReplyBytes()
                                                                        : kVarnoProbeReplyBytes;
                p.wait = ProbeWait(p.setting, request, reply, m_choice.turnaround);
                m_settings.push_back(std::move(p));
            }
        }
    }
}

bool DiscoveryPlanner::IsLikely(const Planned& p, uint8_t address) const {
    return std::find(p.likely.begin(), p.likely.end(), address) != p.likely.end();
}

size_t DiscoveryPlanner::SweepCount(const Planned& p) const {
    // Likely addresses had their turn in phase one and are not swept again: 1 to 247 with three
    // likely ones leaves 244.
    return size_t(p.range.last - p.range.first + 1) - p.likely.size();
}

DiscoveryProbe DiscoveryPlanner::MakeProbe(size_t setting, uint8_t address) const {
    const Planned& p = m_settings[setting];
    return {p.setting, address, BuildFrame(MakeScanProbe(p.setting.mode, address).payload), p.wait};
}

std::optional<size_t> DiscoveryPlanner::NextSweep() const {
    // Settings that heard something first, then the others at a speed that did (a reply in
    // the wrong framing is still a sign of the right speed), then the rest; each group in the
    // common order.
    auto heardAtSpeed = [this](int32_t baud) {
        return std::any_of(m_settings.begin(), m_settings.end(),
                           [baud](const Planned& p) { return p.setting.baud == baud && p.hints; });
    };
    std::optional<size_t> best;
    int bestRank = -1;
    for (size_t i = 0; i < m_settings.size(); ++i) {
        const Planned& p = m_settings[i];
        if (p.swept || p.skipped)
            continue;
        // Worked out anew at each choice, so replies heard during one sweep change which comes
        // after it. If only 19200 with even parity has replied, it goes first, then the other
        // settings at 19200, then the rest.
        const int rank = p.hints > 0 ? 2 : heardAtSpeed(p.setting.baud) ? 1 : 0;
        // Only a strictly better rank replaces the best so far, so among equals the earlier
        // setting wins.
        if (rank > bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

std::optional<DiscoveryProbe> DiscoveryPlanner::Next() {
    if (Over())
        return std::nullopt;
    // Phase one: the likely addresses at every setting.
    while (m_likelySetting < m_settings.size()) {
        const Planned& p = m_settings[m_likelySetting];
        // The skipped flag is looked at on each call, so a setting skipped halfway loses its
        // remaining likely addresses too.
        if (!p.skipped && m_likelyIndex < p.likely.size()) {
            m_lastSetting = m_likelySetting;
            m_last = MakeProbe(m_likelySetting, p.likely[m_likelyIndex++]);
            ++m_sent;
            return m_last;
        }
        ++m_likelySetting;
        m_likelyIndex = 0;
    }
    // Phase two: full sweeps, one setting at a time.
    for (;;) {
        // A sweep skipped while it runs is given up here and another chosen; NextSweep passes over
        // skipped settings, so it does not come back.
        if (!m_sweep || m_settings[*m_sweep].skipped) {
            m_sweep = NextSweep();
            if (!m_sweep) {
                m_done = true;
                // With no last probe, a Report after the end counts as silence.
                m_last.reset();
                return std::nullopt;
            }
            m_sweepNext = m_settings[*m_sweep].range.first;
        }
        Planned& p = m_settings[*m_sweep];
        // The range is tested before the number is narrowed to a byte, so a value past the end is
        // not mistaken for a low address.
        while (m_sweepNext <= p.range.last && IsLikely(p, uint8_t(m_sweepNext)))
            ++m_sweepNext;
        // Reached when the addresses still to come were all likely ones: the sweep ends without a
        // probe, and the loop goes on to another setting.
        if (m_sweepNext > p.range.last) {
            p.swept = true;
            m_sweep.reset();
            continue;
        }
        m_lastSetting = *m_sweep;
        m_last = MakeProbe(*m_sweep, uint8_t(m_sweepNext++));
        // The sweep is closed together with its last probe, so LeftAt no longer counts it while
        // that reply is awaited.
        if (m_sweepNext > p.range.last) {
            p.swept = true;
            m_sweep.reset();
        }
        ++m_sent;
        return m_last;
    }
}

ProbeOutcome DiscoveryPlanner::Report(std::span<const uint8_t> reply) {
    // Nothing heard leaves the planner as it was: no hint is counted, so a silent setting gains no
    // rank.
    if (!m_last || reply.empty())
        return ProbeOutcome::Silence;
    // The tracker's verdicts, with the whole reply in hand: times only order the calls.
    TransactionTracker tracker;
    tracker.OnSent(m_last->frame, m_last->setting.mode, TrackerTime(0));
    tracker.OnReceived(reply, TrackerTime(1));
    // The tick lies past both the timeout and the silence after the bytes, so the tracker has no
    // reason to wait for more before it judges.
    tracker.OnTick(TrackerTime(1) + tracker.Timeout() + tracker.Silence());
    std::optional<Transaction> judged;
    for (Transaction& t : tracker.TakeCompleted()) {
        // Bytes the tracker could not tie to a request come as a transaction without one; the one
        // wanted here answers the probe.
        if (!t.request.empty()) {
            judged = std::move(t);
            break;
        }
    }
    Planned& p = m_settings[m_lastSetting];
    // Any bytes at all count, even unreadable ones, since NextSweep takes them as a sign of the
    // right setting.
    ++p.hints;
    // An exception reply is a find as well: a meter must be there to refuse the request.
    if (judged && (judged->verdict == Verdict::Valid || judged->verdict == Verdict::Exception)) {
        // The address in the reply is preferred; the one probed stands in when the reply yields
        // none.
        m_finds.push_back({p.setting, ReplyAddress(*judged).value_or(m_last->address),
                           judged->verdict, judged->exceptionCode, judged->reply});
        return ProbeOutcome::Found;
    }
    const auto heard = std::find_if(m_noise.begin(), m_noise.end(), [&](const DiscoveryNoise& n) {
        return n.setting == p.setting;
    });
    // Noise is kept once per setting, with the first reply's bytes; later replies only raise the
    // count.
    if (heard == m_noise.end())
        m_noise.push_back({p.setting, 1, std::vector<uint8_t>(reply.begin(), reply.end())});
    else
        ++heard->probes;
    return ProbeOutcome::Noise;
}

void DiscoveryPlanner::Skip(const DiscoverySetting& setting) {
    for (Planned& p : m_settings) {
        // A setting already skipped is passed over, so calling this twice does not list it twice.
        if (p.setting.baud == setting.baud && p.setting.parity == setting.parity &&
            p.setting.mode == setting.mode && !p.skipped) {
            p.skipped = true;
            m_skipped.push_back(p.setting);
        }
    }
}

bool DiscoveryPlanner::Over() const {
    // Unless all meters are wanted, the first find ends the search, and Next then gives nothing
    // although settings remain.
    return m_done || (!m_finds.empty() && !m_choice.findAll);
}

size_t DiscoveryPlanner::LeftAt(size_t i) const {
    const Planned& p = m_settings[i];
    if (p.skipped)
        return 0;
    size_t left = 0;
    // Settings after the current one still have all their likely addresses, the current one has
    // those not yet sent, and earlier ones have none.
    if (i > m_likelySetting)
        left += p.likely.size();
    else if (i == m_likelySetting)
        left += p.likely.size() - m_likelyIndex;
    if (p.swept)
        return left;
    if (m_sweep && *m_sweep == i) {
        // For the sweep under way only the addresses ahead count. With a range of 1 to 10, likely
        // addresses 1 and 5, and 2 to 4 already sent, 6 to 10 remain, so the result is 5.
        for (unsigned a = m_sweepNext; a <= p.range.last; ++a)
            left += IsLikely(p, uint8_t(a)) ? 0 : 1;
        return left;
    }
    return left + SweepCount(p);
}

size_t DiscoveryPlanner::ProbesLeft() const {
    size_t left = 0;
    for (size_t i = 0; !Over() && i < m_settings.size(); ++i)
        left += LeftAt(i);
    return left;
}

DiscoveryEstimate EstimateDiscovery(const DiscoveryChoice& choice) {
    // The plan itself, before its first probe: the estimate is what a run would announce.
    const DiscoveryPlanner plan(choice);
    return {plan.ProbesLeft(), plan.WorstCaseLeft()};
}

std::string SecondsText(microseconds duration) {
    // Rounds to the nearest tenth in whole numbers: 1,250,000 µs gives 13 tenths, shown as "1.3".
    // A negative duration shows as "0.0".
    const int64_t tenths = (std::max<int64_t>(duration.count(), 0) + 50'000) / 100'000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

microseconds DiscoveryPlanner::WorstCaseLeft() const {
    microseconds total(0);
    for (size_t i = 0; !Over() && i < m_settings.size(); ++i)
        total += m_settings[i].wait * int64_t(LeftAt(i));
    return total;
}

}  // namespace vantori
