// Waiting on the tracker's clock while a stop signal may come.
#pragma once

#include <csignal>

#include "cli/Exchange.h"

namespace vantori::cli {

// Lets a stop signal end every sleep at once (see WakeSleepers); call before the signals are
// caught. Without it SleepUntil sleeps in short steps and sees the flag within one.
void PrepareWakeUp();

// Ends every SleepUntil under way, and every later one, at once. Async-signal-safe: for the
// handler of SIGINT and SIGTERM, after it set the stop flag.
void WakeSleepers();

// Sleeps until `until` (SteadyNow's clock), or until `stop` is set and WakeSleepers called.
void SleepUntil(TrackerTime until, const volatile std::sig_atomic_t& stop);

}  // namespace vantori::cli
