// The line the simulated meters sit on: a pseudo-terminal's master side, or a TCP server
// with one client at a time. The loop waits, reads, writes and asks the client's speed.
#pragma once

#ifndef _WIN32
#include <time.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/LineClock.h"

namespace vantori::sim {

class SimLine {
  public:
    virtual ~SimLine() = default;

    enum class Wake {
        Readable,  // bytes (or a client's arrival or departure) to look at: Read
        Idle,      // the time passed, a stop signal came, or nothing worth reading happened
        Failed     // the wait itself failed: the loop ends
    };
    // Waits until there is something to read or `timeout` passes (nullopt: no limit). A stop
    // signal ends the wait early (Idle).
    virtual Wake Wait(std::optional<Clock::duration> timeout) = 0;
    // Reads what is there without waiting: the count (0: nothing now, or no client), -1 on an
    // error that ends the line.
    virtual long Read(uint8_t* buffer, size_t size) = 0;
    // Writes `bytes` without waiting; false when not all of them could go (nobody drains the
    // line). With no client there is nobody to hear them: true, and they are gone.
    virtual bool Write(const std::vector<uint8_t>& bytes) = 0;
    // The speed the client set the line to, in bits per second; nullopt when the line cannot
    // tell (every request is then heard).
    virtual std::optional<uint32_t> ClientBaud() const = 0;
};

#ifndef _WIN32
// `timeout` as ppoll takes it: written to `storage` and its address, a time already passed as
// zero; nullptr for no limit.
inline timespec* PollTimeout(std::optional<Clock::duration> timeout, timespec& storage) {
    if (!timeout)
        return nullptr;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::max<Clock::duration>(*timeout, Clock::duration::zero()))
                        .count();
    storage.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    storage.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return &storage;
}
#endif

}  // namespace vantori::sim
