// Shows what changes per event (a reply, a row, a chunk) at most once a screen frame: Mark()
// notes that something changed, and `show` runs once, kFrameMs after the first mark since it
// last ran. Nothing runs while nothing changed, so an idle window is never woken by it.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace dialogkit {

class FrameRefresh : public QObject {
  public:
    // A frame at 60 Hz.
    static constexpr int kFrameMs = 16;

    explicit FrameRefresh(std::function<void()> show, QObject* parent = nullptr);

    // Something `show` displays changed: it runs within a frame.
    void Mark();
    // Runs `show` now if something changed since it last ran (a window about to be read).
    void Flush();
    bool Pending() const { return m_timer.isActive(); }

  private:
    std::function<void()> m_show;
    QTimer m_timer;
};

}  // namespace dialogkit
