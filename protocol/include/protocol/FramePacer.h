// Keeps frames apart on the line. A receiver takes a silence as the end of a frame, so two
// frames written back to back reach a meter as one broken frame: each must start no sooner
// than the inter-frame gap after the end of the one before. Time is passed in by the caller
// (microseconds on any steady clock), so the pacing is tested without one.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "protocol/InterfaceMode.h"
#include "protocol/LineSettings.h"

namespace vantori {

class FramePacer {
  public:
    using Micros = std::chrono::microseconds;

    // The line the frames go out on; what is already on it keeps its end time.
    void SetLine(InterfaceMode mode, int32_t baud, Parity parity);

    // How long after `now` the next frame may start: zero when it may start at once.
    Micros WaitBefore(Micros now) const;

    // `bytes` were handed to the port at `now`. They follow whatever is still going out and
    // take their transmit time at the line's speed. The estimate looks at most one largest
    // frame (256 characters) ahead: a port that drains faster than its nominal speed, such as
    // a pseudo-terminal, then holds up the next frame no longer than that frame would take.
    void Sent(Micros now, size_t bytes);

    // The line is idle (a port opened or closed).
    void Reset() { m_lineFreeAt = Micros::min(); }

    Micros Gap() const { return m_gap; }

  private:
    Micros m_lineFreeAt = Micros::min();
    Micros m_gap{0};
    std::chrono::nanoseconds m_charTime{0};
};

}  // namespace vantori
