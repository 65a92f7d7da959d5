// The transaction log as a table model: one row per transaction, oldest first, the last
// kTransactionLogCapacity kept. Rows are added at the end and dropped at the start only, so a
// view keeps up with a long run.
#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "protocol/CommandSet.h"
#include "protocol/ReplyFields.h"
#include "protocol/TransactionLog.h"
#include "protocol/Verdict.h"

namespace transactions {

class TransactionModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        Time,
        Mode,
        Address,
        Command,
        Request,
        Reply,
        RoundTrip,
        Verdict,
        Fields,
        ColumnCount
    };

    // `wallAtZero`: the wall-clock time at tracker time 0, for the time column; `requestName`
    // names the request of a transaction (a meter command as its button is captioned).
    TransactionModel(QDateTime wallAtZero,
                     std::function<QString(const vantori::Transaction&)> requestName,
                     QObject* parent = nullptr, size_t capacity = vantori::kTransactionLogCapacity);

    void Add(vantori::Transaction t);
    // The language of the verdicts (the headers and the decoded fields' captions follow the
    // installed translation).
    void SetLanguage(vantori::Language language);
    void Clear();
    const vantori::TransactionLog& Log() const { return m_log; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text of a cell as the table shows it. A stream's later frame shows in the round
    // trip's column the interval since the frame before, labelled ("间隔 100.012").
    QString CellText(size_t row, int column) const;
    QString CellText(const vantori::Transaction& t, size_t row, int column) const;
    // The rows as CSV, a header first, cells quoted where they hold a comma, quote or line end:
    // every row, or those whose verdict is of `group` (as VerdictFilter shows them). The time
    // is ISO 8601 with milliseconds and the offset from UTC (2026-12-15T09:03:22.417+01:00);
    // the decoded fields carry their machine keys (rate=2), not the captions the table shows;
    // the round trip is a number in every row (a stream's frame: from the request); a last
    // column, interval_ms, holds a stream's later frame's interval since the frame before.
    QString Csv(std::optional<vantori::VerdictGroup> group = std::nullopt) const;
    // How many rows Csv(group) writes.
    size_t RowsOf(std::optional<vantori::VerdictGroup> group) const;

  signals:
    void countersChanged();

  private:
    // The decoded fields of row `row` (the transaction `t`) as name=value;...: values captioned
    // in the window's language for people, their machine keys otherwise.
    QString FieldsText(const vantori::Transaction& t, size_t row, bool forPeople) const;
    // The cell of `column` as the CSV export writes it.
    QString CsvCellText(const vantori::Transaction& t, size_t row, int column) const;
    // When `t` happened on the wall clock: its request left, or a stream's frame arrived.
    QDateTime WallTime(const vantori::Transaction& t) const;

    QDateTime m_wallAtZero;
    std::function<QString(const vantori::Transaction&)> m_requestName;
    vantori::TransactionLog m_log;
    vantori::ReplyDecoder m_decoder;  // in order of arrival: a decimal point read stays in force
    // Beside each row of the log, the decimal-point code in force when it arrived (-1 none):
    // its fields are decoded again when shown, as they were then.
    std::deque<int32_t> m_pointBefore;
    vantori::Language m_language = vantori::Language::Chinese;
};

}  // namespace transactions
