// Waiting on the tracker's clock while a stop signal may come.
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <thread>

#include "cli/Exchange.h"

namespace vantori::cli {

// Sleeps until `until` (SteadyNow's clock) in short steps, so `stop` is seen within one.
inline void SleepUntil(TrackerTime until, const volatile std::sig_atomic_t& stop) {
    constexpr int64_t kStepUs = 5000;
    for (TrackerTime now = SteadyNow(); now < until && !stop; now = SteadyNow()) {
        const int64_t us = std::min<int64_t>((until - now).count(), kStepUs);
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
}

}  // namespace vantori::cli
