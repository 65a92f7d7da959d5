#include "protocol/MeterReadings.h"

#include <algorithm>

#include "protocol/TransactionFacts.h"

namespace vantori {

std::optional<MeterKey> MeterOf(std::string_view port, const Transaction& t) {
    if (t.request.empty())
        return std::nullopt;
    return MeterKey{std::string(port), RequestAddress(t)};
}

MeterReadings::MeterReadings() : MeterReadings(GenericProfile()) {}

MeterReadings::MeterReadings(const MeterProfile& profile) : m_profile(profile) {}

void MeterReadings::SetProfile(const MeterProfile& profile) {
    m_profile = profile;
    m_meters.clear();
}

MeterReadings::State& MeterReadings::StateOf(const MeterKey& key) {
    auto it = m_meters.find(key);
    if (it == m_meters.end()) {
        if (m_meters.size() >= kMaxMeters) {
            m_meters.erase(std::min_element(
                m_meters.begin(), m_meters.end(),
                [](const auto& a, const auto& b) { return a.second.usedAt < b.second.usedAt; }));
        }
        it = m_meters.emplace(key, State{ProfileReader(m_profile), {}, 0}).first;
    }
    it->second.usedAt = ++m_uses;
    return it->second;
}

Reading MeterReadings::Read(std::string_view port, const Transaction& t) {
    const auto key = MeterOf(port, t);
    if (!key)
        return {};
    State& state = StateOf(*key);
    state.last = state.reader.Read(t);
    Reading reading = state.last;
    // The meter answers at its new address from now on, and is the same meter there.
    if (const auto moved = AddressChangedBy(t); moved && key->address && *moved != *key->address) {
        MeterKey to{key->port, *moved};
        auto node = m_meters.extract(*key);
        m_meters.erase(to);
        node.key() = std::move(to);
        m_meters.insert(std::move(node));
    }
    return reading;
}

std::optional<uint16_t> MeterReadings::PointCode(const MeterKey& key) const {
    const auto it = m_meters.find(key);
    return it == m_meters.end() ? std::nullopt : it->second.reader.PointCode();
}

const Reading* MeterReadings::Last(const MeterKey& key) const {
    const auto it = m_meters.find(key);
    return it == m_meters.end() ? nullptr : &it->second.last;
}

}  // namespace vantori
