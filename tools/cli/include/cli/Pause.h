// Waiting on the tracker's clock while a stop signal may come.
#pragma once

#include <time.h>

#include <algorithm>
#include <csignal>
#include <cstdint>

#include "cli/Exchange.h"

namespace vantori::cli {

// Sleeps until `until` (SteadyNow's clock) in short steps, so `stop` is seen within one.
inline void SleepUntil(TrackerTime until, const volatile std::sig_atomic_t& stop) {
    constexpr int64_t kStepUs = 5000;
    for (TrackerTime now = SteadyNow(); now < until && !stop; now = SteadyNow()) {
        const int64_t us = std::min<int64_t>((until - now).count(), kStepUs);
        const timespec ts{0, static_cast<long>(us * 1000)};
        nanosleep(&ts, nullptr);
    }
}

}  // namespace vantori::cli
