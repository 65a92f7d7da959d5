// What a run of polls has measured: the last value, the minimum, maximum and mean of every
// value since the last clear, and how many polls failed. Exact however long the run.
#pragma once

#include <cstdint>
#include <optional>

namespace vantori {

class PollStats {
  public:
    void AddValue(double value);
    // A poll whose reply was not valid (no reply, a damaged reply, an exception).
    void AddFailure() { ++m_failures; }
    void Clear() { *this = PollStats(); }

    uint64_t Values() const { return m_count; }
    uint64_t Failures() const { return m_failures; }
    // nullopt before the first value.
    std::optional<double> Last() const;
    std::optional<double> Min() const;
    std::optional<double> Max() const;
    std::optional<double> Mean() const;

  private:
    uint64_t m_count = 0;
    uint64_t m_failures = 0;
    double m_last = 0;
    double m_min = 0;
    double m_max = 0;
    // Running mean (Welford): no sum that grows without bound loses the small values.
    double m_mean = 0;
};

}  // namespace vantori
