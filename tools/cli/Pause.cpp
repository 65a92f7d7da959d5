#include "cli/Pause.h"

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#endif

namespace vantori::cli {
namespace {

#ifdef _WIN32
// Set once, never reset: a stop ends every wait from then on.
HANDLE g_wake = nullptr;

bool WaitForWake(int64_t us) {
    if (!g_wake)
        return false;
    WaitForSingleObject(g_wake, static_cast<DWORD>((us + 999) / 1000));
    return true;
}
#else
// A pipe written once by the signal handler and never read: readable for every later wait.
int g_wake[2] = {-1, -1};

bool WaitForWake(int64_t us) {
    if (g_wake[0] < 0)
        return false;
    pollfd fd{g_wake[0], POLLIN, 0};
#ifdef __linux__
    const timespec wait{static_cast<time_t>(us / 1'000'000),
                        static_cast<long>(us % 1'000'000) * 1000};
    ppoll(&fd, 1, &wait, nullptr);
#else
    poll(&fd, 1, static_cast<int>(std::min<int64_t>((us + 999) / 1000, 1'000'000)));
#endif
    return true;
}
#endif

}  // namespace

void PrepareWakeUp() {
#ifdef _WIN32
    if (!g_wake)
        g_wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
#else
    if (g_wake[0] >= 0 || pipe(g_wake) != 0) {
        return;
    }
    for (const int fd : g_wake) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
#endif
}

void WakeSleepers() {
#ifdef _WIN32
    if (g_wake)
        SetEvent(g_wake);
#else
    if (g_wake[1] < 0)
        return;
    const int saved = errno;  // a handler leaves errno as it found it
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(g_wake[1], &byte, 1);
    errno = saved;
#endif
}

void SleepUntil(TrackerTime until, const volatile std::sig_atomic_t& stop) {
    constexpr int64_t kStepUs = 5000;
    for (TrackerTime now = SteadyNow(); now < until && !stop; now = SteadyNow()) {
        const int64_t us = (until - now).count();
        if (!WaitForWake(us))
            std::this_thread::sleep_for(std::chrono::microseconds(std::min(us, kStepUs)));
    }
}

}  // namespace vantori::cli
