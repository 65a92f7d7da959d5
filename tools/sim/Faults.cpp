#include "sim/Faults.h"

namespace vantori::sim {

Faults::Faults(double dropRate, double corruptRate, uint32_t seed)
    : m_dropRate(dropRate), m_corruptRate(corruptRate), m_random(seed) {}

bool Faults::DropReply() {
    // Rate 0 draws nothing, so a meter without faults is not slowed by the generator.
    if (m_dropRate <= 0)
        return false;
    return std::uniform_real_distribution<double>(0, 1)(m_random) < m_dropRate;
}

bool Faults::MaybeCorrupt(std::vector<uint8_t>& reply) {
    if (m_corruptRate <= 0 || reply.empty())
        return false;
    if (std::uniform_real_distribution<double>(0, 1)(m_random) >= m_corruptRate)
        return false;
    std::uniform_int_distribution<size_t> where(0, reply.size() - 1);
    std::uniform_int_distribution<int> mask(1, 255);  // never 0: the byte always changes
    reply[where(m_random)] ^= static_cast<uint8_t>(mask(m_random));
    return true;
}

}  // namespace vantori::sim
