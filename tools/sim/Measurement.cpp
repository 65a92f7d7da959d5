/*
 * Produces the simulated count: a sine wave over elapsed time plus seeded noise, or one fixed
 * value.
 */
#include "sim/Measurement.h"

#include <cmath>
#include <numbers>

namespace vantori::sim {

int32_t WaveAt(std::chrono::milliseconds elapsed) {
    // The phase is taken modulo the period first, so a long run keeps full precision.
    const auto inPeriod = elapsed.count() % kWavePeriod.count();
    // A quarter of the period gives pi/2, so the wave stands at centre plus amplitude.
    const double phase = 2 * std::numbers::pi * static_cast<double>(inPeriod) /
                         static_cast<double>(kWavePeriod.count());
    return kWaveCentre + static_cast<int32_t>(std::lround(kWaveAmplitude * std::sin(phase)));
}

Measurement::Measurement(uint32_t seed) : m_noise(seed) {}

Measurement Measurement::Fixed(int32_t value) {
    Measurement m(0);
    m.m_fixed = value;
    return m;
}

int32_t Measurement::At(std::chrono::milliseconds elapsed) {
    // A fixed value returns before any noise is drawn, so the seed 0 given in Fixed has no effect.
    if (m_fixed)
        return *m_fixed;
    std::uniform_int_distribution<int32_t> noise(-kNoiseCounts, kNoiseCounts);
    return WaveAt(elapsed) + noise(m_noise);
}

}  // namespace vantori::sim
