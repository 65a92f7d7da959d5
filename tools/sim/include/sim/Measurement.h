// What the simulated meter measures: a slow wave with a little noise, or one fixed reading.
// Time is passed in by the caller, so a test chooses the moments it asks about.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>

namespace vantori::sim {

// The wave: kWaveCentre ± kWaveAmplitude counts over kWavePeriod, plus noise of at most
// kNoiseCounts either way. Every reading fits a signed 16-bit register.
inline constexpr int32_t kWaveCentre = 1234;
inline constexpr int32_t kWaveAmplitude = 500;
inline constexpr std::chrono::milliseconds kWavePeriod{20'000};
inline constexpr int32_t kNoiseCounts = 3;

// The wave without its noise at `elapsed` since the meter started, rounded to whole counts.
int32_t WaveAt(std::chrono::milliseconds elapsed);

class Measurement {
  public:
    // The wave with noise drawn from `seed`: the same seed and the same moments give the
    // same readings.
    explicit Measurement(uint32_t seed);

    // Always `value`, with neither wave nor noise.
    static Measurement Fixed(int32_t value);

    // The reading at `elapsed` since the meter started; each call draws new noise.
    int32_t At(std::chrono::milliseconds elapsed);

  private:
    std::optional<int32_t> m_fixed;
    std::mt19937 m_noise;
};

}  // namespace vantori::sim
