// What the transaction benchmark's cases share.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace transactions {
class Poller;
}

namespace transaction_bench {

// User and system time of `who` (RUSAGE_SELF: every thread of this process; RUSAGE_CHILDREN:
// the children waited for so far), in seconds.
inline double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs the event loop, asleep between events, for `seconds` or until `poller` stops.
void RunWhilePolling(transactions::Poller& poller, double seconds);

// The rates case: the window's poll, vantori-cli poll and the libmodbus floor at 100/s and
// 10/s, `seconds` each, 3 rounds. Non-zero when a poller did not run.
int Rates(double seconds);

}  // namespace transaction_bench
