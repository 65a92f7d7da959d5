// The text cursor stops blinking after kRestMs without keyboard or mouse input, as desktop
// toolkits do, and blinks again at the next input: an idle window is not woken twice a second
// only to blink it.
#pragma once

#include <QObject>
#include <QTimer>

namespace dialogkit {

class CursorRest : public QObject {
  public:
    static constexpr int kRestMs = 10'000;

    // Watches the application's input from now on; the cursor blinks as the system says
    // until the first rest, `restMs` after the last input.
    explicit CursorRest(int restMs = kRestMs, QObject* parent = nullptr);
    ~CursorRest() override;

    bool Resting() const { return m_resting; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Rest();

    QTimer m_rest;
    int m_restMs;
    int m_flashMs;  // the system's blink period
    bool m_resting = false;
};

}  // namespace dialogkit
