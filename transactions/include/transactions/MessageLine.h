// The register tab's message line: what the tab did last and, below it, what failed in the
// sweep of requests under way (until that sweep has a failure of its own or ends, the last
// sweep's failures stay, so a poll does not blank them at every tick). Each text is worded
// when shown, so a change of language words the line again.
#pragma once

#include <QLabel>
#include <functional>
#include <vector>

namespace transactions {

class MessageLine : public QLabel {
    Q_OBJECT
  public:
    // A text worded when it is shown.
    using Words = std::function<QString()>;

    explicit MessageLine(QWidget* parent = nullptr);

    // A new message (red when `error`): what failed before goes with the last one.
    void Say(Words words, bool error);
    // The sweep's progress: what failed stays shown below it.
    void Progress(Words words);
    // A request of the sweep failed: added to what stays shown, in place of the progress.
    void Problem(Words words);
    // A sweep of requests starts, or the last one ended.
    void StartSweep();
    void EndSweep();
    // The line in the language now installed.
    void Retranslate();

  private:
    void Show();

    Words m_said;
    bool m_error = false;
    bool m_sweeping = false;
    std::vector<Words> m_problems;      // what failed in the sweep under way (or the last)
    std::vector<Words> m_lastProblems;  // what failed in the sweep before it
};

}  // namespace transactions
