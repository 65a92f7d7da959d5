// Faults a bad line or a worn meter shows, switched on for tests: lost replies and damaged
// bytes. Reproducible for a given seed.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace vantori::sim {

class Faults {
  public:
    // Rates are probabilities from 0 (never) to 1 (always).
    Faults(double dropRate, double corruptRate, uint32_t seed);

    // Whether this reply is lost as a whole.
    bool DropReply();

    // With the corrupt rate's probability flips bits of one byte of `reply`, which then fails
    // its sum or CRC. Returns whether it did.
    bool MaybeCorrupt(std::vector<uint8_t>& reply);

  private:
    double m_dropRate;
    double m_corruptRate;
    std::mt19937 m_random;
};

}  // namespace vantori::sim
