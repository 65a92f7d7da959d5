/*
 * Sends frames in order with the silence the pacer demands between them. Submit writes at once
 * when nothing is held and no wait is due; otherwise the frame queues, and WriteHeld drains the
 * queue, rearming the one-shot timer for each remaining wait. Pausing stops the draining but keeps
 * the queue.
 */
#include "session/PacedWriter.h"

namespace session {

PacedWriter::PacedWriter(std::function<qint64(std::span<const uint8_t>)> write,
                         std::function<void()> heldWritten)
    : m_write(std::move(write)), m_heldWritten(std::move(heldWritten)) {
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { WriteHeld(); });
}

void PacedWriter::SetLine(vantori::InterfaceMode mode, int32_t baud, vantori::Parity parity) {
    m_pacer.SetLine(mode, baud, parity);
}

vantori::FramePacer::Micros PacedWriter::Now() const {
    return vantori::FramePacer::Micros{m_clock.nsecsElapsed() / 1000};
}

void PacedWriter::Submit(std::span<const uint8_t> bytes) {
    if (bytes.empty())
        return;
    if (m_paused) {
        // Someone else has the line: held in order, within a bound a cyclic send cannot pass.
        if (m_held.size() < kMaxHeldWhilePaused)
            m_held.emplace_back(bytes.begin(), bytes.end());
        else
            ++m_droppedWhilePaused;
        return;
    }
    if (m_held.empty() && m_pacer.WaitBefore(Now()).count() == 0) {
        WriteNow(bytes);
        return;
    }
    m_held.emplace_back(bytes.begin(), bytes.end());
    // A running timer already waits on the front frame's behalf, so this one just joins the queue.
    if (!m_timer.isActive())
        WriteHeld();
}

void PacedWriter::SetPaused(bool paused) {
    m_paused = paused;
    m_timer.stop();
    if (!paused) {
        // Resuming zeroes the drop count, so a caller that wants it must read it first.
        m_droppedWhilePaused = 0;
        WriteHeld();
    }
}

void PacedWriter::Clear() {
    m_held.clear();
    m_timer.stop();
    m_pacer.Reset();
}

void PacedWriter::WriteNow(std::span<const uint8_t> bytes) {
    const qint64 accepted = m_write(bytes);
    // A refused write starts no silence, and its bytes are not retried.
    if (accepted > 0)
        m_pacer.Sent(Now(), static_cast<size_t>(accepted));
}

void PacedWriter::WriteHeld() {
    while (!m_held.empty() && !m_paused) {
        const auto wait = m_pacer.WaitBefore(Now());
        // A wait of 1200 µs arms the timer for (1200 + 999) / 1000 = 2 ms.
        if (wait.count() > 0) {
            // Timers run in whole milliseconds: round up, never start early.
            m_timer.start(static_cast<int>((wait.count() + 999) / 1000));
            return;
        }
        // Taken off the queue before writing, so a callback that calls Clear cannot destroy the
        // bytes in use.
        const std::vector<uint8_t> bytes = std::move(m_held.front());
        m_held.pop_front();
        WriteNow(bytes);
        if (m_heldWritten)
            m_heldWritten();
    }
}

}  // namespace session
