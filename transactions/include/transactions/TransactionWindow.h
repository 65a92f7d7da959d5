// 查看 → 通信记录: the transaction log as a table under its counters, with clear and export;
// beside it the poll loop with its plot and the register panel; and the command that shows a
// reply's settings in the main window. A window of its own, non-modal, owned by the main window.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "protocol/CommandSet.h"
#include "transactions/WindowLink.h"

namespace dialogkit {
class FrameRefresh;
}

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace transactions {

class PollPanel;
class Poller;
class RegisterPanel;
class TransactionModel;
class VerdictFilter;

class TransactionWindow : public QWidget {
    Q_OBJECT
  public:
    TransactionWindow(TransactionModel& model, Poller& poller, const WindowLink& link,
                      const std::function<QString(vantori::Command)>& commandName,
                      QWidget* parent = nullptr);

    // Writes the rows the table shows (all, or those 显示 chooses) as CSV (UTF-8) to `path`,
    // whole or not at all: an empty text on success, else the path and the system's reason.
    QString ExportCsv(const QString& path) const;
    // "请求 12 · 有效 9 · 异常 1 · 校验错误 1 · 超时 1 · 其他错误 0" and what was dropped.
    QString CountersText() const;

    // 应用到主窗口: the settings a valid read reply reported (the selected row, else the newest
    // row that reported any) go to the main window's radios and range list. The outcome in
    // words, also shown under the counters.
    QString ApplyReadBack();
    // Every word of the window and its tabs in the language now installed; rows, fields, the
    // plot and a poll stay as they are, and the note and status lines are worded again.
    void Retranslate();

    QTableView* Table() const { return m_table; }
    // 显示: all rows, or those of one kind of verdict (the table then shows a filtered view).
    QComboBox* FilterBox() const { return m_filterBox; }
    QTabWidget* Tabs() const { return m_tabs; }
    PollPanel* Polling() const { return m_poll; }
    RegisterPanel* Registers() const { return m_registers; }
    QPushButton* ApplyButton() const { return m_apply; }
    QLabel* NoteLabel() const { return m_note; }
    QLabel* CountersLabel() const { return m_counters; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* ExportButton() const { return m_export; }

  protected:
    // Closing the window ends the register grid's poll, which it alone shows.
    void closeEvent(QCloseEvent* event) override;
    // The table, shown again, goes to its newest row if rows came while it was hidden.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowCounters();
    // What changed since the last frame: the counters, the table's scroll to its end.
    void ShowChanges();
    void ExportClicked();
    // The export dialog's title: which rows, and how many, the file will hold.
    QString ExportCaption() const;
    void FilterChosen();

    TransactionModel& m_model;
    const WindowLink& m_link;
    QLabel* m_counters;
    QLabel* m_note;
    std::function<QString()> m_noteWords;  // the note, worded when shown
    QLabel* m_filterLabel;
    QAction* m_applyRow;
    QTabWidget* m_tabs;
    QTableView* m_table;
    QComboBox* m_filterBox;
    VerdictFilter* m_filter;
    PollPanel* m_poll;
    RegisterPanel* m_registers;
    QPushButton* m_clear;
    QPushButton* m_export;
    QPushButton* m_apply;
    bool m_followEnd = true;   // the view was at its last row when rows came
    bool m_scrollDue = false;  // rows came that the view has not yet scrolled to
    dialogkit::FrameRefresh* m_refresh;
};

}  // namespace transactions
