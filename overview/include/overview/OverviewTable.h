// The overview's meters as the window's table shows them: one row per meter, the columns of
// OverviewWindow::Column, read from the model when drawn. Rows whose meter changed are told
// to the view together, once per row, at most every kRefreshMs; name, limits and the plot box
// are edited here.
#pragma once

#include <QAbstractTableModel>
#include <QTimer>
#include <vector>

namespace overview {

class OverviewModel;

class OverviewTable : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kRefreshMs = 100;

    explicit OverviewTable(OverviewModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A name, a limit (text; not a number: none) or the plot box (CheckStateRole).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The model's meters were added or removed: every row anew.
    void Reset();
    // Meter `row` changed: its row is told to the view with the others soon.
    void RowChanged(int row);
    // Tells the view now of every row changed since the last time.
    void Refresh();

  signals:
    void plotChanged();  // a meter's name or its plot box was edited
    void refreshed();    // rows were told to the view

  private:
    OverviewModel& m_model;
    std::vector<bool> m_dirty;
    bool m_anyDirty = false;
    QTimer m_refresh;
};

}  // namespace overview
