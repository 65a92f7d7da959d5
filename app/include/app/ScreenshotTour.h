// `vantori --screenshot FILE --screenshot-window NAME`: the window takes a picture of one of
// its scenes, played as a user would play it (on --port's device: vantori-sim for the guide's
// pictures), then ends. Settings are kept in a folder of its own for the run, so neither the
// user's settings change the picture nor the tour the user's settings.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QTimer;
class QWidget;

namespace vantori_app {

class CVantoriDlg;

class ScreenshotTour : public QObject {
    Q_OBJECT
  public:
    // The scenes by name: "main" (the window at start, no port needed) and those that play on
    // the port (get information, the reading strip, the address search, the log, polling,
    // registers, discovery, the overview, meter profiles, timestamps).
    static QStringList Scenes();
    // A one-line description of `scene` for --help; empty for an unknown name.
    static QString Describe(const QString& scene);

    // Plays `scene` on `window` (created, its language set, not yet shown) and saves the
    // picture to `file`; Finished(exit code) when done: 0 saved, 1 not.
    ScreenshotTour(CVantoriDlg& window, QString scene, QString file);
    void Start();

  signals:
    void Finished(int exitCode);

  private:
    struct Step {
        std::function<bool()> ready;  // the step waits until it holds (or its time is up)
        int maxMs = 0;
        std::function<void()> act;
    };
    // Runs `act` after `ms` milliseconds.
    void After(int ms, std::function<void()> act);
    // Runs `act` as soon as `ready` holds, or after `maxMs` when it never does.
    void When(std::function<bool()> ready, int maxMs, std::function<void()> act);
    void Plan();
    void Next();
    void Grab(QWidget* target);
    void OpenPort();
    void ChooseMode(int mode, const QString& address);

    CVantoriDlg& m_dlg;
    QString m_scene;
    QString m_file;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_waited = 0;
    bool m_failed = false;  // a message box came up
    QTimer* m_tick;
};

// Saves `image` as a small PNG: an image of few colours (a window) is kept as an indexed one.
bool SaveCompactPng(const QImage& image, const QString& file);

}  // namespace vantori_app
