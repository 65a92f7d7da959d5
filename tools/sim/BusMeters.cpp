/*
 * Builds the meters that share one line and picks the single reply the line gives to a MODBUS
 * frame. One elapsed time drives them all, so callers set it first and then ask.
 */
#include "sim/BusMeters.h"

#include <algorithm>

namespace vantori::sim {

std::vector<BusMeter> MakeBusMeters(const SimOptions& options) {
    const std::vector<uint8_t>& addresses = options.addresses;
    std::vector<BusMeter> meters;
    for (size_t i = 0; i < addresses.size(); ++i) {
        const uint32_t seed = options.seed + uint32_t(i);
        // Phases split the wave period evenly: four meters start at 0, a quarter, a half and three
        // quarters of it. Multiplying before dividing keeps i / size from truncating to 0.
        BusMeter m{Meter(options.protocol, addresses[i],
                         options.value ? Measurement::Fixed(*options.value) : Measurement(seed)),
                   std::find(options.silent.begin(), options.silent.end(), addresses[i]) !=
                       options.silent.end(),
                   kWavePeriod * int(i) / int(addresses.size())};
        m.meter.SetProfile(options.profile);
        meters.push_back(std::move(m));
    }
    return meters;
}

void SetBusTime(std::vector<BusMeter>& meters, std::chrono::milliseconds elapsed) {
    for (BusMeter& m : meters)
        m.meter.SetElapsed(elapsed + m.phase);
}

std::vector<uint8_t> AnswerModbus(std::vector<BusMeter>& meters, std::span<const uint8_t> frame) {
    for (BusMeter& m : meters) {
        if (m.silent)
            continue;
        // The first reply ends the search, so later meters do not see that frame.
        std::vector<uint8_t> reply = m.meter.OnModbusFrame(frame);
        if (!reply.empty())
            return reply;
    }
    return {};
}

}  // namespace vantori::sim
