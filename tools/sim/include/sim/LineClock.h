// Time on a serial line: when each byte of a reply leaves at the line's speed, and how long a
// silence ends a MODBUS-RTU frame.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace vantori::sim {

using Clock = std::chrono::steady_clock;

// One character of `bitsPerChar` bits (start, data, parity, stop) at `baud` bits per second.
Clock::duration CharTime(uint32_t baud, int bitsPerChar);

// The silence that ends a MODBUS-RTU frame: 3.5 characters of 11 bits, and a fixed 1.75 ms
// above 19200 baud, as the serial line standard fixes it. The simulated meter also drops a
// partial VARNO frame after it.
Clock::duration FrameGap(uint32_t baud);

// Bytes waiting to go out, each with the moment it is due.
class OutputQueue {
  public:
    // Queues `bytes` after whatever is queued: each byte one `spacing` after the previous one
    // (at the earliest one `spacing` after `now`).
    void Push(std::span<const uint8_t> bytes, Clock::time_point now, Clock::duration spacing);

    // Removes and returns every byte due at `now`, in order.
    std::vector<uint8_t> TakeDue(Clock::time_point now);

    // When the next byte is due; nullopt when the queue is empty.
    std::optional<Clock::time_point> NextDue() const;

    void Clear();
    bool Empty() const { return m_bytes.empty(); }

  private:
    struct Item {
        uint8_t byte;
        Clock::time_point due;
    };
    std::deque<Item> m_bytes;
    Clock::time_point m_lineFree{};
};

}  // namespace vantori::sim
