// Writes to the port with the inter-frame gap kept: what may not leave yet is held, in
// order, and written by a timer when the line's gap has passed. Nothing waits in the window.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "protocol/FramePacer.h"

namespace session {

class PacedWriter {
  public:
    // `write` hands bytes to the port and returns how many it accepted (negative: none);
    // `heldWritten` runs after each held write, once the timer has made it.
    PacedWriter(std::function<qint64(std::span<const uint8_t>)> write,
                std::function<void()> heldWritten);

    // The line the frames go out on (speed, mode and parity decide the gap).
    void SetLine(vantori::InterfaceMode mode, int32_t baud, vantori::Parity parity);

    // Writes `bytes` now when the line is free and nothing is held, else holds a copy.
    void Submit(std::span<const uint8_t> bytes);

    // Drops whatever is held; the line counts as idle (the port was opened or closed).
    void Clear();

    bool Holding() const { return !m_held.empty(); }
    // Frames held now, waiting for the gap or for the end of a pause.
    size_t HeldCount() const { return m_held.size(); }

    // While paused (the line is lent to someone else) every write is held, up to
    // kMaxHeldWhilePaused frames, the rest dropped and counted; unpausing writes what is held.
    void SetPaused(bool paused);
    bool Paused() const { return m_paused; }
    size_t DroppedWhilePaused() const { return m_droppedWhilePaused; }
    static constexpr size_t kMaxHeldWhilePaused = 256;

  private:
    void WriteNow(std::span<const uint8_t> bytes);
    void WriteHeld();
    vantori::FramePacer::Micros Now() const;

    std::function<qint64(std::span<const uint8_t>)> m_write;
    std::function<void()> m_heldWritten;
    vantori::FramePacer m_pacer;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::deque<std::vector<uint8_t>> m_held;
    bool m_paused = false;
    size_t m_droppedWhilePaused = 0;
};

}  // namespace session
