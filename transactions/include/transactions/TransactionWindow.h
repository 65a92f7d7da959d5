// 查看 → 通信记录: the transaction log as a table under its counters, with clear and export.
// A window of its own, non-modal, owned by the main window.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace transactions {

class TransactionModel;

class TransactionWindow : public QWidget {
    Q_OBJECT
  public:
    TransactionWindow(TransactionModel& model, QWidget* parent = nullptr);

    // Writes the table as CSV (UTF-8) to `path`, whole or not at all: an empty text on
    // success, else the path and the system's reason.
    QString ExportCsv(const QString& path) const;
    // "请求 12 · 有效 9 · 异常 1 · 校验错误 1 · 超时 1 · 其他错误 0" and what was dropped.
    QString CountersText() const;

    QTableView* Table() const { return m_table; }
    QLabel* CountersLabel() const { return m_counters; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* ExportButton() const { return m_export; }

  private:
    void ShowCounters();
    void ExportClicked();

    TransactionModel& m_model;
    QLabel* m_counters;
    QTableView* m_table;
    QPushButton* m_clear;
    QPushButton* m_export;
    bool m_followEnd = true;  // the view was at its last row when rows came
};

}  // namespace transactions
