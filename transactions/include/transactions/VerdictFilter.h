// The log's rows of one kind of verdict, as the counters group them, for the table's 显示
// choice. It reads each row's verdict, not its text, so 100,000 rows filter quickly.
#pragma once

#include <QSortFilterProxyModel>

namespace transactions {

class TransactionModel;

enum class VerdictKind { All, Valid, Exception, Checksum, Timeout, Other };

class VerdictFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit VerdictFilter(TransactionModel& model, QObject* parent = nullptr);
    void SetKind(VerdictKind kind);
    VerdictKind Kind() const { return m_kind; }

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    TransactionModel& m_model;
    VerdictKind m_kind = VerdictKind::All;
};

}  // namespace transactions
