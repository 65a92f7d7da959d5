// The log's rows of one group of verdicts (protocol's GroupOf, as the counters count them),
// for the table's 显示 choice. It reads each row's verdict, not its text, so 100,000 rows
// filter quickly.
#pragma once

#include <QSortFilterProxyModel>
#include <optional>

#include "protocol/Verdict.h"

namespace transactions {

class TransactionModel;

class VerdictFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit VerdictFilter(TransactionModel& model, QObject* parent = nullptr);
    // nullopt: every row.
    void SetGroup(std::optional<vantori::VerdictGroup> group);
    std::optional<vantori::VerdictGroup> Group() const { return m_group; }

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    TransactionModel& m_model;
    std::optional<vantori::VerdictGroup> m_group;
};

}  // namespace transactions
