// The poll tab of the transaction window: the command and interval, start and stop, what the
// loop has measured (last, minimum, maximum, mean, failed polls) over the live plot, and the
// series' export.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "protocol/CommandSet.h"

namespace dialogkit {
class FrameRefresh;
}

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace transactions {

class Poller;
class PlotView;

class PollPanel : public QWidget {
    Q_OBJECT
  public:
    PollPanel(Poller& poller, const std::function<QString(vantori::Command)>& commandName,
              QWidget* parent = nullptr);

    // "最新 12 · 最小 3 · 最大 40 · 平均 20.5 · 失败 2"; dashes before the first value.
    QString StatsText() const;
    // Every word of the tab in the language now installed; the state line worded again.
    void Retranslate();

    QComboBox* CommandBox() const { return m_command; }
    QSpinBox* IntervalBox() const { return m_interval; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* StopButton() const { return m_stop; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* ExportButton() const { return m_export; }
    QLabel* StateLabel() const { return m_state; }
    QLabel* StatsLabel() const { return m_stats; }
    PlotView* Plot() const { return m_plot; }

  private:
    void StartClicked();
    void ExportClicked();
    void ShowRunning();
    void ShowResults();

    Poller& m_poller;
    std::function<QString(vantori::Command)> m_commandName;
    QLabel* m_commandLabel;
    QLabel* m_intervalLabel;
    QComboBox* m_command;
    QSpinBox* m_interval;
    QPushButton* m_start;
    QPushButton* m_stop;
    QPushButton* m_clear;
    QPushButton* m_export;
    QLabel* m_state;
    QLabel* m_stats;
    PlotView* m_plot;
    dialogkit::FrameRefresh* m_refresh;
};

}  // namespace transactions
