/*
 * Passes on the model's rows whose verdict falls in the chosen group, or every row when none is
 * chosen.
 */
#include "transactions/VerdictFilter.h"

#include "transactions/TransactionModel.h"

namespace transactions {

VerdictFilter::VerdictFilter(TransactionModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model) {
    setSourceModel(&model);
}

void VerdictFilter::SetGroup(std::optional<vantori::VerdictGroup> group) {
    // Choosing the same group again costs no new pass over the log.
    if (group == m_group)
        return;
    m_group = group;
    invalidateRowsFilter();
}

bool VerdictFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return !m_group || vantori::GroupOf(m_model.Log().VerdictAt(size_t(sourceRow))) == *m_group;
}

}  // namespace transactions
