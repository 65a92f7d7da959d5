// Finding a meter whose interface mode, line speed, parity and address are all unknown: a plan
// of probes, the likely ones first, each with the wait its line needs. The line and the clock
// are the caller's: it applies each probe's setting, writes the frame, collects what comes
// back within the probe's wait, and reports it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/InterfaceMode.h"
#include "protocol/LineSettings.h"
#include "protocol/TransactionTracker.h"

namespace vantori {

// One way the line may be set up: a mode's probe at a speed and parity, with the stop bits
// the mode uses there (StopBitsFor).
struct DiscoverySetting {
    InterfaceMode mode = InterfaceMode::MODE_MODBUS;
    int32_t baud = 9600;
    Parity parity = Parity::None;
    StopBits Stops() const { return StopBitsFor(mode, parity); }
    bool operator==(const DiscoverySetting&) const = default;
};

struct AddressRange {
    uint8_t first = 0;
    uint8_t last = 0;
};

struct DiscoveryChoice {
    // Modes whose probe is tried: MODE_MODBUS and MODE_RS485 (TTL-RS232 has no address).
    std::vector<InterfaceMode> modes{InterfaceMode::MODE_MODBUS, InterfaceMode::MODE_RS485};
    std::vector<int32_t> speeds{kLineSpeeds.begin(), kLineSpeeds.end()};
    std::vector<Parity> parities{Parity::None, Parity::Odd, Parity::Even};
    AddressRange modbusAddresses{0x01, 0xF7};  // 00 is the broadcast address: nobody answers
    AddressRange rs485Addresses{0, 100};
    // Probed first at every setting, before any full sweep (1, and the address box's).
    std::vector<uint8_t> likelyAddresses{1};
    // A meter's time from the request's last byte to its reply's first, beyond the gap.
    std::chrono::microseconds turnaround{std::chrono::milliseconds(20)};
    bool findAll = false;  // go on after the first meter found
};

// Cuts each mode's address range to `range` and leaves out a mode with no address left, while
// another mode keeps some (with none left, DiscoveryRefusal says the range is empty).
void RestrictAddresses(DiscoveryChoice& choice, AddressRange range);

// A Modbus TCP server or gateway has no speeds or parities to find: MODBUS alone, at one
// setting (9600 8N1, whose frame times the probes' waits allow for on the gateway's line).
void ForModbusTcp(DiscoveryChoice& choice);

// Why `choice` cannot run ("no mode chosen", ...); empty when it can.
std::string DiscoveryRefusal(const DiscoveryChoice& choice);

// The wait for a probe at `setting`: `requestBytes` and `replyBytes` on the line, the
// inter-frame gap before the reply, and `turnaround`.
std::chrono::microseconds ProbeWait(const DiscoverySetting& setting, size_t requestBytes,
                                    size_t replyBytes, std::chrono::microseconds turnaround);

struct DiscoveryProbe {
    DiscoverySetting setting;
    uint8_t address = 0;
    std::vector<uint8_t> frame;      // the whole frame to write
    std::chrono::microseconds wait;  // from the frame's first byte written
};

enum class ProbeOutcome {
    Found,    // a valid reply, or a MODBUS-RTU exception: something answers here
    Noise,    // bytes that are no valid reply: a hint that the speed or parity is wrong
    Silence,  // nothing came
};

struct DiscoveryFind {
    DiscoverySetting setting;
    uint8_t address = 0;  // the address the reply came from
    Verdict verdict = Verdict::Valid;
    uint8_t exceptionCode = 0;
    std::vector<uint8_t> reply;
};

struct DiscoveryNoise {
    DiscoverySetting setting;
    int probes = 0;                // probes at this setting that heard noise
    std::vector<uint8_t> example;  // the first noise heard there
};

class DiscoveryPlanner {
  public:
    // `choice` must pass DiscoveryRefusal.
    explicit DiscoveryPlanner(DiscoveryChoice choice);

    // The probe to send now; nullopt once every probe was sent, or a meter was found and
    // findAll is off. Probes of one setting come together where the order allows, so the
    // caller changes the line as seldom as it can.
    std::optional<DiscoveryProbe> Next();
    // Every byte that came within the wait of the probe Next gave last.
    ProbeOutcome Report(std::span<const uint8_t> reply);
    // The line refused `setting` (a speed the port cannot take): its probes are dropped.
    void Skip(const DiscoverySetting& setting);

    const std::vector<DiscoveryFind>& Finds() const { return m_finds; }
    const std::vector<DiscoveryNoise>& Noise() const { return m_noise; }
    const std::vector<DiscoverySetting>& Skipped() const { return m_skipped; }
    size_t ProbesSent() const { return m_sent; }
    size_t ProbesLeft() const;
    // The time the probes not yet sent take when nothing answers: the plan's worst case.
    std::chrono::microseconds WorstCaseLeft() const;

  private:
    struct Planned {
        DiscoverySetting setting;
        std::chrono::microseconds wait;
        std::vector<uint8_t> likely;  // the likely addresses in this mode's range
        AddressRange range;
        bool skipped = false;
        bool swept = false;  // its full sweep has been handed out to the end
        int hints = 0;       // probes here that heard noise or found a meter
    };

    bool Over() const;
    size_t LeftAt(size_t setting) const;  // probes not yet sent at this setting
    std::optional<size_t> NextSweep() const;
    bool IsLikely(const Planned& p, uint8_t address) const;
    size_t SweepCount(const Planned& p) const;
    DiscoveryProbe MakeProbe(size_t setting, uint8_t address) const;

    DiscoveryChoice m_choice;
    std::vector<Planned> m_settings;  // the most common first
    // Phase one: the likely addresses at every setting, setting by setting.
    size_t m_likelySetting = 0;
    size_t m_likelyIndex = 0;
    // Phase two: one setting's full sweep at a time.
    std::optional<size_t> m_sweep;
    unsigned m_sweepNext = 0;  // the next address of the sweep (may pass 255: the end)
    std::optional<DiscoveryProbe> m_last;
    size_t m_lastSetting = 0;
    size_t m_sent = 0;
    bool m_done = false;
    std::vector<DiscoveryFind> m_finds;
    std::vector<DiscoveryNoise> m_noise;
    std::vector<DiscoverySetting> m_skipped;
};

// What a discovery of a choice costs when nothing answers: every probe of its plan sent, each
// waiting out its time. The figure the window and the cli state before a discovery starts.
struct DiscoveryEstimate {
    size_t probes = 0;
    std::chrono::microseconds worstCase{0};
};
// `choice` must pass DiscoveryRefusal.
DiscoveryEstimate EstimateDiscovery(const DiscoveryChoice& choice);

// A duration in seconds with one decimal, rounded to the nearest tenth ("431.6").
std::string SecondsText(std::chrono::microseconds duration);

}  // namespace vantori
