// What a reading depends on, kept per meter: the point code each meter reported, its reader
// and its last reading, by the port and the address a request went to (a TTL-RS232 line has
// one meter, which its port names alone). A measurement is scaled only by the point code its
// own meter reported; before that meter has reported one it reads raw, with no code. Every
// meter is read under the one profile given; a new profile forgets every code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/MeterProfile.h"
#include "protocol/TransactionTracker.h"

namespace vantori {

struct MeterKey {
    std::string port;
    std::optional<uint8_t> address;  // nullopt: the one meter of a TTL-RS232 line
    auto operator<=>(const MeterKey&) const = default;
};

// The meter `t` was asked of on `port`; nullopt for bytes nobody asked for.
std::optional<MeterKey> MeterOf(std::string_view port, const Transaction& t);

class MeterReadings {
  public:
    // Read under `profile` (copied); GenericProfile() by default.
    MeterReadings();
    explicit MeterReadings(const MeterProfile& profile);
    // Each reader reads this object's profile: neither copied nor moved.
    MeterReadings(const MeterReadings&) = delete;
    MeterReadings& operator=(const MeterReadings&) = delete;

    // Reads from now on under `profile`; every meter's point code and last reading go.
    void SetProfile(const MeterProfile& profile);
    const MeterProfile& Profile() const { return m_profile; }

    // The reading of `t` under its own meter's state (see ProfileReader::Read), kept as that
    // meter's last. Bytes nobody asked for read as nothing and change nothing. A valid change
    // of address moves the meter's state to its new address.
    Reading Read(std::string_view port, const Transaction& t);

    // The point code `key` reported last; nullopt before it reported one.
    std::optional<uint16_t> PointCode(const MeterKey& key) const;
    // The last reading of `key`; nullptr before its first.
    const Reading* Last(const MeterKey& key) const;
    size_t MeterCount() const { return m_meters.size(); }

    // Meters kept at most; past it the state of the one read longest ago goes first.
    static constexpr size_t kMaxMeters = 1024;

  private:
    struct State {
        ProfileReader reader;
        Reading last;
        uint64_t usedAt = 0;
    };
    State& StateOf(const MeterKey& key);

    MeterProfile m_profile;
    std::map<MeterKey, State> m_meters;
    uint64_t m_uses = 0;
};

}  // namespace vantori
