/*
 * Spaces frames by predicting when the bytes already sent will have left the line. Call SetLine
 * first, then WaitBefore and Sent for each frame.
 */
#include "protocol/FramePacer.h"

#include <algorithm>

namespace vantori {
namespace {

constexpr int64_t kLargestFrame =
    256;  // a MODBUS-RTU frame with its CRC; VARNO frames are 259 at most

}  // namespace

void FramePacer::SetLine(InterfaceMode mode, int32_t baud, Parity parity) {
    m_gap = InterFrameGap(mode, baud, parity);
    const int bits = BitsPerCharacter(parity, StopBitsFor(mode, parity));
    // Nanoseconds keep the rounding small: 11 bits at 9600 baud are 1145833 ns.
    m_charTime = baud > 0 ? std::chrono::nanoseconds{int64_t{bits} * 1'000'000'000 / baud}
                          : std::chrono::nanoseconds{0};
}

FramePacer::Micros FramePacer::WaitBefore(Micros now) const {
    // The minimum marks a line with nothing sent yet.
    if (m_lineFreeAt == Micros::min())
        return Micros{0};
    const Micros earliest = m_lineFreeAt + m_gap;
    return earliest > now ? earliest - now : Micros{0};
}

void FramePacer::Sent(Micros now, size_t bytes) {
    const Micros start = m_lineFreeAt == Micros::min() ? now : std::max(now, m_lineFreeAt);
    const auto transmit = std::chrono::ceil<Micros>(m_charTime * static_cast<int64_t>(bytes));
    const auto horizon = std::chrono::ceil<Micros>(m_charTime * kLargestFrame);
    // The cap keeps a large backlog from delaying the next frame by more than one longest frame
    // and the gap.
    m_lineFreeAt = std::min(start + transmit, now + horizon);
}

}  // namespace vantori
